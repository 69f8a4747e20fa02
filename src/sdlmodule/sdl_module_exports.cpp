// The C names kelvora-sdl.so exports (see sdl_module.h). Only these are
// visible: the module is linked with everything else hidden.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "audio/sdl_tone_sink.h"
#include "sdlmodule/sdl_module.h"
#include "sdlwindow/sdl_window_device.h"

#define KELVORA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Writes at most errorSize bytes, the terminator included: an errorSize of 1 gives an empty
// string, and 0 or a null buffer gives no write.
void copyError(const std::string& message, char* error, std::size_t errorSize) {
  if (error == nullptr || errorSize == 0) return;
  const std::size_t n = std::min(message.size(), errorSize - 1);
  std::memcpy(error, message.data(), n);
  error[n] = '\0';
}

}  // namespace

KELVORA_EXPORT int kelvora_sdl_module_abi() { return kelvora::sdlmodule::kAbiVersion; }

// An empty pointer with a reason and an exception both end as nullptr with text in error. On
// success release() gives the sink up to the caller, who must delete it.
KELVORA_EXPORT kelvora::audio::ToneSink* kelvora_open_tone_sink(char* error, std::size_t errorSize) {
  try {
    std::string reason;
    std::unique_ptr<kelvora::audio::ToneSink> sink = kelvora::audio::openSdlToneSink(reason);
    if (!sink) copyError(reason, error, errorSize);
    return sink.release();
  } catch (const std::exception& failure) {
    copyError("sound: " + std::string(failure.what()), error, errorSize);
  }
  return nullptr;
}

// Every exception stops here: none may unwind into the program.
KELVORA_EXPORT kelvora::window::WindowDevice* kelvora_open_window_device(
    const kelvora::window::WindowSettings* settings, bool* setting, char* error, std::size_t errorSize) {
  // Turns true for NoDisplay alone, which lets the caller tell a missing display from a device
  // that failed.
  bool isSetting = false;
  try {
    // Success returns at once and leaves error and *setting unwritten, so they mean something only
    // beside nullptr.
    return new kelvora::sdlwindow::SdlWindowDevice(*settings);
  } catch (const kelvora::sdlwindow::NoDisplay& none) {
    isSetting = true;
    copyError(none.what(), error, errorSize);
  } catch (const std::exception& failure) {
    copyError(failure.what(), error, errorSize);
  } catch (...) {
    // Something thrown that is no std::exception has no what() to copy.
    copyError("the window did not start", error, errorSize);
  }
  if (setting != nullptr) *setting = isSetting;
  return nullptr;
}
