// The terminal front end at the edges of a run, in a pseudo-terminal read
// through libvterm: two-column characters across the edge of a panel, a
// whole race to the farewell, and a signal while the race's record is
// being written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/text_width.h"
#include "file_bytes.h"
#include "race_script.h"
#include "vterm_session.h"

namespace kelvora::test {
namespace {

constexpr int kCyan = 6;

const std::string kKeyPrompt = "Ｈｉｔ　Ａｎｙ　Ｋｅｙ";
const std::string kReviewQuestion = "以上のデータから予想してよろしいですか";
const std::string kAnotherRace = "他のレースを予想しますか";
const std::string kFarewell = "毎度御利用、ありがとうございました。";

std::string screenOf(const VtermSession& s) { return "screen:\n" + s.dump(); }

bool shows(const VtermSession& s, const std::string& text) {
  return s.dump().find(text) != std::string::npos;
}

// Past the title to the first prompt of the race.
void startRace(VtermSession& s) {
  ASSERT_TRUE(s.waitFor([&] { return shows(s, kKeyPrompt); })) << screenOf(s);
  s.type(U"x");
  ASSERT_TRUE(s.waitFor([&] { return shows(s, "Ver4.2") && s.cursorVisible(); })) << screenOf(s);
}

// Seven resting runners, typed ahead, up to the review table's question.
std::string sevenRunners() { return raceKeys(restingRace(7)); }

void typeRaceToReview(VtermSession& s) {
  startRace(s);
  s.type(console::decodeUtf8(sevenRunners()));
  ASSERT_TRUE(s.waitFor([&] { return shows(s, kReviewQuestion); }, 60s)) << screenOf(s);
}

// The log the headless mode writes for the same keys: the whole record.
std::string headlessLog(const std::string& keys) {
  const TempDir folder;
  const std::string dir = folder.path().string();
  std::ofstream(dir + "/keys") << keys;
  const std::string command = "cd " + dir + " && " + KELVORA_BINARY +
                              " --headless --date 1996-03-10 <keys >/dev/null 2>&1";
  std::system(command.c_str());
  return readFile(folder.path() / "KELVORA4.DAT");
}

// The paper a column shows: a wide character's right half shows its lead's.
int columnPaper(const VtermSession& s, int row, int col) {
  const VTermScreenCell c = s.cell(row, col);
  return paperOf(c.chars[0] == 0xFFFFFFFF ? s.cell(row, col - 1) : c);
}

// The entry panel covers rows 6 to 16 and columns 18 to 62 completely; a
// black two-column text across its left edge (a refusal printed from
// column 1) must not cut a black notch into it.
TEST(TerminalPanelEdge, TwoColumnTextAcrossTheEdgeLeavesThePanelWhole) {
  struct Case {
    const char* name;
    std::u32string keys;
    std::pair<int, int> cursorAfter;  // where the last "? " leaves it
  };
  const Case cases[] = {
      {"a refused race number", U"abc\n", {12, 3}},
      {"four refused runner counts", U"\n2x\nx\nx\nx\n", {20, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VtermSession s;
    startRace(s);
    s.type(c.keys);
    ASSERT_TRUE(s.waitFor([&] { return s.cursorVisible() && s.cursorAt() == c.cursorAfter; }))
        << screenOf(s);
    for (int row = 6; row <= 16; ++row) {
      for (int col = 18; col <= 62; ++col) {
        EXPECT_EQ(columnPaper(s, row, col), kCyan) << "row " << row << " col " << col;
      }
    }
  }
}

// After "N" the terminal's own screen shows how the program ends a run: a
// blank screen but for the farewell at row 12, column 25, the prompt below.
TEST(TerminalRaceEnd, FarewellStandsAtItsPlaceOnTheTerminalsOwnScreen) {
  VtermSession s;
  typeRaceToReview(s);
  s.type(U"Y");
  ASSERT_TRUE(s.waitFor([&] { return shows(s, kAnotherRace); }, 10s)) << screenOf(s);
  s.type(U"N");
  ASSERT_EQ(s.waitForExit(), 0) << screenOf(s);
  EXPECT_FALSE(s.altScreen());
  for (int row = 1; row <= 25; ++row) {
    if (row == 12) continue;
    EXPECT_EQ(s.rowText(row), "") << "row " << row << "\n" << screenOf(s);
  }
  EXPECT_EQ(s.rowText(12), std::string(24, ' ') + kFarewell) << screenOf(s);
  EXPECT_EQ(s.cursorAt(), std::make_pair(13, 1));
}

// A signal just after "Y" arrives while the record is being written (the
// prediction step's tones lie between its lines): the record is written
// whole, then the run ends by the signal.
TEST(TerminalRaceEnd, SignalDuringThePredictionEndsTheRunAfterTheWholeRecord) {
  VtermSession s;
  typeRaceToReview(s);
  s.type(U"Y");
  s.waitFor([] { return false; }, 50ms);
  s.sendSignal(SIGTERM);
  EXPECT_EQ(s.waitForExit(), 128 + SIGTERM);
  EXPECT_FALSE(s.altScreen());
  const std::string whole = headlessLog(" " + sevenRunners() + "YN");
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(readFile(s.dir() / "KELVORA4.DAT"), whole);
}

// A one-byte codeset (ISO-8859-1 here) has no Japanese: the program shows
// its screen in C.UTF-8 instead, as in a plain ASCII locale.
TEST(TerminalLocale, OneByteCodesetFallsBackToUtf8) {
  const TempDir locales;
  const std::string command = "localedef -i en_US -f ISO-8859-1 '" +
                              (locales.path() / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef cannot build an ISO-8859-1 locale";
  SessionOptions options;
  options.env = {{"LOCPATH", locales.path().string()}, {"LANG", "en_US.ISO-8859-1"}};
  VtermSession s(options);
  EXPECT_TRUE(s.waitFor([&] { return shows(s, kKeyPrompt) && shows(s, "競馬予想支援ソフト"); }))
      << screenOf(s);
}

}  // namespace
}  // namespace kelvora::test
