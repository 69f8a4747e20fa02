// What a race from a file shows on standard output: its title, the indices
// and ranks in horse-number order, the pairs or no prediction, and the rate.
#pragma once

#include <string>
#include <string_view>

#include "racebase/race_state.h"

namespace kelvora::batch {

// Appended to out, in UTF-8.
void appendRaceText(std::string& out, const racebase::RaceState& race, const racebase::BetPlan& plan,
                    std::string_view date);

}  // namespace kelvora::batch
