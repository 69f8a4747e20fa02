#include "review/ranking.h"

#include <cmath>

namespace kelvora::review {
namespace {

constexpr int kHighestFloor = 450;
constexpr int kLowestFloor = -100;

}  // namespace

raceflow::Ranking rankIndices(const raceflow::RaceState& race) {
  using raceflow::Figure;
  raceflow::Ranking ranking;
  int nextRank = 1;
  const int runners = raceflow::runnerBound(race.header);
  for (int v = kHighestFloor; v >= kLowestFloor; --v) {
    const Figure value = static_cast<Figure>(v);
    for (int h = 1; h <= runners; ++h) {
      if (std::floor(race.horse(h).horseIndex) != value) continue;
      ranking.rankOfHorse[static_cast<size_t>(h)] = static_cast<Figure>(nextRank);
      ranking.horseAtRank[static_cast<size_t>(nextRank)] = static_cast<Figure>(h);
      ++nextRank;
    }
  }
  return ranking;
}

void rankByIndex(raceflow::RaceState& race) { race.ranking = rankIndices(race); }

}  // namespace kelvora::review
