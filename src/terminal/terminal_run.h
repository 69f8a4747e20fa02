// The terminal front end: Kelvora in the current terminal, through ncursesw.
#pragma once

#include <optional>

#include "audio/sound_mode.h"
#include "console/platform.h"

namespace kelvora::terminal {

struct TerminalOptions {
  audio::SoundMode sound = audio::SoundMode::Auto;
  std::optional<console::Date> date;
};

// Runs the whole program; returns the exit status.
int runTerminal(const TerminalOptions& options);

}  // namespace kelvora::terminal
