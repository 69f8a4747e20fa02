// The race header: race number, race class and runner count, asked on the
// framed entry screens.
#pragma once

#include "console/console.h"
#include "raceflow/race_state.h"

namespace kelvora::raceflow {

// The white shadow, the cyan panel and its black outline behind every entry
// prompt. Clears nothing first; clearText leaves it in place.
void drawEntryFrame(console::Console& con);

// Leaves the frame on the plane and the colour at 0.
void enterRaceHeader(console::Console& con, RaceState& race);

}  // namespace kelvora::raceflow
