// The index of a runner: twice its three race scores, less the finishing
// positions of its latest races, fewer of them the more of its past races
// were rests.
#pragma once

#include "console/figure.h"
#include "racebase/race_state.h"

namespace kelvora::form {

using console::Figure;

struct IndexParts { Figure scoreSum, bonus, horseIndex; };

// From the three stored race scores, the finishes of past races 1 and 2 and
// the stored restCount.
IndexParts horseIndexFor(const racebase::HorseRecord& horse);

}  // namespace kelvora::form
