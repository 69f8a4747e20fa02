// The betting advice of a race: the bet table applied to today's favourites
// and the index ranking.
#pragma once

#include "racebase/race_state.h"

namespace kelvora::prediction {

// The index rank of favourite k (1 to 3), looked up at the nearest whole horse
// number; 0 for a horse without a rank or a number outside 1 to 18.
racebase::Figure favouriteRank(const racebase::RaceState& race, int k);

// The first bet-table row (1 to 62) that the favourites' ranks meet, or 0.
int matchingRow(const racebase::RaceState& race);

// The five pairs of the first row that applies, each number copied from the
// favourites as typed or from the ranking; no row gives no pairs and "？".
racebase::BetPlan selectBets(const racebase::RaceState& race);

}  // namespace kelvora::prediction
