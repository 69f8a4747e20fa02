// The review table: every figure typed for the race, the indices and the
// favourites' marks, the confirm question and the correction menu.
#pragma once

#include "console/console.h"
#include "raceflow/race_state.h"

namespace kelvora::review {

void drawReviewTable(console::Console& con, const raceflow::RaceState& race);
// Returns once the user confirms; the runners are then ranked.
void reviewRace(console::Console& con, raceflow::RaceState& race);

}  // namespace kelvora::review
