// The race header: race number, race class and runner count, asked on the
// framed entry screens.
#pragma once

#include "console/console.h"
#include "raceflow/race_state.h"

namespace kelvora::raceflow {

// The white shadow, the cyan panel and its black outline behind every entry
// prompt. Clears nothing first; clearText leaves it in place.
void drawEntryFrame(console::Console& con);

// The answers the header screens accept, stored as typed.
bool acceptsRaceNumber(Figure number);  // not above 30
bool acceptsRunnerCount(Figure count);  // 7 to 18

// Leaves the frame on the plane and the colour at 0.
void enterRaceHeader(console::Console& con, RaceState& race);

}  // namespace kelvora::raceflow
