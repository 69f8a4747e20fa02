// The settlement of one record against how its race ended: each of its pairs
// is one 100-yen ticket; a ticket whose two horse numbers are the first two
// finishers, in either order, returns the payout; the balance is the returns
// minus the stake. A pair naming a horse number that is not a whole number
// is no ticket: it costs nothing and never hits.
#pragma once

#include <span>
#include <string>

#include "racebase/race_state.h"
#include "racelog/log_record.h"

namespace kelvora::racelog {

inline constexpr Yen kTicketPrice = 100;

struct Settlement {
  int tickets = 0;
  int hits = 0;
  int nonTickets = 0;  // pairs that are no ticket
  Yen stake = 0;
  Yen returned = 0;
  Yen balance() const { return returned - stake; }
};

bool hits(const BetPairText& pair, const RaceOutcome& outcome);
// The pairs as the log holds them, or as a race's plan chose them.
Settlement settle(std::span<const BetPairText> pairs, const RaceOutcome& outcome);
Settlement settle(std::span<const racebase::BetPair> pairs, const RaceOutcome& outcome);

// Why an outcome cannot be saved for this record, or "" when it can.
std::string outcomeProblem(const LogRecord& record, const RaceOutcome& outcome);

}  // namespace kelvora::racelog
