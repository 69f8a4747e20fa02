#include "form/horse_index.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "form/compute_race.h"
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

// A runner as the screens leave it before it is computed: the typed figures
// alone.
HorseRecord typedHorse(const std::array<Typed, 3>& races) {
  HorseRecord horse;
  for (int k = 1; k <= 3; ++k) {
    const Typed& t = races[static_cast<size_t>(k - 1)];
    horse.pastRace(k) = {t.pastClass, t.fieldSize, t.popularity, t.finish, 0, 0};
  }
  return horse;
}

TEST(ComputeRace, EveryRunnerUpToTheCountFromItsTypedFigures) {
  const Typed first{3, 16, 2, 1};   // 29 against class 3, 43 against class 2
  const Typed second{3, 14, 5, 3};  // 20 against class 3
  racebase::RaceState race;
  race.header = {11, 3, 7.5f};  // runners 1 to 7
  for (int h = 1; h <= 8; ++h) race.horse(h) = typedHorse({first, second, kRest});
  race.horse(3) = typedHorse({kRest, kRest, first});
  computeRace(race);
  for (int h : {1, 2, 4, 7}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(race.horse(h).pastRace(3).restFlag, 1);
    EXPECT_EQ(race.horse(h).restCount, 1);
    EXPECT_EQ(race.horse(h).pastRace(1).raceScore, 29);
    EXPECT_EQ(race.horse(h).scoreSum, 49);
    EXPECT_EQ(race.horse(h).bonus, 48);
    EXPECT_EQ(race.horse(h).horseIndex, 97);
  }
  EXPECT_EQ(race.horse(3).restCount, 2);
  EXPECT_EQ(race.horse(3).horseIndex, 58);
  EXPECT_EQ(race.horse(8).restCount, 0) << "past the runner count";
  EXPECT_EQ(race.horse(8).horseIndex, 0) << "past the runner count";

  // Past race 3 of horse 2 corrected from a rest to a run race, its old rest
  // flag still set: no rest is left, so both finishes are taken off now, and
  // no other runner changes.
  race.horse(2).pastRace(3) = {2, 12, 1, 1, 1, 0};
  computeRunner(race.horse(2), race.header.raceClass);
  EXPECT_EQ(race.horse(2).pastRace(3).restFlag, 0);
  EXPECT_EQ(race.horse(2).restCount, 0);
  EXPECT_EQ(race.horse(2).scoreSum, 60);
  EXPECT_EQ(race.horse(2).bonus, 56);
  EXPECT_EQ(race.horse(2).horseIndex, 116);
  EXPECT_EQ(race.horse(3).horseIndex, 58);

  // The same figures against another class of today score again.
  computeRunner(race.horse(1), 2);
  EXPECT_EQ(race.horse(1).pastRace(1).raceScore, 43);
}

}  // namespace
}  // namespace kelvora::form
