// Today's first, second and third favourites, asked afresh each time.
#pragma once

#include <array>

#include "console/console.h"
#include "racebase/race_state.h"

namespace kelvora::review {

using console::Figure;

// An entry the screen accepts: 1 to runnerCount, stored as typed.
bool acceptsFavourite(Figure horse, Figure runnerCount);
// Entries 1 to 3 pairwise different; tested once all three are in.
bool favouritesDiffer(const std::array<Figure, 4>& favourites);

// Returns once the three entries lie within 1 to runnerCount and differ.
void enterFavourites(console::Console& con, racebase::RaceState& race);

}  // namespace kelvora::review
