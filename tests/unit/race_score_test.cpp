/*
 * Checks how a past race is turned into points, first the class factor alone, then the whole
 * score. The score starts from S, field size minus popularity plus field size minus finish, and
 * multiplies it by the factor for the past class against today's. Factors 1, 0.5 and 0.25 then add
 * 0.4 and round to the nearest whole number, while 1.5 just drops the fraction. Expected values
 * are literals, so the tests do not repeat the formula.
 */
#include "form/race_score.h"

#include <gtest/gtest.h>

#include <utility>

namespace kelvora::form {
namespace {

using racebase::PastRace;

PastRace pastRace(Figure pastClass, Figure fieldSize, Figure popularity, Figure finish) {
  PastRace race;
  race.pastClass = pastClass;
  race.fieldSize = fieldSize;
  race.popularity = popularity;
  race.finish = finish;
  // The flag follows from the class, so a class 6 race built here cannot lack it.
  race.restFlag = pastClass == 6 ? 1.0f : 0.0f;
  return race;
}

PastRace restRace() { return pastRace(6, 0, 0, 0); }

// Equal classes give 1, one class up gives 0.5, two or more give 0.25, and a step down gives 1.5.
// Past class 6 breaks the pattern with 0 against classes 4 and 5.
TEST(ClassFactor, EveryPairOfPastClassAndTodaysClass) {
  // Rows: past class 1 to 6; columns: today's class 1 to 5.
  const Figure expected[6][5] = {
      {1, 0.5f, 0.25f, 0.25f, 0.25f},  // newcomer or maiden
      {1.5f, 1, 0.5f, 0.25f, 0.25f},   // 5-million
      {1.5f, 1.5f, 1, 0.5f, 0.25f},    // 9-million
      {1.5f, 1.5f, 1.5f, 1, 0.5f},     // 15-million
      {1.5f, 1.5f, 1.5f, 1.5f, 1},     // open
      {1.5f, 1.5f, 1.5f, 0, 0},        // no usable race
  };
  for (int past = 1; past <= 6; ++past) {
    for (int today = 1; today <= 5; ++today) {
      SCOPED_TRACE(testing::Message() << "past class " << past << ", today " << today);
      EXPECT_EQ(classFactorFor(static_cast<Figure>(past), static_cast<Figure>(today)),
                expected[past - 1][today - 1]);
    }
  }
}

// A past class 3 race against the today's class that gives each factor.
Figure todayFor(Figure factor) {
  // Exact comparison works because 1, 0.5 and 0.25 have exact binary forms. Any other argument
  // falls through to class 2.
  if (factor == 1) return 3;
  if (factor == 0.5f) return 4;
  if (factor == 0.25f) return 5;
  return 2;  // 1.5
}

TEST(RaceScore, WorkedExamplesForEveryFactor) {
  struct Case {
    Figure fieldSize, popularity, finish;
    Figure byFactor1, byFactorHalf, byFactorQuarter, byFactorOneAndHalf;
  };
  // In the first row S is 16 - 2 + 16 - 1 = 29: 29.4 rounds to 29, 14.5 + 0.4 to 15, 7.25 + 0.4 to
  // 8, and 29 x 1.5 = 43.5 is cut to 43.
  const Case cases[] = {
      {16, 2, 1, 29, 15, 8, 43},  // 14.9, 7.65, 43.5 cut
      {12, 5, 3, 16, 8, 4, 24},
      {10, 9, 8, 3, 2, 1, 4},     // 1.9, 1.15, 4.5 cut
      {18, 17, 18, 1, 1, 1, 1},   // 0.9, 0.65, 1.5 cut
      {10, 10, 10, 0, 0, 0, 0},   // 0.4 rounds down
  };
  for (const Case& c : cases) {
    const PastRace race = pastRace(3, c.fieldSize, c.popularity, c.finish);
    const std::pair<Figure, Figure> byFactor[] = {{1, c.byFactor1},
                                                  {0.5f, c.byFactorHalf},
                                                  {0.25f, c.byFactorQuarter},
                                                  {1.5f, c.byFactorOneAndHalf}};
    for (const auto& [factor, score] : byFactor) {
      SCOPED_TRACE(testing::Message() << "field " << c.fieldSize << ", popularity " << c.popularity
                                      << ", finish " << c.finish << ", factor " << factor);
      // Ends the test if the chosen class does not give the intended factor, since the score check
      // below would then exercise the wrong column.
      ASSERT_EQ(classFactorFor(3, todayFor(factor)), factor);
      EXPECT_EQ(raceScoreFor(race, todayFor(factor)), score);
    }
  }
  // Today's class 1 gives 1.5 as well.
  EXPECT_EQ(raceScoreFor(pastRace(3, 16, 2, 1), 1), 43);
}

// The factor is still 1.5 against classes 1 to 3, so it does not explain the zero there. The rest
// race's figures do: S is 0, and 1.5 times 0 stays 0.
TEST(RaceScore, ClassSixScoresZeroAgainstEveryClass) {
  for (int today = 1; today <= 5; ++today) {
    SCOPED_TRACE(today);
    EXPECT_EQ(raceScoreFor(restRace(), static_cast<Figure>(today)), 0);
  }
}

TEST(RaceScore, EdgeCases) {
  struct Case {
    const char* what;
    PastRace race;
    Figure raceClass;
    Figure score;
  };
  const Case cases[] = {
      {"S 1 with 1.5 is cut to 1", pastRace(2, 10, 9, 10), 1, 1},
      {"S 3 with 1.5 is cut to 4", pastRace(2, 10, 9, 8), 1, 4},
      {"S 1 with 0.25 already scores 1", pastRace(1, 10, 9, 10), 5, 1},
      {"last as least favourite scores 0 with 1.5", pastRace(5, 18, 18, 18), 1, 0},
      {"highest score: a win as favourite of 18, higher class", pastRace(5, 18, 1, 1), 4, 51},
      {"highest score in the same class", pastRace(4, 18, 1, 1), 4, 34},
      {"fractions as typed, factor 1: 16.9 rounds to 17", pastRace(3, 10, 2.5f, 1), 3, 17},
      {"fractions as typed, factor 1.5: 24.75 is cut to 24", pastRace(3, 10, 2.5f, 1), 2, 24},
      // Single precision throughout: 7.0999999 + 0.4 is exactly 7.5, which
      // goes to the even 8 (a double 0.4 would give 7).
      {"an exact half goes to the even neighbour (up)", pastRace(3, 6, 1, 3.9f), 3, 8},
      // 8.1000004 + 0.4 is exactly 8.5 and goes to 8 (double figures give 9).
      {"an exact half goes to the even neighbour (down)", pastRace(3, 6, 1.1f, 2.8f), 3, 8},
      // 6 - 5.8 + 6 - 2.2 falls just short of 4, so 1.5 gives 5.999.. cut to 5.
      {"the cut works on the single-precision sum", pastRace(3, 6, 2.2f, 5.8f), 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(raceScoreFor(c.race, c.raceClass), c.score);
  }
}

}  // namespace
}  // namespace kelvora::form
