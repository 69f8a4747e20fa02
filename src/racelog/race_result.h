// The settlement of one record against how its race ended: each of its pairs
// is one 100-yen ticket; a ticket whose two horse numbers are the first two
// finishers, in either order, returns the payout; the balance is the returns
// minus the stake. A pair naming a horse number that is not a whole number
// is no ticket: it costs nothing and never hits.
#pragma once

#include <array>
#include <span>
#include <string>

#include "racelog/log_labels.h"
#include "racelog/log_record.h"

namespace kelvora::racelog {

inline constexpr Yen kTicketPrice = 100;

// What a result may say, typed on the results screen or given in a race
// file: a finisher is a whole horse number from 1 to the race's runners, a
// payout a whole number of yen from 0 to kMaxPayout.
bool acceptsFinisher(Figure horse, int runners);
bool acceptsPayout(Figure yen);

struct Settlement {
  int tickets = 0;
  int hits = 0;
  int nonTickets = 0;  // pairs that are no ticket
  Yen stake = 0;
  Yen returned = 0;
  Yen balance() const { return returned - stake; }
};

bool isTicket(const BetPairText& pair);
bool hits(const BetPairText& pair, const RaceOutcome& outcome);
Settlement settle(std::span<const BetPairText> pairs, const RaceOutcome& outcome);

// The three filled lines, UTF-8 without line end:
// "結　果",6,2 / "配　当",1230 / "収　支",730.
std::array<std::string, 3> resultLineTexts(const RaceOutcome& outcome, Yen balance);

// Why an outcome cannot be saved for this record, or "" when it can.
std::string outcomeProblem(const LogRecord& record, const RaceOutcome& outcome);

}  // namespace kelvora::racelog
