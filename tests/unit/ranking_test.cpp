/*
 * Checks that horses are ranked by the floor of their index, highest first, with ties going to the
 * lower horse number. Only floors from -100 to 450 take part; a horse outside gets rank 0, the
 * others close up, and the last ranks hold horse 0. Each case is ranked in place and compared in
 * both directions, horse to rank and rank to horse.
 */
#include "review/ranking.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kelvora::review {
namespace {

using racebase::Figure;
using Table = std::array<Figure, racebase::kMaxHorses + 1>;

// Entries 1 up from the list, the rest 0.
Table tableOf(const std::vector<Figure>& entries) {
  // Zero filling matters: whole tables are compared, so slot 0 and the slots past the list must be
  // 0 in the result too. The list may hold at most kMaxHorses entries.
  Table table{};
  for (size_t i = 0; i < entries.size(); ++i) table[i + 1] = entries[i];
  return table;
}

TEST(RankByIndex, RanksByFloorOfIndexThenHorseNumber) {
  struct Case {
    const char* what;
    Figure runnerCount;
    std::vector<Figure> indices;      // horses 1 up
    std::vector<Figure> rankOfHorse;  // horses 1 up
    std::vector<Figure> horseAtRank;  // ranks 1 up
  };
  const Case cases[] = {
      {"ties go to the lower horse number", 7,
       {40, 55, 55, 12, 70, -3, 12},
       {4, 2, 3, 5, 1, 7, 6},
       {5, 2, 3, 1, 4, 7, 6}},
      {"all equal: rank is horse number", 18,
       std::vector<Figure>(18, 25),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"450 and -100 are inside the window", 7,
       {0, 450, 0, -100, 0, 450.9f, -99.5f},
       {3, 1, 4, 6, 5, 2, 7},
       {2, 6, 1, 3, 5, 4, 7}},
      {"451 is outside: rank 0, last rank free", 7,
       {451, 10, 9, 8, 7, 6, 5},
       {0, 1, 2, 3, 4, 5, 6},
       {2, 3, 4, 5, 6, 7, 0}},
      {"-101 and -100.5 are outside: two ranks free", 7,
       {10, -101, 9, 8, -100.5f, 6, 5},
       {1, 0, 2, 3, 0, 4, 5},
       {1, 3, 4, 6, 7, 0, 0}},
      {"-0.5 ties with -1, ahead of -1.5", 7,
       {-1.5f, -1, -0.5f, 0, 0, 0, 0},
       {7, 5, 6, 1, 2, 3, 4},
       {4, 5, 6, 7, 2, 3, 1}},
      {"10.2 and 10.9 tie, 11 is above both", 7,
       {10.2f, 10.9f, 11, 3, 3, 3, 3},
       {2, 3, 1, 4, 5, 6, 7},
       {3, 1, 2, 4, 5, 6, 7}},
      {"runner count 7.5 ranks horses 1 to 7", 7.5f,
       {1, 2, 3, 4, 5, 6, 7, 100},
       {7, 6, 5, 4, 3, 2, 1, 0},
       {7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    racebase::RaceState race;
    race.header.runnerCount = c.runnerCount;
    for (size_t h = 0; h < c.indices.size(); ++h) {
      race.horse(static_cast<int>(h + 1)).horseIndex = c.indices[h];
    }
    // Taken before ranking, to show that the indices stay as they were and to give rankIndices a
    // race without a ranking filled in by rankByIndex.
    const racebase::RaceState before = race;

    rankByIndex(race);
    EXPECT_EQ(race.ranking.rankOfHorse, tableOf(c.rankOfHorse));
    EXPECT_EQ(race.ranking.horseAtRank, tableOf(c.horseAtRank));
    // Covers horses beyond the runner count as well, such as horse 8 in the 7.5 case.
    for (int h = 1; h <= racebase::kMaxHorses; ++h) {
      EXPECT_EQ(race.horse(h).horseIndex, before.horse(h).horseIndex);
    }
    const racebase::Ranking again = rankIndices(before);
    EXPECT_EQ(again.rankOfHorse, race.ranking.rankOfHorse);
  }
}

}  // namespace
}  // namespace kelvora::review
