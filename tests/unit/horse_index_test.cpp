#include "form/horse_index.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "form/race_score.h"

namespace kelvora::form {
namespace {

using racebase::HorseRecord;

// One past race as typed: class, field size, popularity, finish; class 6
// alone stands for a rest.
struct Typed {
  Figure pastClass, fieldSize = 0, popularity = 0, finish = 0;
};

// A runner entered and scored as the runner loop does it: figures, rest
// flags, rest count, then each race scored against today's class.
HorseRecord enteredHorse(Figure raceClass, const std::array<Typed, 3>& races) {
  HorseRecord horse;
  for (int k = 1; k <= 3; ++k) {
    const Typed& t = races[static_cast<size_t>(k - 1)];
    racebase::PastRace& race = horse.pastRace(k);
    race.pastClass = t.pastClass;
    race.fieldSize = t.fieldSize;
    race.popularity = t.popularity;
    race.finish = t.finish;
    race.restFlag = t.pastClass == 6 ? 1.0f : 0.0f;
    horse.restCount += race.restFlag;
  }
  for (int k = 1; k <= 3; ++k) {
    horse.pastRace(k).raceScore = raceScoreFor(horse.pastRace(k), raceClass);
  }
  return horse;
}

const Typed kRest{6};

TEST(HorseIndex, WorkedExamples) {
  struct Case {
    Figure raceClass;  // 0: any class
    std::array<Typed, 3> races;
    std::array<Figure, 3> scores;
    Figure restCount, scoreSum, bonus, horseIndex;
  };
  const Case cases[] = {
      // No rest: both finishes taken off.
      {3, {{{3, 16, 2, 1}, {3, 14, 5, 3}, {2, 12, 1, 1}}}, {29, 20, 11}, 0, 60, 56, 116},
      // The latest race is the rest: the finish of past race 2 is taken off.
      {4, {{kRest, {4, 18, 9, 5}, {4, 16, 3, 2}}}, {0, 22, 27}, 1, 49, 44, 93},
      // The rest is past race 3: only the latest finish is taken off.
      {5, {{{5, 16, 1, 1}, {4, 14, 2, 3}, kRest}}, {30, 12, 0}, 1, 42, 41, 83},
      // The latest race was run but scored 0, so it counts as the rest and
      // the finish of the rest, 0, is taken off.
      {4, {{{5, 12, 12, 12}, kRest, {5, 10, 4, 6}}}, {0, 0, 15}, 1, 15, 15, 30},
      // Two rests: nothing taken off.
      {1, {{kRest, kRest, {1, 8, 2, 1}}}, {0, 0, 13}, 2, 13, 13, 26},
      {0, {{kRest, kRest, kRest}}, {0, 0, 0}, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (int today = 1; today <= 5; ++today) {
      if (c.raceClass != 0 && c.raceClass != static_cast<Figure>(today)) continue;
      SCOPED_TRACE(testing::Message() << "today " << today << ", index " << c.horseIndex);
      const HorseRecord horse = enteredHorse(static_cast<Figure>(today), c.races);
      for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(horse.pastRace(k).raceScore, c.scores[static_cast<size_t>(k - 1)])
            << "race " << k;
      }
      ASSERT_EQ(horse.restCount, c.restCount);
      const IndexParts parts = horseIndexFor(horse);
      EXPECT_EQ(parts.scoreSum, c.scoreSum);
      EXPECT_EQ(parts.bonus, c.bonus);
      EXPECT_EQ(parts.horseIndex, c.horseIndex);
    }
  }
}

TEST(HorseIndex, LowestAndHighestIndex) {
  // Last as least favourite in three fields of 18, no rest.
  const Typed last{3, 18, 18, 18};
  const IndexParts lowest = horseIndexFor(enteredHorse(3, {last, last, last}));
  EXPECT_EQ(lowest.scoreSum, 0);
  EXPECT_EQ(lowest.bonus, -36);
  EXPECT_EQ(lowest.horseIndex, -36);

  // Three wins as first favourite of 18 in a higher class: 51 each.
  const Typed best{2, 18, 1, 1};
  const IndexParts highest = horseIndexFor(enteredHorse(1, {best, best, best}));
  EXPECT_EQ(highest.scoreSum, 153);
  EXPECT_EQ(highest.bonus, 151);
  EXPECT_EQ(highest.horseIndex, 304);
}

TEST(HorseIndex, TwoRestsGiveTwiceTheOneScore) {
  const Typed run{3, 16, 2, 1};  // scores 29 against class 3, finish 1
  const std::array<Typed, 3> placements[] = {
      {kRest, kRest, run},
      {kRest, run, kRest},
      {run, kRest, kRest},
  };
  for (const auto& races : placements) {
    const IndexParts parts = horseIndexFor(enteredHorse(3, races));
    EXPECT_EQ(parts.scoreSum, 29);
    EXPECT_EQ(parts.horseIndex, 58);
  }
}

TEST(HorseIndex, FractionalFinishGivesAHalfIndex) {
  // Scores 21 (20.9 rounded), 18 and 18; finishes 2.5 and 1 are taken off.
  const IndexParts parts = horseIndexFor(
      enteredHorse(3, {Typed{3, 12, 1, 2.5f}, Typed{3, 10, 1, 1}, Typed{3, 10, 1, 1}}));
  EXPECT_EQ(parts.scoreSum, 57);
  EXPECT_EQ(parts.bonus, 53.5f);
  EXPECT_EQ(parts.horseIndex, 110.5f);
  EXPECT_EQ(parts.horseIndex - std::floor(parts.horseIndex), 0.5f);
}

TEST(ComputeHorseIndex, WritesTheFieldsOfThatRunnerOnly) {
  const Typed first{3, 16, 2, 1};   // 29 against class 3
  const Typed second{3, 14, 5, 3};  // 20
  racebase::RaceState race;
  race.header.raceClass = 3;
  race.horse(2) = enteredHorse(3, {first, second, kRest});
  race.horse(3) = enteredHorse(3, {kRest, kRest, first});
  computeHorseIndex(race, 2);
  computeHorseIndex(race, 3);
  EXPECT_EQ(race.horse(2).scoreSum, 49);
  EXPECT_EQ(race.horse(2).bonus, 48);
  EXPECT_EQ(race.horse(2).horseIndex, 97);
  EXPECT_EQ(race.horse(3).horseIndex, 58);

  // Past race 3 of horse 2 corrected from a rest to a run race: no rest is
  // left, so both finishes are taken off now.
  race.horse(2).pastRace(3) = {2, 12, 1, 1, 0, 0};
  race.horse(2).restCount = 0;
  scorePastRace(race, 2, 3);
  computeHorseIndex(race, 2);
  EXPECT_EQ(race.horse(2).scoreSum, 60);
  EXPECT_EQ(race.horse(2).bonus, 56);
  EXPECT_EQ(race.horse(2).horseIndex, 116);
  EXPECT_EQ(race.horse(3).scoreSum, 29);
  EXPECT_EQ(race.horse(3).horseIndex, 58);
}

}  // namespace
}  // namespace kelvora::form
