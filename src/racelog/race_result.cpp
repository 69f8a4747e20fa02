/*
 * Checks a race's outcome against a logged record and works out what the record's tickets earned.
 * outcomeProblem says whether the outcome fits the record, settle turns the pairs into counts and
 * yen, and resultLineTexts writes the outcome and the balance as text. settle does not check the
 * outcome it gets, so that check belongs before it.
 */
#include "racelog/race_result.h"

#include <cmath>

#include "console/number_text.h"
#include "racebase/entry_rules.h"

namespace kelvora::racelog {
namespace {

// There is no upper limit here: a pair naming horse 40 still counts as a ticket and costs its
// price.
bool isHorseNumber(Figure value) { return value >= 1 && std::floor(value) == value; }

std::string bare(Yen value) { return console::bareNumberText(static_cast<Figure>(value)); }

}  // namespace

bool acceptsFinisher(Figure horse, int runners) { return racebase::isWholeFrom(horse, 1, runners); }
bool acceptsPayout(Figure yen) { return racebase::isWholeFrom(yen, 0, static_cast<int>(kMaxPayout)); }

bool isTicket(const BetPairText& pair) { return isHorseNumber(pair.first) && isHorseNumber(pair.second); }

bool hits(const BetPairText& pair, const RaceOutcome& outcome) {
  if (!isTicket(pair)) return false;
  const auto first = static_cast<Figure>(outcome.first);
  const auto second = static_cast<Figure>(outcome.second);
  return (pair.first == first && pair.second == second) || (pair.first == second && pair.second == first);
}

// A pair listed twice counts as two tickets. With pairs 6-2 and 6-3, finishers 2 and 6 and a
// payout of 1230, the stake is 200, the returns 1230 and the balance 1030.
Settlement settle(std::span<const BetPairText> pairs, const RaceOutcome& outcome) {
  Settlement s;
  for (const BetPairText& pair : pairs) {
    if (!isTicket(pair)) {
      ++s.nonTickets;
      continue;
    }
    ++s.tickets;
    s.stake += kTicketPrice;
    if (hits(pair, outcome)) {
      ++s.hits;
      s.returned += outcome.payout;
    }
  }
  return s;
}

std::array<std::string, 3> resultLineTexts(const RaceOutcome& outcome, Yen balance) {
  return {"\"" + std::string(kResultLabel) + "\"," + bare(outcome.first) + "," + bare(outcome.second),
          "\"" + std::string(kPayoutLabel) + "\"," + bare(outcome.payout),
          "\"" + std::string(kBalanceLabel) + "\"," + bare(balance)};
}

std::string outcomeProblem(const LogRecord& record, const RaceOutcome& outcome) {
  if (!record.readable) return "record " + std::to_string(record.number) + " is unreadable (line " +
                               std::to_string(record.problemLine) + ": " + std::string(record.problem) + ")";
  // A record that gives no runner count falls back to the general limit.
  const int limit = record.runnerCount() > 0 ? record.runnerCount() : kMaxHorseNumber;
  for (int horse : {outcome.first, outcome.second}) {
    if (horse < 1 || horse > limit) {
      return "horse number " + std::to_string(horse) + " is not in the race (1 to " + std::to_string(limit) + ")";
    }
  }
  if (outcome.first == outcome.second) return "the first and second finishers must be different horses";
  if (outcome.payout < 0 || outcome.payout > kMaxPayout) {
    return "the payout must be a whole number of yen from 0 to " + std::to_string(kMaxPayout);
  }
  return "";
}

}  // namespace kelvora::racelog
