// A screen that keeps its drawing for later shows, whenever it is read, what
// the same operations drawn at once show: every cell, every dot, the cursor.
// Random operations of every kind, texts of every sort (two-column,
// half-width, broken UTF-8, longer than a row), reads at random moments.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/screen.h"

namespace kelvora::console {
namespace {

// A failed ASSERT leaves only this function, so a caller that must stop has to check
// HasFatalFailure afterwards. Cursor and colours come first, then cells, then dots, and the first
// difference ends the comparison.
void expectSame(const Screen& later, const Screen& now, int step) {
  ASSERT_EQ(later.cursor().row, now.cursor().row) << "step " << step;
  ASSERT_EQ(later.cursor().col, now.cursor().col) << "step " << step;
  ASSERT_EQ(later.colour(), now.colour()) << "step " << step;
  ASSERT_EQ(later.cursorVisible(), now.cursorVisible()) << "step " << step;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& a = later.cell(row, col);
      const Cell& b = now.cell(row, col);
      ASSERT_TRUE(a.ch == b.ch && a.colour == b.colour && a.kind == b.kind)
          << "step " << step << ", cell " << row << "," << col << ": " << later.rowText(row) << " | "
          << now.rowText(row);
      // The plane is read both by cell and, below, by row of dots, so that the two ways of reading
      // it are each held against the screen drawn at once.
      ASSERT_EQ(later.cellPlane(row, col), now.cellPlane(row, col)) << "step " << step;
    }
  }
  for (int y = 0; y < Screen::kHeight; ++y) {
    ASSERT_EQ(std::memcmp(later.planeRow(y), now.planeRow(y), Screen::kWidth), 0) << "step " << step << ", row " << y;
  }
}

TEST(ScreenDeferred, ShowsWhatDrawingAtOnceShowsWheneverItIsRead) {
  // Among the texts, \xe3\x81 is a three-byte character cut short, \xff\xfe can never occur in
  // UTF-8, and \x80 is a continuation byte with no lead. The last long one fills 80 columns
  // exactly: two wide characters and 76 dashes.
  const std::vector<std::string> texts = {
      "馬番", "の", "走前のデータ入力", "１．新馬・未勝利　２．500万下 　３．900万下", "12 ", "3", "? ",
      "ｶﾀｶﾅ", "A", "", " ", "   ", "\xe3\x81", "\xff\xfe", "x\x80y", std::string(79, 'w'), std::string(81, 'z'),
      "全角" + std::string(76, '-'), "出走頭数は", "★☆", "-1.5 "};
  const int colours[] = {0, 3, 7, 11, 15, 16 + 7, 8 + 4};
  // Each seed gives its own fixed sequence, so a failing run can be repeated with the same
  // standard library.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Screen later;
    Screen now;
    later.setDeferred(true);
    for (int step = 0; step < 400; ++step) {
      // One number out of a hundred chooses the operation, and the limits below are cumulative:
      // under 35 is a text, 35 to 49 a cursor move, and so on. Changing one limit also changes the
      // share of the branch after it.
      const int what = pick(0, 99);
      // Random values must be picked before this is called. A pick inside the operation would run
      // once for each screen and hand them different arguments.
      auto both = [&](auto operation) {
        operation(later);
        operation(now);
      };
      if (what < 35) {
        const std::string& text = texts[static_cast<size_t>(pick(0, static_cast<int>(texts.size()) - 1))];
        const LineEnd end = pick(0, 4) == 0 ? LineEnd::End : LineEnd::Stay;
        both([&](Screen& s) { s.printText(text, end); });
      } else if (what < 50) {
        // A quarter of the picks are forced into the last three rows, and separately a quarter
        // into the last five columns, so that texts often meet the bottom and the right edge.
        const int row = pick(0, 3) == 0 ? pick(23, 25) : pick(1, 25);
        const int col = pick(0, 3) == 0 ? pick(76, 80) : pick(1, 80);
        both([&](Screen& s) { s.moveCursor(row, col); });
      } else if (what < 58) {
        // Both ends of pick are included, so 0 to 6 covers the seven colours; a longer list needs
        // a higher bound.
        const int colour = colours[pick(0, 6)];
        both([&](Screen& s) { s.setColour(colour); });
      } else if (what < 63) {
        // The range takes in negative counts, zero, and more than two full rows of 80.
        const int count = pick(-2, 170);
        both([&](Screen& s) { s.printBlanks(count); });
      } else if (what < 67) {
        both([](Screen& s) { s.endLine(); });
      } else if (what < 70) {
        // Quarters are exact in a float: a pick of 5 gives 1.25, and the range runs from -12.5 to
        // 1250.
        const float value = static_cast<float>(pick(-50, 5000)) / 4.0f;
        both([&](Screen& s) { s.printNumber(value); });
      } else if (what < 72) {
        static const char* const templates[] = {"", "#", "##", "###", "####", "## － ##", "#.#"};
        const char* templ = templates[pick(0, 6)];
        const float value = static_cast<float>(pick(-50, 5000)) / 4.0f;
        both([&](Screen& s) { s.printFormatted(templ, value); });
      } else if (what < 74) {
        both([](Screen& s) { s.clearText(); });
      } else if (what < 76) {
        both([](Screen& s) { s.clearScreen(); });
      } else if (what < 78) {
        both([](Screen& s) { s.clearGraphics(); });
      } else if (what < 80) {
        both([](Screen& s) { s.clearPlane(); });
      } else if (what < 88) {
        // The corners are picked independently, so they may come in either order or share a row or
        // column.
        const Dot from{pick(0, 639), pick(0, 399)};
        const Dot to{pick(0, 639), pick(0, 399)};
        const int colour = pick(0, 15);
        const bool frame = pick(0, 2) == 0;
        both([&](Screen& s) { frame ? s.frameBox(from, to, colour) : s.fillBox(from, to, colour); });
      } else if (what < 90) {
        const bool visible = pick(0, 1) == 0;
        both([&](Screen& s) { s.setCursorVisible(visible); });
      } else if (what < 91) {
        both([](Screen& s) { s.settleCursor(); });
      } else if (what < 92) {
        // Drawn at once for a while, then kept for later again.
        later.setDeferred(false);
        // Drawing kept before the switch must come through it; if any were lost, a later
        // comparison would show the gap.
        later.setDeferred(true);
      } else if (what < 96) {
        // A read in between carries out what was kept; the drawing goes on.
        const int row = pick(1, 25);
        ASSERT_EQ(later.rowText(row), now.rowText(row)) << "seed " << seed << ", step " << step;
      } else {
        expectSame(later, now, step);
        // Without this check the loop would go on after a difference and report it again at later
        // steps.
        if (HasFatalFailure()) return;
      }
    }
    // Operations after the last random read would otherwise stay uncompared.
    expectSame(later, now, 400);
    if (HasFatalFailure()) return;
  }
}

TEST(ScreenDeferred, VersionsGrowWithEveryDrawingKeptForLater) {
  Screen screen;
  screen.setDeferred(true);
  std::uint64_t version = screen.version();
  std::uint64_t planeVersion = screen.planeVersion();
  screen.moveCursor(3, 4);
  screen.printText("馬番");
  // No cell or dot has been read yet, so the growth can't depend on such a read.
  EXPECT_GT(screen.version(), version);
  // Taken again so that the box alone has to raise it.
  version = screen.version();
  screen.fillBox({10, 10}, {20, 20}, 3);
  EXPECT_GT(screen.version(), version);
  EXPECT_GT(screen.planeVersion(), planeVersion);
  // Columns count from 1, so starting at column 4 leaves three blanks in front; the blanks after
  // the text are not part of the row's text.
  EXPECT_EQ(screen.rowText(3), "   馬番");
  EXPECT_EQ(screen.dot({15, 15}), 3);
}

}  // namespace
}  // namespace kelvora::console
