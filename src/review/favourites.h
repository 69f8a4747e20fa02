// Today's first, second and third favourites, asked afresh each time.
#pragma once

#include "console/console.h"
#include "racebase/race_state.h"

namespace kelvora::review {

// Returns once the three entries lie within 1 to runnerCount and differ.
void enterFavourites(console::Console& con, racebase::RaceState& race);

}  // namespace kelvora::review
