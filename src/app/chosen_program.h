// The program a run is for, on a console that is ready: the races, or the
// results or the chart screen over a log. Shared by every front end's
// assembly.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace kelvora::app {

// Nothing for the races; the log's path for the results or the chart screen.
struct ChosenProgram {
  bool results = false;
  std::string logPath;
  bool chart = false;
};

// The exit status (cmdline/exit_status.h). A log that cannot be used is
// caught here: the race program's fatal stop, or the end of the results or
// the chart screen.
// What a failure has to say on standard error, once the screen is given
// back, goes to afterwards.
int runChosenProgram(console::Console& con, const ChosenProgram& chosen, std::vector<std::string>& afterwards);

}  // namespace kelvora::app
