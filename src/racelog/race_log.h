// The record each predicted race appends to the log, line by line:
// the title, the horse numbers and indices, the bets, the rate, and three
// labelled lines for the result, the payout and the balance. The lines are
// made in the log's own bytes (CP932, each ended by CR LF): the labels' and
// class names' bytes are converted once, and every number's text is ASCII.
#pragma once

#include <string>
#include <string_view>

#include "racelog/log_file.h"
#include "racelog/log_record.h"
#include "racebase/race_state.h"

namespace kelvora::racelog {

// Appended to out: lines 1 to 3, the title and (for a whole runner count
// from 7 to 18) the horse numbers and indices.
void appendRaceFigureLines(std::string& out, const racebase::RaceState& race, std::string_view date);
// Line 4.
void appendBetPairsLine(std::string& out, const racebase::BetPlan& plan);
// Line 5.
void appendRateLine(std::string& out, std::string_view quinellaRate);
// Lines 6 to 8 as a race leaves them: the labels alone.
void appendEmptyResultLines(std::string& out);
// Lines 6 to 8 filled in: "結　果",6,2 / "配　当",1230 / "収　支",730.
void appendResultLines(std::string& out, const RaceOutcome& outcome, Yen balance);

// The title's text in UTF-8, without its quotes: "1996-03-10 11ﾚｰｽ 500万".
void appendTitleText(std::string& out, const racebase::RaceHeader& header, std::string_view date);
// A number in the log's bare form (numberText without its leading blank).
void appendBareNumber(std::string& out, console::Figure value);
// The same written at `at`, which has room for kBareNumberRoom bytes; the
// end of the text.
inline constexpr size_t kBareNumberRoom = 16;
char* putBareNumber(char* at, console::Figure value);

// Lines 1 to 3: written once the prediction screen is drawn; the record begins.
void logRaceFigures(LogFile& log, const racebase::RaceState& race, std::string_view date);
// Line 4: only for a plan with pairs, after they are shown.
void logBetPairs(LogFile& log, const racebase::BetPlan& plan);
// Lines 5 to 8, and the record is on the disk, whole.
void logRaceClose(LogFile& log, std::string_view quinellaRate);

}  // namespace kelvora::racelog
