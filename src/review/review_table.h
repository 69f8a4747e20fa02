// The review table: every figure typed for the race, the indices and the
// favourites' marks, the confirm question and the correction menu.
#pragma once

#include "console/console.h"
#include "racebase/race_state.h"

namespace kelvora::review {

void drawReviewTable(console::Console& con, const racebase::RaceState& race);
// Returns once the user confirms; the runners are then ranked.
void reviewRace(console::Console& con, racebase::RaceState& race);

}  // namespace kelvora::review
