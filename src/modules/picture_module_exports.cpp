// The C names kelvora-picture.so exports (sdlmodule/sdl_module.h): the font
// and the PNG writer behind picture::ScreenPicturer. Only these are
// visible, and nothing thrown inside gets past them.
#include <exception>

#include "picture/screen_picturer.h"
#include "picture/screenshot.h"
#include "render/font.h"
#include "sdlmodule/sdl_module.h"

#define KELVORA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using kelvora::render::ColourMode;
using kelvora::sdlmodule::copyReason;

class FontPicturer final : public kelvora::picture::ScreenPicturer {
 public:
  explicit FontPicturer(ColourMode colours) : colours_(colours) {}
  bool save(const char* path, const kelvora::console::Screen& screen, char* error,
            std::size_t errorSize) noexcept override {
    try {
      kelvora::picture::saveScreenshot(path, screen, font_, colours_);
      return true;
    } catch (const std::exception& failure) {
      copyReason(failure.what(), error, errorSize);
    } catch (...) {
      copyReason("the picture was not written", error, errorSize);
    }
    return false;
  }

 private:
  kelvora::render::Font font_;  // read at once: a missing font stops the run before it starts
  ColourMode colours_;
};

}  // namespace

KELVORA_EXPORT int kelvora_sdl_module_abi() { return kelvora::sdlmodule::kAbiVersion; }

KELVORA_EXPORT kelvora::picture::ScreenPicturer* kelvora_open_screen_picturer(bool sixteenColours, char* error,
                                                                               std::size_t errorSize) {
  try {
    return new FontPicturer(sixteenColours ? ColourMode::Sixteen : ColourMode::Eight);
  } catch (const std::exception& failure) {
    copyReason(failure.what(), error, errorSize);
  } catch (...) {
    copyReason("the picture's font was not read", error, errorSize);
  }
  return nullptr;
}
