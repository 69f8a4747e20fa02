// The correction of one past race on a scripted console: only that record is
// asked again, and only that runner's index changes.
#include <gtest/gtest.h>

#include "console/console.h"
#include "fake_platform.h"
#include "form/compute_race.h"
#include "form/past_race_entry.h"

namespace kelvora::form {
namespace {

using racebase::PastRace;
using racebase::RaceState;

PastRace ran(float pastClass, float field, float popularity, float finish) {
  return {pastClass, field, popularity, finish, 0, 0};
}
PastRace rested() { return {6, 0, 0, 0, 1, 0}; }

// Today a 500万下 race; four runners entered as the runner loop leaves them.
RaceState enteredRace() {
  RaceState race;
  race.header = {5, 2, 7};
  const PastRace records[5][3] = {
      {},
      {ran(2, 16, 2, 1), ran(3, 14, 5, 3), ran(1, 12, 1, 1)},
      {ran(2, 10, 3, 4), rested(), ran(2, 12, 6, 2)},
      {rested(), rested(), rested()},
      {ran(5, 18, 9, 5), ran(4, 16, 3, 2), rested()},
  };
  for (int h = 1; h <= 4; ++h) {
    for (int k = 1; k <= 3; ++k) race.horse(h).pastRace(k) = records[h][k - 1];
    computeRunner(race.horse(h), race.header.raceClass);
  }
  return race;
}

struct CorrectionCase {
  const char* name;
  float horse, pastRace;
  const char* keys;  // the class key, then the figures each ended by Return
  int record;        // the horse actually corrected
  PastRace expected;
  float restCount, horseIndex;
};

class CorrectPastRace : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(CorrectPastRace, RetypesOneRecordAndRecomputesThatRunnerOnly) {
  const CorrectionCase& c = GetParam();
  RaceState race = enteredRace();
  const RaceState before = race;
  race.correctHorse = c.horse;
  race.correctRace = c.pastRace;

  test::FakePlatform platform;
  std::string keys = c.keys;
  platform.type(keys.substr(0, 1));
  for (size_t start = 1; start < keys.size();) {
    const size_t end = keys.find(',', start);
    platform.enter(keys.substr(start, end - start));
    start = end == std::string::npos ? keys.size() : end + 1;
  }
  console::Console con(platform);
  correctPastRace(con, race);
  EXPECT_EQ(platform.keysLeft(), 0u);

  const int k = racebase::recordNumber(c.pastRace);
  const PastRace& got = race.horse(c.record).pastRace(k);
  EXPECT_EQ(got.pastClass, c.expected.pastClass);
  EXPECT_EQ(got.fieldSize, c.expected.fieldSize);
  EXPECT_EQ(got.popularity, c.expected.popularity);
  EXPECT_EQ(got.finish, c.expected.finish);
  EXPECT_EQ(got.restFlag, c.expected.restFlag);
  EXPECT_EQ(got.raceScore, c.expected.raceScore);
  EXPECT_EQ(race.horse(c.record).restCount, c.restCount);
  EXPECT_EQ(race.horse(c.record).horseIndex, c.horseIndex);
  for (int h = 1; h <= 4; ++h) {
    if (h == c.record) continue;
    EXPECT_EQ(race.horse(h).horseIndex, before.horse(h).horseIndex) << "horse " << h;
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(race.horse(h).pastRace(j).raceScore, before.horse(h).pastRace(j).raceScore);
    }
  }
  // None of the runner loop's tones: only the prompts' own.
  for (const auto& tone : platform.tones()) {
    EXPECT_TRUE(tone.hertz == 300 || tone.hertz == 600) << tone.hertz;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorrectPastRace,
    ::testing::Values(
        // Horse 1: 29 + 30 + 11, no rest: 70 + 66 = 136 before; past race 2
        // becomes a 500万下 race of 10, 2nd favourite, 1st: 17.
        CorrectionCase{"SameRunnerNewFigures", 1, 2, "2,10,2,1", 1, {2, 10, 2, 1, 0, 17}, 0, 57 + 57 - 2},
        // Horse 4 loses its rest: 900万下, 12 runners, 1st favourite, won: 33.
        CorrectionCase{"FromClassSixToARace", 4, 3, "3,12,1,1", 4, {3, 12, 1, 1, 0, 33}, 0,
                       2 * (33 + 40 + 33) - 5 - 2},
        // Horse 1's latest race becomes a rest: rule 3 takes off past race 2's finish.
        CorrectionCase{"FromARaceToClassSix", 1, 1, "6", 1, {6, 0, 0, 0, 1, 0}, 1, 2 * (30 + 11) - 3},
        // Horse 3.5 is horse 4; past race 1.4 is past race 1.
        CorrectionCase{"FractionalTarget", 3.5f, 1.4f, "6", 4, {6, 0, 0, 0, 1, 0}, 2, 2 * 40},
        // Retyping the same figures gives the same index again.
        CorrectionCase{"SameFiguresAgain", 2, 3, "2,12,6,2", 2, {2, 12, 6, 2, 0, 16}, 1, 2 * (13 + 16) - 4}),
    [](const ::testing::TestParamInfo<CorrectionCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kelvora::form
