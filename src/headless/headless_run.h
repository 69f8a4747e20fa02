// The headless mode: keys from standard input, no real time, the final
// screen and the tones written to files.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/platform.h"

namespace kelvora::headless {

struct HeadlessOptions {
  std::optional<console::Date> date;
  std::string screenPath;  // empty: no screen file
  std::string tonesPath;   // empty: no tones file
  // Called with the screen as the run ends, whichever way it ends.
  std::function<void(const console::Screen&)> atEnd;
};

// Runs the whole program; returns the exit status.
int runHeadless(const HeadlessOptions& options);

}  // namespace kelvora::headless
