/*
 * Checks that the ranks of the three favourites pick one row of the bet table, and that the plan
 * made from it is the expected one. Apart from the empty race, a test builds a ranked race, writes
 * the favourites' horse numbers into it, then asks matchingRow for the row and selectBets for the
 * pairs and the quinella rate. One test walks through all triples of distinct ranks to show that
 * the table has neither gaps nor overlaps; the others pin chosen rows and odd favourites. Where
 * nothing matches, the answer is row 0, no pairs and the rate ？.
 */
#include "prediction/bet_table.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "prediction/select_bets.h"

namespace kelvora::prediction {
namespace {

using racebase::BetPair;
using racebase::Figure;
using racebase::RaceState;

// A ranked race of n runners in reverse order: rank r is held by horse
// n + 1 - r, so horse numbers and ranks never coincide by accident.
RaceState rankedRace(int runners) {
  RaceState race;
  race.header.runnerCount = static_cast<Figure>(runners);
  for (int r = 1; r <= runners; ++r) {
    const int h = runners + 1 - r;
    // The two arrays must stay each other's inverse: with 7 runners, rank 2 is horse 6 and horse 6
    // has rank 2. Slots count from 1, and a horse number above the runner count gets no rank,
    // which the unranked cases rely on.
    race.ranking.horseAtRank[static_cast<size_t>(r)] = static_cast<Figure>(h);
    race.ranking.rankOfHorse[static_cast<size_t>(h)] = static_cast<Figure>(r);
  }
  return race;
}

TEST(BetTable, EveryTripleOfDistinctRanksMeetsExactlyOneRow) {
  for (int runners = 7; runners <= racebase::kMaxHorses; ++runners) {
    RaceState race = rankedRace(runners);
    for (int a = 1; a <= runners; ++a) {
      for (int b = 1; b <= runners; ++b) {
        for (int c = 1; c <= runners; ++c) {
          if (a == b || a == c || b == c) continue;
          SCOPED_TRACE(testing::Message()
                       << runners << " runners, ranks " << a << ' ' << b << ' ' << c);
          const Figure ranks[] = {static_cast<Figure>(a), static_cast<Figure>(b),
                                  static_cast<Figure>(c)};
          int applying = 0;
          // The loop goes on past the first hit, so two rows claiming the same ranks give 2 and a
          // gap gives 0.
          for (const BetRow& row : kBetTable) {
            if (rowApplies(row, ranks[0], ranks[1], ranks[2])) ++applying;
          }
          ASSERT_EQ(applying, 1);

          for (int k = 1; k <= 3; ++k) {
            // Turns ranks back into horse numbers: rank 2 of 7 runners is horse 8 - 2 = 6. All
            // three slots are overwritten for each triple, so one race serves for the whole field
            // size.
            race.favourites[static_cast<size_t>(k)] =
                static_cast<Figure>(runners + 1) - ranks[k - 1];
          }
          ASSERT_NE(matchingRow(race), 0);
          const racebase::BetPlan plan = selectBets(race);
          ASSERT_EQ(plan.pairs.size(), 5u);
          ASSERT_NE(plan.quinellaRate, "？");
          std::set<std::pair<Figure, Figure>> bets;
          for (const BetPair& pair : plan.pairs) {
            ASSERT_NE(pair.first, pair.second);
            ASSERT_GE(pair.first, 1);
            ASSERT_GE(pair.second, 1);
            // A quinella bet is the same either way round.
            bets.insert(std::minmax(pair.first, pair.second));
          }
          ASSERT_EQ(bets.size(), 5u);
        }
      }
    }
  }
}

TEST(SelectBets, EdgeCases) {
  struct Case {
    const char* what;
    int runners;
    std::array<Figure, 3> favourites;  // as typed
    int row;
    std::string rate;
    std::vector<BetPair> pairs;
  };
  // With 18 runners horse h holds rank 19 - h; with 7 runners rank 8 - h.
  const Case cases[] = {
      {"ranks 1 2 3", 18, {18, 17, 16}, 1, "６０",
       {{18, 17}, {18, 16}, {18, 15}, {18, 14}, {17, 16}}},
      {"ranks 2 1 3: the second favourite first", 18, {17, 18, 16}, 11, "６３",
       {{18, 17}, {18, 16}, {18, 15}, {18, 14}, {17, 16}}},
      {"ranks 1 4 3: R3 is F3", 18, {18, 15, 16}, 6, "５１",
       {{18, 15}, {18, 17}, {18, 16}, {18, 14}, {18, 13}}},
      {"ranks 1 4 7", 18, {18, 15, 12}, 6, "５１",
       {{18, 15}, {18, 17}, {18, 16}, {18, 14}, {18, 13}}},
      {"ranks 1 4 2", 18, {18, 15, 17}, 5, "４３",
       {{17, 18}, {17, 15}, {17, 16}, {17, 14}, {18, 16}}},
      {"ranks 6 7 8: no favourite among the pairs", 18, {13, 12, 11}, 62, "２４",
       {{18, 17}, {18, 16}, {18, 15}, {18, 14}, {17, 16}}},
      {"ranks 4 2 1", 18, {15, 17, 18}, 33, "２０",
       {{18, 15}, {18, 17}, {18, 14}, {18, 13}, {18, 12}}},
      {"ranks 4 2 1 of 7: R7 is the last runner", 7, {4, 6, 7}, 33, "２０",
       {{7, 4}, {7, 6}, {7, 3}, {7, 2}, {7, 1}}},
      {"ranks 7 6 1 of 7: over 5 is 6 or 7", 7, {1, 2, 7}, 61, "３０",
       {{7, 6}, {7, 5}, {7, 4}, {7, 3}, {6, 5}}},
      {"a fractional favourite is copied as typed", 7, {2.5f, 7, 6}, 51, "５５",
       {{7, 6}, {7, 5}, {7, 4}, {2.5f, 7}, {2.5f, 6}}},
      {"3.5 looks up horse 4", 7, {3.5f, 7, 6}, 31, "６０",
       {{7, 3.5f}, {7, 6}, {7, 5}, {7, 3}, {6, 5}}},
      // Two favourites on one runner: the rows decide, not the count of runners.
      {"3 and 3.4 on one runner ranked 5", 7, {3, 3.4f, 7}, 0, "？", {}},
      {"two favourites on one runner ranked 7", 18, {12, 11.6f, 18}, 61, "３０",
       {{18, 17}, {18, 16}, {18, 15}, {18, 14}, {17, 16}}},
      {"second and third favourite on one runner ranked 4", 18, {18, 15, 15.2f}, 6, "５１",
       {{18, 15}, {18, 17}, {18, 16}, {18, 14}, {18, 13}}},
      // A horse without a rank meets no cell, exact or over.
      {"first favourite unranked", 7, {8, 7, 6}, 0, "？", {}},
      {"third favourite unranked", 7, {7, 6, 8}, 0, "？", {}},
      {"favourite 0", 18, {0, 18, 17}, 0, "？", {}},
      {"favourite 18.6 looks up 19", 18, {18.6f, 18, 17}, 0, "？", {}},
      {"favourite beyond any horse number", 18, {18, 17, 1e9f}, 0, "？", {}},
      {"negative favourite", 18, {-3, 18, 17}, 0, "？", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceState race = rankedRace(c.runners);
    for (int k = 1; k <= 3; ++k) {
      race.favourites[static_cast<size_t>(k)] = c.favourites[static_cast<size_t>(k - 1)];
    }
    EXPECT_EQ(matchingRow(race), c.row);
    const racebase::BetPlan plan = selectBets(race);
    EXPECT_EQ(plan.quinellaRate, c.rate);
    // Order counts here, both of the pairs and within a pair, unlike in the test of all triples.
    EXPECT_EQ(plan.pairs, c.pairs);
  }
}

TEST(SelectBets, RateDependsOnTheRanksAlone) {
  // Ranks 3 5 1 with 7 and with 18 runners.
  RaceState small = rankedRace(7);
  small.favourites = {0, 5, 3, 7};
  RaceState large = rankedRace(18);
  // Horses 16, 14 and 18 of 18 rank 3, 5 and 1 (19 - 16 = 3), as horses 5, 3 and 7 of 7 do (8 - 5
  // = 3), so both races must land in the same row. Slot 0 holds no favourite.
  large.favourites = {0, 16, 14, 18};
  EXPECT_EQ(matchingRow(small), 27);
  EXPECT_EQ(matchingRow(large), 27);
  EXPECT_EQ(selectBets(small).quinellaRate, "４７");
  EXPECT_EQ(selectBets(large).quinellaRate, "４７");
}

TEST(SelectBets, EmptyRaceGivesNoPrediction) {
  const racebase::BetPlan plan = selectBets(RaceState{});
  EXPECT_TRUE(plan.pairs.empty());
  EXPECT_EQ(plan.quinellaRate, "？");
}

}  // namespace
}  // namespace kelvora::prediction
