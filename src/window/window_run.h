// The window front end: Kelvora in an SDL2 window of its own.
#pragma once

#include <optional>

#include "audio/sound_mode.h"
#include "console/console.h"
#include "window/window_platform.h"

namespace kelvora::window {

struct WindowOptions {
  WindowSettings settings;
  audio::SoundMode sound = audio::SoundMode::Auto;
};

// The program the window runs; returns its exit status.
using Program = int (*)(console::Console&);

// Runs the program in a window and returns the exit status: the program's,
// 1 when the window was closed, 2 without a display.
int runWindow(const WindowOptions& options, Program program);

// Set to 1 in the environment, this lets the window use SDL's offscreen or
// dummy video driver (for tests: SDL_VIDEODRIVER=offscreen).
inline constexpr const char* kAllowOffscreenVariable = "KELVORA_ALLOW_OFFSCREEN_VIDEO";

}  // namespace kelvora::window
