// The title screen, shown once at the start of the run.
#pragma once

#include "console/console.h"

namespace kelvora::raceflow {

// Returns after any key; the key itself is not used.
void showTitle(console::Console& con);

}  // namespace kelvora::raceflow
