// The record each predicted race appends to the log, made in one place for
// the screens, the races from a file and the results rewrite: the title,
// the horse numbers and indices, the bets, the rate, and three labelled
// lines for the result, the payout and the balance. It is made in the log's
// own bytes (CP932, each line ended by CR LF): the labels' and class names'
// bytes are converted once, and every number's text is ASCII.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "racebase/race_state.h"
#include "racelog/log_record.h"

namespace kelvora::racelog {

// The race's record appended to out: the title with this date, the horse
// numbers and indices (for a whole runner count), the bets of race.bets and
// its rate, then the three result lines: the labels alone, as a race leaves
// them, or filled in with the outcome and the balance of the bets' tickets,
// as saving that result for the record fills them.
void appendRecord(std::string& out, const racebase::RaceState& race, std::string_view date,
                  const std::optional<RaceOutcome>& outcome = std::nullopt);

// The three result lines filled in, without their line ends:
// "結　果",6,2 / "配　当",1230 / "収　支",730.
std::array<std::string, 3> resultLines(const RaceOutcome& outcome, Yen balance);

// The title's text in UTF-8, without its quotes: "1996-03-10 11ﾚｰｽ 500万".
void appendTitleText(std::string& out, const racebase::RaceHeader& header, std::string_view date);

}  // namespace kelvora::racelog
