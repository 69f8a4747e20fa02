/*
 * Turns the three favourites into index ranks, finds the table row they meet and replaces its
 * references with horse numbers. One favourite without a rank is enough for an empty plan, since
 * rank 0 meets no condition.
 */
#include "prediction/select_bets.h"

#include <cassert>
#include <cmath>

#include "prediction/bet_table.h"

namespace kelvora::prediction {
namespace {

using racebase::Figure;

constexpr const char* kNoPrediction = "？";

// F1 to F3 have the values 0 to 2 and R1 to R7 follow from 3: F2 reads favourites[2], and R4,
// value 6, reads rank 6 - 3 + 1 = 4. The order of BetRef must therefore stay.
Figure horseNamed(const racebase::RaceState& race, BetRef ref) {
  const int index = static_cast<int>(ref);
  if (ref <= BetRef::F3) return race.favourites[static_cast<size_t>(index + 1)];
  const int rank = index - static_cast<int>(BetRef::R1) + 1;
  return race.ranking.horseAtRank[static_cast<size_t>(rank)];
}

}  // namespace

Figure favouriteRank(const racebase::RaceState& race, int k) {
  assert(k >= 1 && k <= 3);
  const Figure typed = race.favourites[static_cast<size_t>(k)];
  // Checked on the rounded figure first, so that no number is converted
  // that an int cannot hold.
  const Figure nearest = std::nearbyint(typed);
  // Written as a negation so that NaN, which fails both comparisons, also gives 0.
  if (!(nearest >= 1 && nearest <= static_cast<Figure>(racebase::kMaxHorses))) return 0;
  return race.ranking.rankOfHorse[static_cast<size_t>(racebase::recordNumber(typed))];
}

int matchingRow(const racebase::RaceState& race) {
  return matchingRow(favouriteRank(race, 1), favouriteRank(race, 2), favouriteRank(race, 3));
}

racebase::BetPlan selectBets(const racebase::RaceState& race) {
  racebase::BetPlan plan;
  const int row = matchingRow(race);
  if (row == 0) {
    plan.quinellaRate = kNoPrediction;
    return plan;
  }
  const BetRow& chosen = kBetTable[static_cast<size_t>(row - 1)];
  for (const PairRef& pair : chosen.pairs) {
    plan.pairs.push_back({horseNamed(race, pair.first), horseNamed(race, pair.second)});
  }
  plan.quinellaRate = std::string(chosen.rate);
  return plan;
}

}  // namespace kelvora::prediction
