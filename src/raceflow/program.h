// The whole run: the title once, races until the user declines, the farewell.
#pragma once

#include <string>

#include "console/console.h"

namespace kelvora::raceflow {

// Returns the exit status (cmdline/exit_status.h): kExitDone after the
// farewell, kExitFailed after a fatal stop. The front end's own ends (input
// gone, a signal) pass through as exceptions. After a fatal stop failure,
// when given, names the file and the system's reason, for standard error
// once the screen is given back.
int runProgram(console::Console& con, std::string* failure = nullptr);

}  // namespace kelvora::raceflow
