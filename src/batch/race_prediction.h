// One race from the file through the same computations as the screens, and
// the record the screens would append for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "batch/race_rows.h"
#include "racebase/race_state.h"

namespace kelvora::batch {

// The race computed as the runner loop computes it (form::computeRace), then
// ranked and its bets chosen as after the review's "Y". The race state then
// holds what the screens leave in it.
racebase::BetPlan computePrediction(racebase::RaceState& race);

// Appends the record's lines to out in the log's bytes (CP932, each ended
// by CR LF): the title with this date, the horse numbers and indices, the
// bets and the rate, then the three result lines: the labelled empty lines
// the screens write, or, when the file gives the result, the lines that
// filling in that result for this record writes: the finishers, the payout
// and the balance of the plan's tickets.
void appendRaceRecord(std::string& out, const RaceInput& input, const racebase::BetPlan& plan,
                      std::string_view date);

}  // namespace kelvora::batch
