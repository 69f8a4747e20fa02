// The record each predicted race appends to the log, line by line:
// the title, the horse numbers and indices, the bets, the rate, and three
// labelled lines left empty for the result, the payout and the balance.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "racelog/log_file.h"
#include "raceflow/race_state.h"

namespace kelvora::racelog {

// The lines themselves, without CR LF.
std::vector<std::string> raceFigureLines(const raceflow::RaceState& race, std::string_view date);
std::string betPairsLine(const raceflow::BetPlan& plan);
std::vector<std::string> raceCloseLines(std::string_view quinellaRate);

// Lines 1 to 3: written once the prediction screen is drawn; the record begins.
void logRaceFigures(LogFile& log, const raceflow::RaceState& race, std::string_view date);
// Line 4: only for a plan with pairs, after they are shown.
void logBetPairs(LogFile& log, const raceflow::BetPlan& plan);
// Lines 5 to 8, and the record is on the disk, whole.
void logRaceClose(LogFile& log, std::string_view quinellaRate);

}  // namespace kelvora::racelog
