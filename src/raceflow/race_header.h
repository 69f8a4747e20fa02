// The race header: race number, race class and runner count, asked on the
// framed entry screens.
#pragma once

#include "console/console.h"
#include "racebase/race_state.h"

namespace kelvora::raceflow {

// Leaves the entry frame on the plane and the colour at 0.
void enterRaceHeader(console::Console& con, racebase::RaceState& race);

}  // namespace kelvora::raceflow
