// The whole run: the title once, races until the user declines, the farewell.
#pragma once

#include "console/console.h"

namespace kelvora::raceflow {

// Returns after the farewell. A log that cannot be written passes through as
// its racelog::LogFailure, for the fatal stop; the front end's own ends
// (input gone, a signal) pass through too.
void runProgram(console::Console& con);

}  // namespace kelvora::raceflow
