// Whole runs of the real program in headless mode: title, races, farewell,
// the log on disk, and the fatal stop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "headless_runner.h"
#include "log_fixture.h"
#include "race_script.h"
#include "racelog/cp932.h"

namespace kelvora::test {
namespace {

TEST(WholeRun, ExampleRaceWritesItsRecordByteForByteAndShowsThePrediction) {
  const HeadlessRun run = runHeadless(" " + raceKeys(exampleRace()) + "y" + "n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log, logBytes(exampleRecord()));
  // The farewell is all that is left on the screen.
  EXPECT_EQ(run.row(12), std::string(24, ' ') + "毎度御利用、ありがとうございました。");
  for (int r = 1; r <= 25; ++r) {
    if (r != 12) {
      EXPECT_EQ(run.row(r), "") << "row " << r;
    }
  }
}

TEST(WholeRun, PredictionScreenShowsPairsAndRateAtTheirPlaces) {
  // Input ends at the another-race question: the prediction is still shown.
  const HeadlessRun run = runHeadless(" " + raceKeys(exampleRace()) + "y");
  EXPECT_NE(run.status, 0);
  const ScreenText expected = {
      "",
      "                                   第 11 レース",
      "",
      "                             ずばり買い目の「馬番」は",
      "",
      "",
      "                                     6 －  2",
      "                                     6 －  4",
      "                                     6 －  9",
      "                                     6 －  1",
      "                                     2 －  4",
      "",
      "",
      "                                  連対確率６３％",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "                         他のレースを予想しますか？（Y/N）",
      "",
      " Kelvora　Ver4.2",
  };
  EXPECT_EQ(screenDifferences(run, expected), "");
  // The record is complete on disk before the question is answered.
  EXPECT_EQ(run.log, logBytes(exampleRecord()));
}

TEST(WholeRun, NoPredictionShowsTheMessageAndWritesSevenLines) {
  RaceScript race = restingRace(7);
  race.raceNumber = "";
  race.favourites = {"3", "3.4", "5"};
  const HeadlessRun run = runHeadless(" " + raceKeys(race) + "y");
  EXPECT_AT(run, 2, 36, "第 0 レース");
  EXPECT_AT(run, 8, 34, "今回のレースは");
  EXPECT_AT(run, 10, 34, "予想できません。");
  EXPECT_EQ(run.row(7), "");
  EXPECT_EQ(run.row(9), "");
  EXPECT_EQ(run.row(11), "");
  EXPECT_AT(run, 14, 35, "連対確率？％");
  EXPECT_EQ(run.log, logBytes({"\"1996-03-10 0ﾚｰｽ 500万\"", "\"馬　番\",1,2,3,4,5,6,7",
                             "\"指　数\",0,0,0,0,0,0,0", "\"連対率\",\"?%\"", "\"結　果\"",
                             "\"配　当\"", "\"収　支\""}));
}

TEST(WholeRun, SecondRaceStartsFromZeroAndAppendsItsRecord) {
  RaceScript second = restingRace(7);
  second.raceNumber = "-5";
  second.raceClass = '5';
  second.runnerCount = "7.5";
  const HeadlessRun run =
      runHeadless(" " + raceKeys(exampleRace()) + "y" + "xq1\x1b\ry" + raceKeys(second) + "y" + "N",
                  {"--date", "2001-12-09"});
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> expected = exampleRecord();
  expected[0] = "\"2001-12-09 11ﾚｰｽ 500万\"";
  // A runner count with a fraction leaves out the numbers and indices.
  for (const char* line : {"\"2001-12-09-5ﾚｰｽ ｵｰﾌﾟﾝ\"",
                           "\"買い目\",\" 1 - 2\",\" 1 - 3\",\" 1 - 4\",\" 1 - 5\",\" 2 - 3\"",
                           "\"連対率\",\"60%\"", "\"結　果\"", "\"配　当\"", "\"収　支\""}) {
    expected.push_back(line);
  }
  EXPECT_EQ(run.log, logBytes(expected));
}

TEST(WholeRun, InputEndingAtTheTitleLeavesTheTitleAndNoLog) {
  const HeadlessRun run = runHeadless("");
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(run.logExists);
  EXPECT_AT(run, 3, 25, "　　【 競馬予想支援ソフト】　　");
  EXPECT_AT(run, 20, 9, " Ｖｅｒ４．２");
  EXPECT_AT(run, 23, 29, "Ｈｉｔ　Ａｎｙ　Ｋｅｙ");
}

TEST(WholeRun, LogExistsAfterTheFirstResetEvenWithNothingWritten) {
  const HeadlessRun run = runHeadless("\r");
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(run.logExists);
  EXPECT_EQ(run.log, "");
  // The title key is not taken as the race number.
  EXPECT_AT(run, 10, 26, "第何レースですか（半角英数）");
  EXPECT_AT(run, 10, 54, "? ");
}

TEST(WholeRun, OldLogLinesStayAndTheRecordFollowsThem) {
  const HeadlessRun run = runHeadless(" " + raceKeys(exampleRace()) + "yn", {},
                                      [](const std::filesystem::path& dir) {
                                        std::ofstream(dir / "KELVORA4.DAT", std::ios::binary) << "old\r\n";
                                      });
  EXPECT_EQ(run.log, "old\r\n" + logBytes(exampleRecord()));
}

struct FatalCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> prepare;
  std::string keys;
  const char* message;
  const char* reason;  // on standard error, after the log's full path
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalStop : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalStop, EndsTheRunWithItsMessage) {
  const FatalCase& c = GetParam();
  const HeadlessRun run = runHeadless(c.keys, {}, c.prepare);
  EXPECT_EQ(run.status, 1);
  bool found = false;
  for (int r = 1; r <= 24; ++r) {
    if (run.row(r) == c.message) {
      found = true;
      EXPECT_EQ(run.row(r + 1), "何かキーを押してください");
    }
  }
  EXPECT_TRUE(found) << "no line reads " << c.message;
  // Standard error names the file from the root and the system's reason.
  const std::filesystem::path log = std::filesystem::canonical(run.dir) / "KELVORA4.DAT";
  EXPECT_EQ(readFile(run.dir / "stderr.txt"), "kelvora: cannot use the log " + log.string() + ": " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    LogFailures, FatalStop,
    ::testing::Values(
        FatalCase{"LogIsAFolder",
                  [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "KELVORA4.DAT"); },
                  " x", "パス名が不適切です(ERR=75)", "Is a directory"},
        FatalCase{"LinkIntoAMissingFolder",
                  [](const std::filesystem::path& dir) {
                    std::filesystem::create_symlink(dir / "missing" / "log", dir / "KELVORA4.DAT");
                  },
                  " x", "パス名が不適切です(ERR=75)", "No such file or directory"},
        // Not a file: refused at the open, never written to or waited on.
        FatalCase{"LogIsADevice",
                  [](const std::filesystem::path& dir) {
                    std::filesystem::create_symlink("/dev/full", dir / "KELVORA4.DAT");
                  },
                  " x", "パス名が不適切です(ERR=75)", "not a regular file"},
        FatalCase{"LogIsAFifoWithoutReader",
                  [](const std::filesystem::path& dir) {
                    ASSERT_EQ(mkfifo((dir / "KELVORA4.DAT").c_str(), 0600), 0);
                  },
                  " x", "パス名が不適切です(ERR=75)", "not a regular file"},
        // Keys typed ahead are dropped and the input ends during the key
        // wait: still the fatal stop's status.
        FatalCase{"InputEndsAtTheKeyWait",
                  [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "KELVORA4.DAT"); },
                  " " + raceKeys(restingRace(7)), "パス名が不適切です(ERR=75)", "Is a directory"}),
    [](const ::testing::TestParamInfo<FatalCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kelvora::test
