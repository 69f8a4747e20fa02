// The C names kelvora-sdl.so exports (sdlmodule/sdl_module.h). Only these
// are visible: the module is linked with everything else hidden. Nothing
// thrown inside gets past them.
#include <exception>
#include <memory>

#include "sdl/sdl_tone_sink.h"
#include "sdl/sdl_window_device.h"
#include "sdlmodule/sdl_module.h"

// Each opener returns a bare pointer that the caller then owns, or turns the exception into text
// in the caller's error buffer and returns null.
#define KELVORA_EXPORT extern "C" __attribute__((visibility("default")))

using kelvora::sdlmodule::copyReason;

KELVORA_EXPORT int kelvora_sdl_module_abi() { return kelvora::sdlmodule::kAbiVersion; }

KELVORA_EXPORT kelvora::audio::ToneSink* kelvora_open_tone_sink(char* error, std::size_t errorSize) {
  try {
    return kelvora::sdl::openSdlToneSink().release();
  } catch (const std::exception& failure) {
    copyReason(failure.what(), error, errorSize);
  } catch (...) {
    copyReason("sound: the audio device did not start", error, errorSize);
  }
  return nullptr;
}

KELVORA_EXPORT kelvora::window::WindowDevice* kelvora_open_window_device(
    const kelvora::window::WindowSettings* settings, bool* setting, char* error, std::size_t errorSize) {
  bool isSetting = false;
  try {
    // settings is dereferenced unchecked, so it must not be null.
    return new kelvora::sdl::SdlWindowDevice(*settings);
  } catch (const kelvora::sdl::NoDisplay& none) {
    // Handlers are tried in order, so this one stands before the general one; only this failure is
    // reported as a setting.
    isSetting = true;
    copyReason(none.what(), error, errorSize);
  } catch (const std::exception& failure) {
    copyReason(failure.what(), error, errorSize);
  } catch (...) {
    copyReason("the window did not start", error, errorSize);
  }
  // Reached only on failure: after a success *setting is untouched, so the caller should look at
  // it only when the result is null.
  if (setting != nullptr) *setting = isSetting;
  return nullptr;
}
