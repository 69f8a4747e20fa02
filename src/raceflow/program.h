// The whole run: the title once, races until the user declines, the farewell.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace kelvora::raceflow {

// Returns after the farewell. A log that cannot be written passes through as
// its racelog::LogFailure, for the fatal stop; the front end's own ends
// (input gone, a signal) pass through too. What the log's writer cut off
// the log's end is said in afterwards, for standard error once the screen
// is given back.
void runProgram(console::Console& con, std::vector<std::string>& afterwards);

}  // namespace kelvora::raceflow
