// The whole run: the title once, races until the user declines, the farewell.
#pragma once

#include "console/console.h"

namespace kelvora::raceflow {

// Returns the exit status: 0 after the farewell, 1 after a fatal stop. The
// front end's own ends (input gone, a signal) pass through as exceptions.
int runProgram(console::Console& con);

}  // namespace kelvora::raceflow
