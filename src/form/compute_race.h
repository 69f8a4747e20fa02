// What the figures typed for a race give: each past race's rest flag and
// score against today's class, each runner's rest count and index. The
// screens compute a runner once its three past races are in (and again after
// one is corrected); a race read from a file is computed the same way.
#pragma once

#include "console/figure.h"
#include "racebase/race_state.h"

namespace kelvora::form {

// The rest flags and count, the three race scores and the index of one
// runner, from its typed past races.
void computeRunner(racebase::HorseRecord& horse, console::Figure raceClass);

// computeRunner for runners 1 to the runner count.
void computeRace(racebase::RaceState& race);

}  // namespace kelvora::form
