// One race from the file through the same computations as the screens.
#pragma once

#include "racebase/race_state.h"

namespace kelvora::batch {

// The race computed as the runner loop computes it (form::computeRace), then
// ranked and its bets chosen as after the review's "Y". The race state then
// holds what the screens leave in it, its bets too.
const racebase::BetPlan& computePrediction(racebase::RaceState& race);

}  // namespace kelvora::batch
