// The C names kelvora-picture.so exports (see sdl_module.h): the font and the
// PNG writer behind picture::ScreenPicturer. Only these are visible.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "picture/png_file.h"
#include "picture/screen_picturer.h"
#include "picture/screenshot.h"
#include "render/font.h"
#include "sdlmodule/sdl_module.h"

#define KELVORA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using kelvora::render::ColourMode;

// Cuts the message to errorSize - 1 bytes so that the terminator still fits: with errorSize 8, "no
// font found" arrives as "no font". A null or zero-sized buffer is left alone.
void copyError(const std::string& message, char* error, std::size_t errorSize) {
  if (error == nullptr || errorSize == 0) return;
  const std::size_t n = std::min(message.size(), errorSize - 1);
  std::memcpy(error, message.data(), n);
  error[n] = '\0';
}

// Holds the font and colour mode between pictures, so a save reads no font again. A PictureError
// ends in save() and becomes false with its text in error.
class FontPicturer final : public kelvora::picture::ScreenPicturer {
 public:
  explicit FontPicturer(ColourMode colours) : colours_(colours) {}
  bool save(const std::string& path, const kelvora::console::Screen& screen, std::string& error) override {
    try {
      kelvora::picture::saveScreenshot(path, screen, font_, colours_);
      return true;
    } catch (const kelvora::picture::PictureError& failure) {
      error = failure.what();
      return false;
    }
  }

 private:
  kelvora::render::Font font_;  // read at once: a missing font stops the run before it starts
  ColourMode colours_;
};

}  // namespace

// The loader compares this number with its own before it looks up another name here.
KELVORA_EXPORT int kelvora_sdl_module_abi() { return kelvora::sdlmodule::kAbiVersion; }

// The constructor reads the font, so a font that fails to load gives nullptr and a reason here,
// not at the first save. The caller owns the object.
KELVORA_EXPORT kelvora::picture::ScreenPicturer* kelvora_open_screen_picturer(bool sixteenColours, char* error,
                                                                               std::size_t errorSize) {
  try {
    return new FontPicturer(sixteenColours ? ColourMode::Sixteen : ColourMode::Eight);
  } catch (const std::exception& failure) {
    copyError(failure.what(), error, errorSize);
  }
  return nullptr;
}
