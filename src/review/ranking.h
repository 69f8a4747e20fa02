// The ranking of the runners by index, rank 1 for the highest, which the bet
// table reads for the favourites and for ranks 1 to 7.
#pragma once

#include "racebase/race_state.h"

namespace kelvora::review {

// A counting sweep over the whole values 450 down to -100: every runner whose
// index has that floor takes the next rank, lower horse numbers first. A
// runner outside the window keeps rank 0 and its rank stays free at the end.
racebase::Ranking rankIndices(const racebase::RaceState& race);

// Stores rankIndices in race.ranking.
void rankByIndex(racebase::RaceState& race);

}  // namespace kelvora::review
