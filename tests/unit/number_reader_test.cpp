// The console on a scripted machine: the number reader with its refusals and
// editing, and the services around it (keys, tones, the date, the fatal stop).
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_width.h"
#include "fake_platform.h"

namespace kelvora::console {
namespace {

using namespace std::chrono_literals;
using test::FakePlatform;

constexpr const char* kRetry = "再入力してください";
constexpr const char* kOverflow = "計算結果がオーバーフローしました(ERR=6)";

double millis(Nanos time) { return std::chrono::duration<double, std::milli>(time).count(); }

// A row as rowText gives it back: without its trailing blanks.
std::string shownAs(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The colours of the row's cells up to its last character.
std::set<int> coloursOf(const Screen& screen, int row) {
  std::set<int> colours;
  for (int col = 1; col <= textWidth(screen.rowText(row)); ++col) colours.insert(screen.cell(row, col).colour);
  return colours;
}

// How each kind of line shows on the screen; which lines are which is the
// line parser's (number_parse_test). The caller draws in black (colour 0,
// as the entry screens do): the first prompt and answer are in it, and
// once a line is refused everything the reader writes is white, until the
// caller's colour is back with the number.
TEST(NumberReader, AcceptsOneNumberAndAsksAgainForAnythingElse) {
  enum class Outcome { Accepted, Refused, Overflow };
  struct Case {
    const char* typed;
    Outcome outcome;
    Figure value = 0;
  };
  const Case cases[] = {
      {"", Outcome::Accepted, 0},
      {"　１２", Outcome::Accepted, 12},
      {"-5", Outcome::Accepted, -5},
      {"12a", Outcome::Refused},
      {"1,2", Outcome::Refused},
      {"1E39", Outcome::Overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    FakePlatform platform;
    platform.enter(c.typed);
    if (c.outcome != Outcome::Accepted) platform.enter("9");
    Console console(platform);
    console.setColour(0);

    const Figure value = console.readNumber();

    const Screen& screen = console.screen();
    EXPECT_EQ(screen.rowText(1), shownAs("? " + std::string(c.typed)));
    EXPECT_EQ(coloursOf(screen, 1), std::set<int>{0});
    EXPECT_EQ(screen.colour(), 0);
    EXPECT_EQ(platform.keysLeft(), 0u);
    const int lastRow = c.outcome == Outcome::Accepted ? 1 : c.outcome == Outcome::Refused ? 3 : 4;
    for (int row = 2; row <= lastRow; ++row) EXPECT_EQ(coloursOf(screen, row), std::set<int>{7}) << "row " << row;
    switch (c.outcome) {
      case Outcome::Accepted:
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(screen.rowText(2), "");
        EXPECT_EQ(screen.cursor().row, 2);
        break;
      case Outcome::Refused:
        EXPECT_EQ(value, 9);
        EXPECT_EQ(screen.rowText(2), kRetry);
        EXPECT_EQ(screen.rowText(3), "? 9");
        break;
      case Outcome::Overflow:
        EXPECT_EQ(value, 9);
        EXPECT_EQ(screen.rowText(2), kOverflow);
        EXPECT_EQ(screen.rowText(3), kRetry);
        EXPECT_EQ(screen.rowText(4), "? 9");
        break;
    }
  }
}

TEST(NumberReader, RefusalAsksAgainAtTheStartOfTheRowAfterTheMessage) {
  FakePlatform platform;
  platform.enter("abc").enter("5");
  Console console(platform);
  console.moveCursor(10, 54);

  EXPECT_EQ(console.readNumber(), 5);

  const Screen& screen = console.screen();
  EXPECT_EQ(screen.rowText(10), std::string(53, ' ') + "? abc");
  EXPECT_EQ(screen.rowText(11), kRetry);
  EXPECT_EQ(screen.rowText(12), "? 5");
  EXPECT_EQ(screen.cursor().row, 13);
  EXPECT_EQ(screen.cursor().col, 1);
}

TEST(NumberReader, OverflowMessageComesOnItsOwnRowAndThePromptIsShownAgain) {
  FakePlatform platform;
  platform.enter("1E39").enter("");
  Console console(platform);
  console.moveCursor(10, 54);

  EXPECT_EQ(console.readNumber("馬番"), 0);

  const Screen& screen = console.screen();
  EXPECT_EQ(screen.rowText(10), std::string(53, ' ') + "馬番? 1E39");
  EXPECT_EQ(screen.rowText(11), kOverflow);
  EXPECT_EQ(screen.rowText(12), kRetry);
  EXPECT_EQ(screen.rowText(13), "馬番?");
}

// The one place where the system scrolls: a refusal on the last text row.
TEST(NumberReader, RefusalOnRow24ScrollsTheTextAreaOnly) {
  FakePlatform platform;
  platform.enter("x").enter("5");
  Console console(platform);
  console.setColour(11);
  console.moveCursor(25, 1);
  console.printText("banner");
  console.setColour(7);
  console.moveCursor(24, 1);

  EXPECT_EQ(console.readNumber(), 5);

  const Screen& screen = console.screen();
  EXPECT_EQ(screen.rowText(21), "? x");
  EXPECT_EQ(screen.rowText(22), kRetry);
  EXPECT_EQ(screen.rowText(23), "? 5");
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.rowText(25), "banner");
}

TEST(NumberReader, EditingKeysWorkOnCharactersAndTheEchoFollows) {
  using K = Key::Kind;
  FakePlatform platform;
  // "123", back two, rub out the 1, insert 9, step over the 2, delete the 3.
  platform.type("123").press(K::Left).press(K::Left).press(K::Backspace).type("9");
  platform.press(K::Right).press(K::Delete).press(K::Return);
  Console console(platform);

  EXPECT_EQ(console.readNumber(), 92);
  EXPECT_EQ(console.screen().rowText(1), "? 92");
}

TEST(NumberReader, FullWidthCharactersTakeTwoColumnsWhileEditing) {
  using K = Key::Kind;
  FakePlatform platform;
  platform.type("１２３").press(K::Left).press(K::Backspace).press(K::Return);
  Console console(platform);
  std::vector<int> cursorCols;
  bool alwaysVisible = true;
  platform.onPresent = [&](const Screen& screen) {
    cursorCols.push_back(screen.cursor().col);
    alwaysVisible = alwaysVisible && screen.cursorVisible();
  };

  EXPECT_EQ(console.readNumber(), 13);

  EXPECT_EQ(cursorCols, (std::vector<int>{3, 5, 7, 9, 7, 5}));
  EXPECT_TRUE(alwaysVisible);
  EXPECT_FALSE(console.screen().cursorVisible());
  EXPECT_EQ(console.screen().rowText(1), "? １３");
  EXPECT_EQ(console.screen().cell(1, 7).ch, U' ');  // the erased columns hold blanks
  EXPECT_EQ(console.screen().cell(1, 8).kind, CellKind::Single);
}

// Scripts are the bytes a terminal would send, as for the headless runs.
TEST(NumberReader, ScriptsTypedAsTerminalBytes) {
  FakePlatform platform;
  platform.type("1\x1b[D2\x7f" "3\n");  // 1, Left, 2, Backspace, 3, Return
  Console console(platform);
  EXPECT_EQ(console.readNumber(), 31);
}

TEST(NumberReader, PromptAndEchoAreInTheCurrentColourAndWhatFollowsARefusalInWhite) {
  FakePlatform platform;
  platform.enter("1a").enter("12");
  Console console(platform);
  console.setColour(5);

  EXPECT_EQ(console.readNumber(), 12);

  const Screen& screen = console.screen();
  for (int row : {1, 2, 3}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screen.cell(row, 1).colour, row == 1 ? 5 : 7);
    EXPECT_EQ(screen.cell(row, 4).colour, row == 1 ? 5 : 7);
  }
  EXPECT_EQ(screen.colour(), 5);
}

TEST(NumberReader, LineStaysWithinItsRow) {
  FakePlatform platform;
  // "? " takes columns 1 and 2, so 78 columns are left; a two-column
  // character in the last column and the 79th key are not taken.
  platform.type(std::string(77, '0')).type("２").type("0").type("0").press(Key::Kind::Return);
  Console console(platform);

  EXPECT_EQ(console.readNumber(), 0);

  EXPECT_EQ(console.screen().rowText(1), "? " + std::string(78, '0'));
  EXPECT_EQ(console.screen().rowText(2), "");
}

TEST(NumberReader, EndOfTheScriptEndsTheInput) {
  FakePlatform platform;
  platform.type("12");
  Console console(platform);
  EXPECT_THROW(console.readNumber(), InputEnded);
}

TEST(ConsoleServices, PollKeyNeverWaitsAndShowsTheScreenWhenIdle) {
  FakePlatform platform;
  platform.type("a").press(Key::Kind::Return).pause(1s).type("１");
  Console console(platform);
  console.printText("x");

  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.pollKey(), "\r");
  EXPECT_EQ(platform.presentCount(), 0);  // keys were waiting
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(platform.presentCount(), 1);
  EXPECT_LT(millis(platform.now()), 100.0);
  EXPECT_EQ(console.waitKey(), "１");
  EXPECT_THROW(console.pollKey(), InputEnded);
}

// The queue's timing has tests of its own; through the console, a wait for
// an earlier tone first shows the screen, keys typed meanwhile wait, and the
// end of the run lets the last tone finish.
TEST(ConsoleServices, TonesWaitForEachOtherWithTheScreenShown) {
  FakePlatform platform;
  platform.pause(30ms).type("y");
  Console console(platform);
  console.printText("drawn before the tones");

  console.playTone(300, 2);
  EXPECT_EQ(platform.presentCount(), 0);  // nothing to wait for yet
  console.playTone(600, 1);
  EXPECT_EQ(platform.presentCount(), 1);

  ASSERT_EQ(platform.tones().size(), 2u);
  EXPECT_EQ(platform.tones()[0], (FakePlatform::Tone{300, 2, Nanos(0)}));
  EXPECT_EQ(platform.tones()[1], (FakePlatform::Tone{600, 1, ticksToNanos(2)}));
  EXPECT_EQ(console.pollKey(), "y");

  console.finish();
  EXPECT_EQ(platform.now(), ticksToNanos(2) + ticksToNanos(1));
}

TEST(ConsoleServices, FinishKeepsTheTextClearsThePlaneAndShowsTheCursor) {
  FakePlatform platform;
  Console console(platform);
  console.fillBox({0, 0}, {639, 399}, 11);
  console.printText("さようなら");
  int presents = 0;
  platform.onPresent = [&](const Screen& screen) {
    ++presents;
    EXPECT_EQ(screen.rowText(1), "さようなら");
    EXPECT_EQ(screen.dot({320, 200}), 0);
    EXPECT_TRUE(screen.cursorVisible());
  };

  console.finish();

  EXPECT_EQ(presents, 1);
}

TEST(ConsoleServices, DateTextIsYearMonthDay) {
  FakePlatform platform;
  Console console(platform);
  EXPECT_EQ(console.dateText(), "1996-03-10");
  EXPECT_EQ(formatDate({2001, 1, 5}), "2001-01-05");
}

TEST(ConsoleServices, FatalStopShowsTheMessageDropsTypedAheadKeysAndWaitsForOne) {
  FakePlatform platform;
  platform.type("a").pause(2s).type("b");
  Console console(platform);
  console.setColour(0);
  console.moveCursor(5, 10);
  console.printText("abc");

  console.fatalStop("ディスクが異常です(ERR=72)");

  const Screen& screen = console.screen();
  EXPECT_EQ(screen.rowText(6), "ディスクが異常です(ERR=72)");
  EXPECT_EQ(screen.rowText(7), "何かキーを押してください");
  EXPECT_EQ(screen.cell(6, 1).colour, 7);  // readable whatever colour was set
  EXPECT_EQ(platform.keysLeft(), 0u);      // "a" dropped, "b" taken
  EXPECT_EQ(platform.now(), Nanos(2s));
}

}  // namespace
}  // namespace kelvora::console
