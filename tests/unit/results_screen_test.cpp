// The results screen on a scripted machine over a real log in a temp folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/chosen_program.h"
#include "console/console.h"
#include "fake_platform.h"
#include "temp_dir.h"
#include "headless_runner.h"
#include "log_fixture.h"
#include "log_contents.h"
#include "results/record_index.h"
#include "results/results_screen.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// Each answer typed a moment after the screen before it was shown, so that
// the console presents every screen.
constexpr std::chrono::seconds kLater{1};

struct LogFolder {
  TempDir temp;
  fs::path dir = temp.path();
  fs::path log = dir / "KELVORA4.DAT";
  explicit LogFolder(const std::string& bytes) { std::ofstream(log, std::ios::binary) << bytes; }
  std::string bytes() const { return readFile(log); }
};

// Every screen the user saw, as rows of text.
struct Recorder {
  std::vector<std::vector<std::string>> screens;
  void attach(test::FakePlatform& platform) {
    platform.onPresent = [this](const console::Screen& screen) {
      std::vector<std::string> rows;
      for (int r = 1; r <= console::Screen::kRows; ++r) rows.push_back(screen.rowText(r));
      if (screens.empty() || screens.back() != rows) screens.push_back(rows);
    };
  }
  bool saw(int row, const std::string& text) const {
    for (const auto& s : screens) {
      if (s[static_cast<size_t>(row - 1)].find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// The screen over the log at path as the program runs it; the exit status,
// and what it left for stderr goes to afterwards.
int runScreen(console::Console& con, const fs::path& log, std::vector<std::string>* afterwards = nullptr) {
  std::vector<std::string> lines;
  const int status = app::runChosenProgram(con, {true, log.string()}, lines);
  if (afterwards != nullptr) *afterwards = lines;
  return status;
}

std::string threeRecords() {
  return logBytes(concat({withResult(exampleRecord(), "2,6", "1230", "730"),
                          exampleRecord("1996-03-17 9ﾚｰｽ 900万"), noPredictionRecord()}));
}

TEST(ResultsScreen, EntersAResultAndSavesIt) {
  LogFolder folder(threeRecords());
  const std::string before = folder.bytes();
  test::FakePlatform platform;
  Recorder seen;
  seen.attach(platform);
  platform.pause(kLater).enter("2").pause(kLater).enter("6").pause(kLater).enter("2").pause(kLater).enter("1,230").pause(kLater).enter("1230").pause(kLater).type("y").pause(kLater).type(" ").pause(kLater).enter("0");
  console::Console con(platform);
  EXPECT_EQ(runScreen(con, folder.log), 0);

  // The open records, newest first; the one with a result is not listed.
  EXPECT_TRUE(seen.saw(4, "    3  1996-03-10     3R   新･未   (予想なし)"));
  EXPECT_TRUE(seen.saw(5, "    2  1996-03-17     9R   900万   6-2 6-4 6-9 6-1 2-4     63%"));
  EXPECT_TRUE(seen.saw(10, "結果 6-2  配当 1230円"));
  EXPECT_TRUE(seen.saw(11, "的中  6 - 2"));
  EXPECT_TRUE(seen.saw(12, "収支 730円（5点）"));
  EXPECT_TRUE(seen.saw(22, "記録 2 の結果を保存しました。"));

  const test::LogContents after = test::readLog(folder.bytes());
  ASSERT_EQ(after.records.size(), 3u);
  ASSERT_TRUE(after.records[1].outcome.has_value());
  EXPECT_EQ(after.records[1].outcome->payout, 1230);
  EXPECT_EQ(after.records[1].writtenBalance, 730);
  EXPECT_EQ(folder.bytes().substr(0, after.records[1].resultLines[0].begin),
            before.substr(0, after.records[1].resultLines[0].begin));
  EXPECT_EQ(platform.keysLeft(), 0u);
}

TEST(ResultsScreen, AsksBeforeReplacingAndRefusesWhatIsNotInTheRace) {
  LogFolder folder(threeRecords());
  const std::string before = folder.bytes();
  test::FakePlatform platform;
  Recorder seen;
  seen.attach(platform);
  platform.pause(kLater).enter("1").pause(kLater).type("n");                          // shown, kept
  platform.pause(kLater).enter("1").pause(kLater).type("y");                          // replace it
  platform.pause(kLater).enter("11").pause(kLater).enter("3").pause(kLater).enter("3").pause(kLater).enter("5");  // 11 not in a 10-runner race; 3-3
  platform.pause(kLater).enter("2.5").pause(kLater).enter("870").pause(kLater).type("n");           // not saved
  platform.pause(kLater).enter("7").pause(kLater).type(" ");                          // no record 7
  platform.pause(kLater).enter("0");
  console::Console con(platform);
  EXPECT_EQ(runScreen(con, folder.log), 0);
  EXPECT_TRUE(seen.saw(10, "結果 2-6  配当 1230円"));
  EXPECT_TRUE(seen.saw(12, "この結果を書き換えますか？（Y/N）"));
  EXPECT_TRUE(seen.saw(10, "結果 3-5  配当 870円"));
  EXPECT_TRUE(seen.saw(11, "外れ"));
  EXPECT_TRUE(seen.saw(22, "その番号の記録はありません（1から3）"));
  EXPECT_EQ(folder.bytes(), before);
  // Every refused answer brings its prompt back with the 300 Hz tone:
  // first, second and payout two prompts each.
  int prompts = 0;
  for (const auto& tone : platform.tones()) prompts += tone.hertz == 300;
  EXPECT_EQ(prompts, 2 + 2 + 2);
}

TEST(ResultsScreen, PagesThroughTheOpenRecords) {
  std::vector<std::vector<std::string>> records;
  for (int k = 1; k <= 20; ++k) records.push_back(exampleRecord("1996-03-10 " + std::to_string(k) + "ﾚｰｽ 500万"));
  LogFolder folder(logBytes(concat(records)));
  test::FakePlatform platform;
  Recorder seen;
  seen.attach(platform);
  platform.pause(kLater).enter("-1").pause(kLater).enter("-1").pause(kLater).enter("0");
  console::Console con(platform);
  EXPECT_EQ(runScreen(con, folder.log), 0);
  EXPECT_TRUE(seen.saw(4, "   20  1996-03-10    20R"));
  EXPECT_TRUE(seen.saw(19, "    5  1996-03-10     5R"));
  EXPECT_TRUE(seen.saw(21, "1/2 ページ"));
  EXPECT_TRUE(seen.saw(4, "    4  1996-03-10     4R"));
  EXPECT_TRUE(seen.saw(21, "2/2 ページ"));
}

// A race that another terminal predicts meanwhile is on the next page
// turned to: the screen reads the log again once it changed.
TEST(ResultsScreen, APageShowsTheLogAsItIsNow) {
  std::vector<std::vector<std::string>> records;
  for (int k = 1; k <= 20; ++k) records.push_back(exampleRecord("1996-03-10 " + std::to_string(k) + "ﾚｰｽ 500万"));
  LogFolder folder(logBytes(concat(records)));
  test::FakePlatform platform;
  Recorder seen;
  seen.attach(platform);
  const auto original = platform.onPresent;
  bool appended = false;
  platform.onPresent = [&, original](const console::Screen& screen) {
    if (!appended && screen.rowText(21).find("1/2 ページ") != std::string::npos) {
      std::ofstream(folder.log, std::ios::binary | std::ios::app) << logBytes(exampleRecord("1996-03-11 1ﾚｰｽ 新･未"));
      appended = true;
    }
    original(screen);
  };
  platform.pause(kLater).enter("-1").pause(kLater).enter("-1").pause(kLater).enter("0");
  console::Console con(platform);
  EXPECT_EQ(runScreen(con, folder.log), 0);
  EXPECT_TRUE(seen.saw(1, "結果のない記録 21"));
  EXPECT_TRUE(seen.saw(4, "   21  1996-03-11     1R   新･未"));
}

// The index of the log is kept while the file at the path is the one read,
// of the same size and modification time, and made again once it is not.
TEST(RecordIndex, IsMadeAgainOnlyWhenTheLogChanged) {
  LogFolder folder(threeRecords());
  results::RecordIndex index(folder.log.string());
  EXPECT_TRUE(index.update());
  EXPECT_FALSE(index.update());
  ASSERT_EQ(index.records(), 3);
  ASSERT_EQ(index.open().size(), 2u);
  EXPECT_EQ(index.recordAt(index.open()[0]).number, 3);
  EXPECT_EQ(index.recordAt(index.open()[1]).number, 2);
  EXPECT_EQ(utf8Of(index.record(1).title), "1996-03-10 11ﾚｰｽ 500万");

  std::ofstream(folder.log, std::ios::binary | std::ios::app) << logBytes(noPredictionRecord());
  EXPECT_TRUE(index.update());
  EXPECT_EQ(index.records(), 4);
  EXPECT_EQ(index.recordAt(index.open()[0]).number, 4);

  // The same size, another time: read again.
  const std::string bytes = folder.bytes();
  std::ofstream(folder.log, std::ios::binary) << bytes;
  const timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.log.c_str(), times, 0), 0);
  EXPECT_TRUE(index.update());
  EXPECT_FALSE(index.update());
}

// −2 opens the chart screen over the same log, shown in its prompt; the
// key that closes the chart comes back to the list.
TEST(ResultsScreen, MinusTwoOpensTheChartScreenAndComesBack) {
  LogFolder folder(threeRecords());
  const std::string before = folder.bytes();
  test::FakePlatform platform;
  Recorder seen;
  seen.attach(platform);
  platform.pause(kLater).enter("-2").pause(kLater).type("3").pause(kLater).type("x").pause(kLater).enter("0");
  console::Console con(platform);
  EXPECT_EQ(runScreen(con, folder.log), 0);
  std::vector<std::string> shown;  // which screen each one was, in turn
  for (const std::vector<std::string>& screen : seen.screens) {
    const std::string what = screen[0].find("【 結果の入力 】") != std::string::npos ? "results"
                             : screen[1].find("成績グラフ") != std::string::npos
                                 ? screen[1].substr(3, screen[1].find("  ", 3) - 3)
                                 : "";
    if (!what.empty() && (shown.empty() || shown.back() != what)) shown.push_back(what);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"results", "成績グラフ　1/3　収支の推移", "成績グラフ　3/3　クラス別",
                                             "results"}));
  EXPECT_TRUE(seen.saw(22, "（０：終了　－１：次のページ　－２：成績グラフ）"));
  EXPECT_TRUE(seen.saw(22, "収支 730円"));
  EXPECT_EQ(folder.bytes(), before);
}

// However deep the folder, the reason is whole on the screen, with the
// file's name; the whole path is left for stderr.
TEST(ResultsScreen, ALogThatCannotBeReadEndsWithAMessage) {
  LogFolder folder("");
  const fs::path deep = folder.dir / std::string(60, 'd') / std::string(60, 'e') / "none.dat";
  for (const fs::path& log : {folder.dir / "none.dat", deep}) {
    test::FakePlatform platform;
    Recorder seen;
    seen.attach(platform);
    platform.pause(kLater).type(" ");
    console::Console con(platform);
    std::vector<std::string> afterwards;
    EXPECT_EQ(runScreen(con, log, &afterwards), 1);
    EXPECT_TRUE(seen.saw(22, "記録ファイルを読めません：No such file or directory（none.dat）")) << log;
    EXPECT_TRUE(seen.saw(23, "何かキーを押してください"));
    ASSERT_EQ(afterwards.size(), 1u);
    EXPECT_EQ(afterwards[0], "results: cannot read the log " + log.string() + ": No such file or directory");
  }
}

// A record changed by another program between the choice and the save.
TEST(ResultsScreen, ASaveThatFailsSaysWhyAndLeavesTheLog) {
  LogFolder folder(threeRecords());
  const std::string changed = logBytes(concat({exampleRecord("1996-04-01 1ﾚｰｽ 新･未"),
                                               exampleRecord("1996-04-01 2ﾚｰｽ 新･未"), noPredictionRecord()}));
  test::FakePlatform platform;
  Recorder seen;
  seen.attach(platform);
  // At the question whether to save, another program rewrites the log.
  const auto original = platform.onPresent;
  platform.onPresent = [&, original](const console::Screen& screen) {
    if (screen.rowText(14).find("保存しますか") != std::string::npos && folder.bytes() != changed) {
      std::ofstream(folder.log, std::ios::binary) << changed;
    }
    original(screen);
  };
  platform.pause(kLater).enter("2").pause(kLater).enter("6").pause(kLater).enter("2").pause(kLater).enter("1230");
  platform.pause(kLater).type("y").pause(kLater).type(" ").pause(kLater).enter("0");
  console::Console con(platform);
  std::vector<std::string> afterwards;
  EXPECT_EQ(runScreen(con, folder.log, &afterwards), 0);
  EXPECT_TRUE(seen.saw(22, "記録が読んだあとで変わったので、保存していません（KELVORA4.DAT）"));
  EXPECT_EQ(folder.bytes(), changed);
  ASSERT_EQ(afterwards.size(), 1u);
  EXPECT_EQ(afterwards[0], "results: record 2 changed since it was read; the log is unchanged");
}

}  // namespace
}  // namespace kelvora::test
