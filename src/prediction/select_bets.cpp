#include "prediction/select_bets.h"

#include <cassert>
#include <cmath>

#include "prediction/bet_table.h"

namespace kelvora::prediction {
namespace {

using raceflow::Figure;

constexpr const char* kNoPrediction = "？";

Figure horseNamed(const raceflow::RaceState& race, BetRef ref) {
  const int index = static_cast<int>(ref);
  if (ref <= BetRef::F3) return race.favourites[static_cast<size_t>(index + 1)];
  const int rank = index - static_cast<int>(BetRef::R1) + 1;
  return race.ranking.horseAtRank[static_cast<size_t>(rank)];
}

}  // namespace

Figure favouriteRank(const raceflow::RaceState& race, int k) {
  assert(k >= 1 && k <= 3);
  const Figure typed = race.favourites[static_cast<size_t>(k)];
  // Checked on the rounded figure first, so that no number is converted
  // that an int cannot hold.
  const Figure nearest = std::nearbyint(typed);
  if (!(nearest >= 1 && nearest <= static_cast<Figure>(raceflow::kMaxHorses))) return 0;
  return race.ranking.rankOfHorse[static_cast<size_t>(raceflow::recordNumber(typed))];
}

int matchingRow(const raceflow::RaceState& race) {
  return matchingRow(favouriteRank(race, 1), favouriteRank(race, 2), favouriteRank(race, 3));
}

raceflow::BetPlan selectBets(const raceflow::RaceState& race) {
  raceflow::BetPlan plan;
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
