/*
 * Works out what a record's bets cost and returned for a given finish, and checks whether a finish
 * fits a record. Both settle overloads go through settleAll, so pairs read from the log and pairs
 * from a race's plan are counted by one rule. settle does not check the outcome itself;
 * outcomeProblem does that, and calling it first is up to the caller.
 */
#include "racelog/race_result.h"

#include "racebase/entry_rules.h"

namespace kelvora::racelog {
namespace {

// A horse number of some race: a whole number from 1.
bool isHorseNumber(Figure value) { return value >= 1 && racebase::isWhole(value); }

// No upper bound is tested: 19 counts as a horse number here, while 0 or 2.5 does not.
bool isTicket(Figure first, Figure second) { return isHorseNumber(first) && isHorseNumber(second); }

bool hits(Figure first, Figure second, const RaceOutcome& outcome) {
  if (!isTicket(first, second)) return false;
  const auto winner = static_cast<Figure>(outcome.first);
  const auto runnerUp = static_cast<Figure>(outcome.second);
  return (first == winner && second == runnerUp) || (first == runnerUp && second == winner);
}

// Equal pairs count as separate tickets. Five tickets with one hit at a payout of 1230 give a
// stake of 500, returns of 1230 and a balance of 730.
template <typename Pair>
Settlement settleAll(std::span<const Pair> pairs, const RaceOutcome& outcome) {
  Settlement s;
  for (const Pair& pair : pairs) {
    if (!isTicket(pair.first, pair.second)) {
      ++s.nonTickets;
      continue;
    }
    ++s.tickets;
    s.stake += kTicketPrice;
    if (hits(pair.first, pair.second, outcome)) {
      ++s.hits;
      s.returned += outcome.payout;
    }
  }
  return s;
}

}  // namespace

bool hits(const BetPairText& pair, const RaceOutcome& outcome) { return hits(pair.first, pair.second, outcome); }

Settlement settle(std::span<const BetPairText> pairs, const RaceOutcome& outcome) { return settleAll(pairs, outcome); }

Settlement settle(std::span<const racebase::BetPair> pairs, const RaceOutcome& outcome) {
  return settleAll(pairs, outcome);
}

std::string outcomeProblem(const LogRecord& record, const RaceOutcome& outcome) {
  if (!record.readable) return "record " + std::to_string(record.number) + " is unreadable (line " +
                               std::to_string(record.problemLine) + ": " + std::string(record.problem) + ")";
  // A record that gives no runner count is checked against kMaxHorses instead.
  const int runners = record.runnerCount() > 0 ? record.runnerCount() : racebase::kMaxHorses;
  for (int horse : {outcome.first, outcome.second}) {
    if (!racebase::acceptsFinisher(static_cast<Figure>(horse), static_cast<Figure>(runners))) {
      return "horse number " + std::to_string(horse) + " is not in the race (1 to " + std::to_string(runners) + ")";
    }
  }
  if (!racebase::finishersDiffer(static_cast<Figure>(outcome.first), static_cast<Figure>(outcome.second))) {
    return "the first and second finishers must be different horses";
  }
  if (!racebase::acceptsPayout(static_cast<Figure>(outcome.payout))) {
    return "the payout must be a whole number of yen from 0 to " + std::to_string(racebase::kMaxPayout);
  }
  return "";
}

}  // namespace kelvora::racelog
