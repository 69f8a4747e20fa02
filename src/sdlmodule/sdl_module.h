// Everything that needs SDL lives in one module, kelvora-sdl.so, loaded only
// when a run asks for it: the headless mode, --help and --sound off never
// map SDL and the dozens of libraries it brings. The same holds for the font
// and PNG writer of --screenshot, in kelvora-picture.so. This header is the
// seam: the C names the modules export and the loader the main program finds
// them by.
//
// A module is looked for next to the program (the build folder) and then
// in ../lib/kelvora/ from it (an installed program). It stays loaded for the
// rest of the run once found.
//
// The modules' entry points are in src/modules/, what they are made of in
// src/sdl/ (all that calls SDL) and src/picture/. Adding a device that uses
// SDL:
//   1. its code goes into src/sdl/;
//   2. its factory is one more extern "C" function in
//      modules/sdl_module_exports.cpp, declared below with its name constant,
//      returning an object behind an interface the main program already
//      knows (window::WindowDevice for the window) that the caller owns and
//      deletes through it;
//   3. the main program gets it with sdlmodule::find<...>(kModuleName, name).
// The boundary passes data only: numbers, flags, C strings and buffers the
// caller owns. No std::string crosses it and no exception leaves a module,
// whose C++ runtime is not the program's: every call into a module catches
// what it throws and hands back a reason (copyReason). Changing a signature
// here means raising kAbiVersion.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace kelvora::audio {
class ToneSink;
}
namespace kelvora::window {
struct WindowSettings;
class WindowDevice;
}
namespace kelvora::picture {
class ScreenPicturer;
}

namespace kelvora::sdlmodule {

constexpr const char* kModuleName = "kelvora-sdl.so";
constexpr const char* kPictureModuleName = "kelvora-picture.so";
constexpr int kAbiVersion = 4;

// int kelvora_sdl_module_abi(void): kAbiVersion of the build that made it
// (every module has it).
constexpr const char* kAbiSymbol = "kelvora_sdl_module_abi";
using AbiFunction = int (*)();

// The tones on the audio device: a new sink the caller owns, or nullptr with
// a one-line reason written to error (at most errorSize bytes, terminated).
constexpr const char* kOpenToneSinkSymbol = "kelvora_open_tone_sink";
using OpenToneSinkFunction = audio::ToneSink* (*)(char* error, std::size_t errorSize);

// The window on its own display, for the window front end: SDL's video
// started and the font read, the window not yet made (WindowDevice::open).
// A new device the caller owns, or nullptr with a one-line reason in error
// and in *setting whether the place it runs in is the cause (no display)
// rather than a device.
constexpr const char* kOpenWindowDeviceSymbol = "kelvora_open_window_device";
using OpenWindowDeviceFunction = window::WindowDevice* (*)(const window::WindowSettings* settings, bool* setting,
                                                           char* error, std::size_t errorSize);

// In kelvora-picture.so: the font read and ready to draw the screen, or
// nullptr with a one-line reason (the font's package missing, say).
constexpr const char* kOpenScreenPicturerSymbol = "kelvora_open_screen_picturer";
using OpenScreenPicturerFunction = picture::ScreenPicturer* (*)(bool sixteenColours, char* error,
                                                                std::size_t errorSize);

// A module's side of the boundary: the message into the caller's buffer,
// cut to errorSize - 1 bytes and terminated.
inline void copyReason(std::string_view message, char* error, std::size_t errorSize) noexcept {
  if (error == nullptr || errorSize == 0) return;
  const std::size_t n = message.size() < errorSize - 1 ? message.size() : errorSize - 1;
  std::memcpy(error, message.data(), n);
  error[n] = '\0';
}

// A function a module exports, or nullptr with why not in one line (no
// "\n"): the module is not found, does not load (SDL itself missing, say)
// or lacks the name.
template <typename Function>
struct Found {
  Function function = nullptr;
  std::string reason;
};

// The address of a function a module exports, loading the module first if
// need be.
Found<void*> findSymbol(const char* module, const char* name);

template <typename Function>
Found<Function> find(const char* module, const char* name) {
  Found<void*> found = findSymbol(module, name);
  return {reinterpret_cast<Function>(found.function), std::move(found.reason)};
}

}  // namespace kelvora::sdlmodule
