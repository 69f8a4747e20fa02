// The entry screens, the review table and its corrections, seen through
// headless runs whose input ends on the screen under test.
#include <gtest/gtest.h>

#include "headless_runner.h"
#include "race_script.h"
#include "racelog/cp932.h"

namespace kelvora::test {
namespace {

const std::string kHeader = " 5\n3";  // title key, race 5, class 3

std::vector<std::string> tonesOf(std::initializer_list<const char*> tones) {
  return std::vector<std::string>(tones.begin(), tones.end());
}

TEST(HeaderEntry, ScreensShowTheirTextsAtTheirPlaces) {
  HeadlessRun run = runHeadless(" 5\n");
  EXPECT_AT(run, 8, 24, "  レース・クラスを入力して下さい。");
  EXPECT_AT(run, 11, 19, "１．新馬・未勝利　２．500万下 　３．900万下");
  EXPECT_AT(run, 13, 19, "４．1500万下　　　５．オープン");
  EXPECT_EQ(run.row(10), "");  // the race number screen was cleared

  run = runHeadless(kHeader);
  EXPECT_AT(run, 10, 30, "出馬数を入力して下さい。");
  EXPECT_AT(run, 12, 31, "（７頭から１８頭）");
  EXPECT_AT(run, 12, 49, "? ");
}

TEST(HeaderEntry, RefusedAnswersAreAskedAgainWithTheirTone) {
  // 31 refused, 30 taken; class keys 0, 6, a and Return refused, 5 taken;
  // 6 and 19 runners refused, an empty line refused, 7 taken.
  const HeadlessRun run = runHeadless(" 31\n30\n06a\r5" "6\n19\n\n7\n");
  EXPECT_EQ(run.tones, tonesOf({"300 2", "300 2", "600 1",                    // race number
                                "300 2", "300 2", "300 2", "300 2", "300 2", "600 1",  // class
                                "300 2", "300 2", "300 2", "300 2", "600 1",  // runners
                                "800 2", "300 1", "400 1", "500 1", "300 2"}));
}

TEST(HeaderEntry, ANonNumberIsRefusedByTheReaderBelowThePrompt) {
  const HeadlessRun run = runHeadless(" abc\n");
  EXPECT_AT(run, 10, 54, "? abc");
  EXPECT_EQ(run.row(11), "再入力してください");
  EXPECT_AT(run, 12, 1, "? ");
}

TEST(PastRaceEntry, ClassQuestionOfTheLatestRace) {
  const HeadlessRun run = runHeadless(kHeader + "7\n" + "666" "666");
  EXPECT_AT(run, 8, 26, "馬番 3 の 1 走前のデータ入力");
  EXPECT_AT(run, 11, 34, "出走クラスは");
  EXPECT_AT(run, 13, 19, "１．新馬・未勝利　２．500万下 　３．900万下");
  EXPECT_AT(run, 15, 19, "４．1500万下　　　５．オープン  ６．休養等");
  EXPECT_EQ(run.row(19), "     " "    　　 　　前走から今回のレースが３カ月以上開いた場合、");
  EXPECT_EQ(run.row(21), "     " "     　　　　または戦績がない場合は、「６．休養等」を選択");
}

TEST(PastRaceEntry, ClassQuestionOfAnEarlierRace) {
  const HeadlessRun run = runHeadless(kHeader + "7\n" + "66");
  EXPECT_AT(run, 8, 26, "馬番 1 の 3 走前のデータ入力");
  EXPECT_AT(run, 15, 19, "４．1500万下　　　５．オープン  ６．未出走");
  EXPECT_EQ(run.row(19), "     " " 　　    　　戦績がない場合、及び地方競馬からの転入馬に対");
  EXPECT_EQ(run.row(21), "     " "  　　　     しては、「６．未出走」を選択");
}

TEST(PastRaceEntry, NumberQuestionsAndTheirRanges) {
  HeadlessRun run = runHeadless(kHeader + "7\n" + "2");
  EXPECT_AT(run, 8, 26, "馬番 1 の 1 走前のデータ入力");
  EXPECT_AT(run, 11, 32, "出走頭数は? ");

  // Field sizes 5, 19 and an empty line refused; 10 taken. Popularity 11 and 0
  // refused, 10 taken; the finish question follows.
  run = runHeadless(kHeader + "7\n" + "a72" "5\n19\n\n10\n" "11\n0\n10\n");
  EXPECT_AT(run, 11, 32, "何着でしたか? ");
  const std::vector<std::string> expected = tonesOf(
      {"800 2", "300 1", "400 1", "500 1", "300 2", "300 2", "300 2", "600 1",  // class a, 7, 2
       "300 2", "300 2", "300 2", "300 2", "600 1",                            // field size
       "300 2", "300 2", "300 2", "600 1",                                     // popularity
       "300 2"});
  ASSERT_GE(run.tones.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(run.tones.end() - static_cast<long>(expected.size()), run.tones.end()),
            expected);
}

TEST(PastRaceEntry, TonesOfTheRunnerLoopInOrder) {
  const HeadlessRun run = runHeadless(kHeader + "7\n" + std::string(21, '6'));
  std::vector<std::string> expected = tonesOf({"300 2", "600 1", "300 2", "600 1", "300 2", "600 1"});
  for (int h = 1; h <= 7; ++h) {
    expected.push_back("800 2");
    for (int k = 1; k <= 3; ++k) {
      for (const char* tone : {"300 1", "400 1", "500 1", "300 2", "600 1"}) expected.push_back(tone);
    }
  }
  for (const char* tone : {"400 1", "450 1", "550 1", "700 1", "300 2"}) expected.push_back(tone);
  EXPECT_EQ(run.tones, expected);
  // The favourites screen follows.
  EXPECT_AT(run, 10, 30, "今回のレースにおける");
  EXPECT_AT(run, 12, 29, " 1 番人気の馬番は");
  EXPECT_AT(run, 12, 48, "? ");
}

TEST(PastRaceEntry, AFractionalRunnerCountEntersTheWholeRunnersOnly) {
  const HeadlessRun run = runHeadless(kHeader + "7.5\n" + std::string(21, '6'));
  EXPECT_AT(run, 10, 30, "今回のレースにおける");
}

TEST(Favourites, RangeAndDuplicates) {
  const std::string race = kHeader + "7\n" + std::string(21, '6');
  // 8 is refused with 300 Hz twice; 0 and an empty line too.
  HeadlessRun run = runHeadless(race + "8\n0\n\n7\n");
  std::vector<std::string> tail(run.tones.end() - 9, run.tones.end());
  EXPECT_EQ(tail, tonesOf({"300 2", "300 2", "300 2", "300 2", "300 2", "300 2", "300 2", "600 1", "300 2"}));
  EXPECT_AT(run, 12, 29, " 2 番人気の馬番は");

  // 5, 9 is out of range for 7 runners... 5, 2, 5: the duplicate is reported only after the third.
  run = runHeadless(race + "5\n2\n5\n");
  EXPECT_AT(run, 14, 22, "入力ミスです。何かキーを押して下さい。");
  run = runHeadless(race + "5\n2\n5\nx");
  EXPECT_AT(run, 12, 29, " 1 番人気の馬番は");
  EXPECT_EQ(run.row(14), "");
}

// Seven runners: horse 2 at the lowest index, horse 4 resting throughout.
RaceScript reviewRaceScript() {
  RaceScript race = restingRace(7);
  race.raceClass = '2';
  race.horses[0] = {run('2', "16", "2", "1"), run('3', "14", "5", "3"), run('1', "12", "1", "1")};
  race.horses[1] = {run('1', "18", "18", "18"), run('1', "18", "18", "18"), run('1', "18", "18", "18")};
  race.favourites = {"3", "1", "7"};
  return race;
}

// Horse 1 (the right-most column): past race 3 on top, the latest at the
// bottom. Horse 4 rested: "未走" and zeros. Horse 2's index, -36, takes
// exactly three places. The marks stand under horses 3, 1 and 7.
TEST(ReviewTable, SevenRunnersAtTheirColumns) {
  const HeadlessRun run = runHeadless(" " + raceKeys(reviewRaceScript()));
  const ScreenText expected = {
      "",
      "",
      "                                               7   6   5   4   3   2   1 馬　番",
      "                                                                         ３走前",
      "                                             未走未走未走未走未走新未新未クラス",
      "                                               0   0   0   0   0  18  12 出走数",
      "                                               0   0   0   0   0  18   1 人　気",
      "                                               0   0   0   0   0  18   1 着　順",
      "                                                                         ２走前",
      "                                             未走未走未走未走未走新未 900クラス",
      "                                               0   0   0   0   0  18  14 出走数",
      "                                               0   0   0   0   0  18   5 人　気",
      "                                               0   0   0   0   0  18   3 着　順",
      "                                                                         前　走",
      "                                             未走未走未走未走未走新未 500クラス",
      "                                               0   0   0   0   0  18  16 出走数",
      "                                               0   0   0   0   0  18   2 人　気",
      "                                               0   0   0   0   0  18   1 着　順",
      "",
      "                                               0   0   0   0   0 -36 136 指　数",
      "                                              ▲              ◎      ○ 人　気",
      "",
      "                以上のデータから予想してよろしいですか？(Y/N) 　",
      "",
      " Kelvora　Ver4.2",
  };
  EXPECT_EQ(screenDifferences(run, expected), "");
}

TEST(ReviewTable, EighteenRunnersReachTheLeftEdge) {
  RaceScript race = restingRace(18);
  race.favourites = {"18", "17", "1"};
  const HeadlessRun run = runHeadless(" " + raceKeys(race));
  EXPECT_AT(run, 3, 3, "18");
  EXPECT_AT(run, 15, 2, "未走");
  EXPECT_AT(run, 21, 3, "◎");
  EXPECT_AT(run, 21, 7, "○");
  EXPECT_AT(run, 21, 71, "▲");
}

TEST(ReviewTable, OtherKeysAreIgnoredAndTheMenuRepeats) {
  const std::string keys = " " + raceKeys(reviewRaceScript());
  HeadlessRun run = runHeadless(keys + "x\r7n");
  EXPECT_AT(run, 23, 17, "     　１．過去の馬データ　２．今回の人気馬     ");
  const size_t before = runHeadless(keys).tones.size();
  EXPECT_EQ(run.tones.size(), before + 2);  // the menu's 600 and 300 Hz
  run = runHeadless(keys + "n3");
  EXPECT_EQ(run.tones.size(), before + 4);  // the menu drawn again
  run = runHeadless(keys + "n1");
  EXPECT_AT(run, 23, 17, "       　何番の馬のデータを修正します");
  EXPECT_AT(run, 23, 54, " ");  // the last character lost its right half
  EXPECT_AT(run, 23, 55, "? ");
  run = runHeadless(keys + "n1" "8\n0\n2\n");
  EXPECT_AT(run, 23, 17, "           何走前のデータを修正します");
  EXPECT_AT(run, 23, 55, "? ");
}

std::string indexLine(const HeadlessRun& run) {
  const std::string log = run.log;
  const std::string label = racelog::toCp932("\"指　数\"");
  const size_t start = log.find(label);
  return start == std::string::npos ? "" : log.substr(start, log.find("\r\n", start) - start);
}

TEST(Corrections, APastRaceCorrectionChangesThatRunnersIndexOnly) {
  const std::string keys = " " + raceKeys(reviewRaceScript());
  // Horse 4's past race 3 becomes a real race: 12 runners, 1st favourite, won
  // (S = 22; a 900万下 race against today's 500万下: 33). Two rests: 2 x 33.
  HeadlessRun run = runHeadless(keys + "n1" "4\n3\n" "3" "12\n1\n1\n");
  EXPECT_AT(run, 20, 58, " 66");
  run = runHeadless(keys + "n1" "4\n3\n" "3" "12\n1\n1\n" "yn");
  EXPECT_EQ(indexLine(run), racelog::toCp932("\"指　数\",136,-36,0,66,0,0,0"));

  // Back to a rest, through a fractional horse number: 3.5 selects horse 4.
  run = runHeadless(keys + "n1" "4\n3\n" "3" "12\n1\n1\n" "n1" "3.5\n3\n" "6" "yn");
  EXPECT_EQ(indexLine(run), racelog::toCp932("\"指　数\",136,-36,0,0,0,0,0"));
}

TEST(Corrections, CorrectionScreenShowsTheTargetAsTyped) {
  const HeadlessRun run = runHeadless(" " + raceKeys(reviewRaceScript()) + "n1" "2.5\n1.4\n");
  EXPECT_AT(run, 8, 26, "馬番 2.5 の 1.4 走前のデータ入力");
  // Past race 1.4 is not 1: the menu of the earlier races.
  EXPECT_AT(run, 15, 19, "４．1500万下　　　５．オープン  ６．未出走");
}

TEST(Corrections, NewFavouritesChangeTheBets) {
  const HeadlessRun run = runHeadless(" " + raceKeys(reviewRaceScript()) + "n2" "4\n5\n6\n" "yn");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.log.find(racelog::toCp932("\"買い目\"")), std::string::npos);
}

}  // namespace
}  // namespace kelvora::test
