#include "review/ranking.h"

#include <array>
#include <cmath>

namespace kelvora::review {
namespace {

constexpr int kHighestFloor = 450;
constexpr int kLowestFloor = -100;

}  // namespace

// The sweep hands out ranks by floor from 450 down to -100, lower horse
// numbers first within a floor: the same order as a stable sort of the
// runners inside the window by falling floor, which takes a few steps
// instead of 551 passes.
racebase::Ranking rankIndices(const racebase::RaceState& race) {
  using racebase::Figure;
  racebase::Ranking ranking;
  std::array<int, racebase::kMaxHorses> order{};
  std::array<Figure, racebase::kMaxHorses + 1> floors{};
  int ranked = 0;
  const int runners = racebase::runnerBound(race.header);
  for (int h = 1; h <= runners; ++h) {
    const Figure floor = std::floor(race.horse(h).horseIndex);
    if (floor > static_cast<Figure>(kHighestFloor) || floor < static_cast<Figure>(kLowestFloor)) continue;
    floors[static_cast<size_t>(h)] = floor;
    // Insertion keeps runners of the same floor in horse-number order.
    int at = ranked++;
    while (at > 0 && floors[static_cast<size_t>(order[static_cast<size_t>(at - 1)])] < floor) {
      order[static_cast<size_t>(at)] = order[static_cast<size_t>(at - 1)];
      --at;
    }
    order[static_cast<size_t>(at)] = h;
  }
  for (int rank = 1; rank <= ranked; ++rank) {
    const int h = order[static_cast<size_t>(rank - 1)];
    ranking.rankOfHorse[static_cast<size_t>(h)] = static_cast<Figure>(rank);
    ranking.horseAtRank[static_cast<size_t>(rank)] = static_cast<Figure>(h);
  }
  return ranking;
}

void rankByIndex(racebase::RaceState& race) { race.ranking = rankIndices(race); }

}  // namespace kelvora::review
