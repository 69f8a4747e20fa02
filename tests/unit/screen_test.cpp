// The screen model: clears, line ends and scrolling, wrapping, two-column
// characters, and what each cell shows over the graphics plane.
#include "console/screen.h"

#include "console/cell_paper.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::console {
namespace {

constexpr int kCyan = 11;

void printAt(Screen& screen, int row, int col, std::string_view text, int colour = 7) {
  screen.setColour(colour);
  screen.moveCursor(row, col);
  screen.printText(text);
}

// One character per column: the colour code of each cell as a hex digit.
std::string colourMask(const Screen& screen, int row, int cols) {
  std::string mask;
  for (int col = 1; col <= cols; ++col) mask.push_back("0123456789abcdef"[screen.cell(row, col).colour & 15]);
  return mask;
}

// One character per column: '.' a single cell, 'L' and 'T' the two halves
// of a two-column character.
std::string kindMask(const Screen& screen, int row, int cols) {
  std::string mask;
  for (int col = 1; col <= cols; ++col) {
    const CellKind kind = screen.cell(row, col).kind;
    mask.push_back(kind == CellKind::Lead ? 'L' : kind == CellKind::Trail ? 'T' : '.');
  }
  return mask;
}

// (row, column), comparable in one expectation.
using Pos = std::pair<int, int>;
Pos cursorOf(const Screen& screen) { return {screen.cursor().row, screen.cursor().col}; }

TEST(ScreenClear, EachClearTouchesItsOwnLayers) {
  struct Case {
    const char* name;
    void (Screen::*clear)();
    bool textBlanked;
    bool bottomBlanked;
    bool planeCleared;
  };
  const Case cases[] = {
      {"clearScreen", &Screen::clearScreen, true, true, true},
      {"clearText", &Screen::clearText, true, false, false},
      {"clearGraphics", &Screen::clearGraphics, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    printAt(screen, 1, 1, "top");
    printAt(screen, 24, 1, "last text row");
    printAt(screen, 25, 1, "banner", kCyan);
    screen.fillBox({0, 0}, {639, 399}, kCyan);
    screen.setColour(4);
    screen.moveCursor(12, 40);

    (screen.*c.clear)();

    EXPECT_EQ(screen.rowText(1), c.textBlanked ? "" : "top");
    EXPECT_EQ(screen.rowText(24), c.textBlanked ? "" : "last text row");
    EXPECT_EQ(screen.rowText(25), c.bottomBlanked ? "" : "banner");
    EXPECT_EQ(screen.dot({639, 399}), c.planeCleared ? 0 : kCyan);
    EXPECT_EQ(screen.dot({0, 0}), c.planeCleared ? 0 : kCyan);
    EXPECT_EQ(cursorOf(screen), Pos(1, 1));
    EXPECT_EQ(screen.colour(), 4);
    if (c.bottomBlanked) {
      // A blanked cell is a plain white blank, so it shows the plane.
      EXPECT_EQ(screen.cell(25, 1).colour, 7);
      EXPECT_FALSE(screen.look(25, 1).filled);
    }
  }
}

TEST(ScreenLineEnd, RowsOneTo23MoveDownAndRow25StaysPut) {
  Screen screen;
  for (int row = 1; row <= 23; ++row) {
    screen.moveCursor(row, 7);
    screen.printText(std::to_string(row), LineEnd::End);
    EXPECT_EQ(cursorOf(screen), Pos(row + 1, 1));
  }
  printAt(screen, 25, 1, "banner", kCyan);
  screen.printText("", LineEnd::End);
  EXPECT_EQ(cursorOf(screen), Pos(25, 1));
  EXPECT_EQ(screen.rowText(1), "      1");  // nothing scrolled
  EXPECT_EQ(screen.rowText(25), "banner");
}

TEST(ScreenLineEnd, Row24ScrollsTheTextAreaButNotRow25OrThePlane) {
  Screen screen;
  for (int row = 1; row <= 24; ++row) printAt(screen, row, 1, "row " + std::to_string(row), row % 8);
  printAt(screen, 25, 1, "banner", kCyan);
  screen.fillBox({0, 0}, {7, 15}, 7);

  screen.moveCursor(24, 7);
  screen.printText("!", LineEnd::End);

  EXPECT_EQ(cursorOf(screen), Pos(24, 1));
  EXPECT_EQ(screen.rowText(1), "row 2");
  EXPECT_EQ(screen.rowText(23), "row 24!");
  EXPECT_EQ(screen.cell(23, 1).colour, 24 % 8);  // cells move with their colours
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.rowText(25), "banner");
  EXPECT_EQ(screen.dot({0, 0}), 7);
}

TEST(ScreenWrap, The80thColumnLeavesTheWrapPendingUntilTheNextCharacter) {
  Screen screen;
  printAt(screen, 2, 1, std::string(80, 'a'));
  EXPECT_EQ(cursorOf(screen), Pos(2, 80));
  EXPECT_EQ(screen.rowText(3), "");
  screen.printText("b");
  EXPECT_EQ(screen.rowText(3), "b");
  EXPECT_EQ(cursorOf(screen), Pos(3, 2));

  // A line end after the 80th column moves down one row, not two.
  printAt(screen, 5, 1, std::string(80, 'c'));
  screen.printText("", LineEnd::End);
  EXPECT_EQ(cursorOf(screen), Pos(6, 1));

  // On row 24 the wrap scrolls like a line end.
  printAt(screen, 24, 1, std::string(81, 'd'));
  EXPECT_EQ(screen.rowText(23), std::string(80, 'd'));
  EXPECT_EQ(screen.rowText(24), "d");
  EXPECT_EQ(screen.rowText(2), "b");  // one scroll moved row 3 up
}

TEST(ScreenWrap, TwoColumnCharacterAtColumn80GoesToTheNextRowWhole) {
  Screen screen;
  printAt(screen, 3, 80, "Z");
  printAt(screen, 3, 80, "漢");
  EXPECT_EQ(screen.cell(3, 80).ch, U'Z');
  EXPECT_EQ(screen.cell(3, 80).kind, CellKind::Single);
  EXPECT_EQ(screen.rowText(4), "漢");
  EXPECT_EQ(kindMask(screen, 4, 3), "LT.");
  EXPECT_EQ(cursorOf(screen), Pos(4, 3));

  // At column 79 it still fits.
  printAt(screen, 6, 79, "字");
  EXPECT_EQ(screen.cell(6, 79).kind, CellKind::Lead);
  EXPECT_EQ(screen.rowText(7), "");
}

TEST(ScreenPrintNumber, EndsTheLineFirstWhenItsTextDoesNotFit) {
  struct Case {
    int startCol;
    std::string rowFive;
    std::string rowSix;
  };
  // " 123 " is five columns wide.
  const Case cases[] = {
      {76, std::string(75, ' ') + " 123", ""},  // columns 76 to 80: fits exactly
      {77, "", " 123"},
      {80, "", " 123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startCol);
    Screen screen;
    screen.moveCursor(5, c.startCol);
    screen.printNumber(123);
    EXPECT_EQ(screen.rowText(5), c.rowFive);
    EXPECT_EQ(screen.rowText(6), c.rowSix);
  }

  // After a full row the pending wrap is the one line end.
  Screen screen;
  printAt(screen, 5, 1, std::string(80, 'a'));
  screen.printNumber(-3, LineEnd::End);
  EXPECT_EQ(screen.rowText(6), "-3");
  EXPECT_EQ(cursorOf(screen), Pos(7, 1));
}

TEST(ScreenPrintNumber, ItemsOnOneRowReadWithTheirBlanks) {
  Screen screen;
  screen.printText("馬番");
  screen.printNumber(3);
  screen.printText("の");
  screen.printNumber(1);
  screen.printText("走前のデータ入力", LineEnd::End);
  EXPECT_EQ(screen.rowText(1), "馬番 3 の 1 走前のデータ入力");
  EXPECT_EQ(cursorOf(screen), Pos(2, 1));
}

TEST(ScreenPrintBlanks, CountIsTakenModulo80AndNegativePrintsNone) {
  struct Case {
    int count;
    const char* text;
    int col;
  };
  const Case cases[] = {
      {0, "xxxxxxxxxx", 1}, {5, "     xxxxx", 6}, {80, "xxxxxxxxxx", 1},
      {85, "     xxxxx", 6}, {-3, "xxxxxxxxxx", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Screen screen;
    printAt(screen, 1, 1, "xxxxxxxxxx");
    screen.moveCursor(1, 1);
    screen.printBlanks(c.count);
    EXPECT_EQ(screen.rowText(1), c.text);
    EXPECT_EQ(cursorOf(screen), Pos(1, c.col));
  }
}

// Writing over either half of a two-column character leaves the other half
// a blank in that character's colour.
TEST(ScreenTwoColumn, BrokenHalvesBecomeBlanksOfTheirOwnColour) {
  struct Print {
    int col;
    int colour;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Print> prints;
    const char* text;
    const char* colours;
    const char* kinds;
  };
  const Case cases[] = {
      {"right half", {{1, 4, "漢"}, {2, 2, "a"}}, " a", "42", ".."},
      {"left half", {{1, 4, "漢"}, {1, 2, "b"}}, "b", "24", ".."},
      {"same place", {{1, 4, "漢"}, {1, 2, "日"}}, "日", "22", "LT"},
      {"over two halves", {{1, 4, "漢字"}, {2, 2, "日"}}, " 日", "4224", ".LT."},
      {"right half on a lead", {{3, 4, "漢字"}, {2, 2, "日"}}, " 日 字", "722444", ".LT.LT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    for (const Print& p : c.prints) printAt(screen, 1, p.col, p.text, p.colour);
    const int cols = static_cast<int>(std::string_view(c.kinds).size());
    EXPECT_EQ(screen.rowText(1), c.text);
    EXPECT_EQ(colourMask(screen, 1, cols), c.colours);
    EXPECT_EQ(kindMask(screen, 1, cols), c.kinds);
  }
}

TEST(ScreenRowText, TwoColumnCharacterOnceIdeographicSpaceKept) {
  Screen screen;
  printAt(screen, 1, 1, "　ab漢　  ");
  EXPECT_EQ(screen.rowText(1), "　ab漢　");
  printAt(screen, 2, 3, "x  ");
  EXPECT_EQ(screen.rowText(2), "  x");
}

TEST(ScreenLook, BlankCellsShowThePlaneAndReverseCellsAreFilled) {
  Screen screen;
  // The panel behind rows 5 to 10, columns 21 to 60.
  screen.fillBox({160, 64}, {479, 159}, kCyan);
  screen.frameBox({160, 64}, {479, 159}, 0);

  CellLook blank = screen.look(6, 30);
  EXPECT_EQ(blank.glyph, U' ');
  EXPECT_FALSE(blank.filled);
  EXPECT_EQ(cellPaper(screen, 6, 30).paper, 3);  // code 11 shows as cyan
  EXPECT_EQ(cellPaper(screen, 5, 21).paper, 3);  // the outline is a minority of the cell
  EXPECT_EQ(cellPaper(screen, 6, 10).paper, 0);

  // Black text on the panel reads black on cyan; left of it, black on black.
  printAt(screen, 6, 30, "入力", 0);
  printAt(screen, 6, 5, "入力", 0);
  const CellLook onPanel = screen.look(6, 30);
  EXPECT_EQ(onPanel.glyph, U'入');
  EXPECT_EQ(onPanel.width, 2);
  EXPECT_EQ(onPanel.ink, 0);
  EXPECT_EQ(cellPaper(screen, 6, 30).paper, 3);
  EXPECT_TRUE(screen.look(6, 31).trail);
  const CellLook offPanel = screen.look(6, 5);
  EXPECT_EQ(offPanel.ink, 0);
  EXPECT_EQ(cellPaper(screen, 6, 5).paper, 0);

  // Reverse: the cell takes its base colour, the character is black, and a
  // reverse blank is filled too (the banner's blanks).
  printAt(screen, 25, 1, "A ", kCyan);
  for (int col : {1, 2}) {
    const CellLook reverse = screen.look(25, col);
    EXPECT_TRUE(reverse.filled);
    EXPECT_EQ(reverse.fillColour, 3);
    EXPECT_EQ(cellPaper(screen, 25, col).paper, 3);
    EXPECT_EQ(reverse.ink, 0);
  }

  printAt(screen, 12, 1, "!", 22);
  const CellLook blinking = screen.look(12, 1);
  EXPECT_TRUE(blinking.blink);
  EXPECT_FALSE(blinking.filled);
  EXPECT_EQ(blinking.ink, 6);
  EXPECT_FALSE(screen.look(12, 2).blink);
}

TEST(ScreenLook, PaperIsTheColourOfMostDotsOfTheCell) {
  struct Case {
    int cyanDotRows;  // from the top of the cell, of 16
    int paper;
    int upperPaper;
    int lowerPaper;
  };
  const Case cases[] = {{16, 3, 3, 3}, {9, 3, 3, 0}, {6, 0, 3, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cyanDotRows);
    Screen screen;
    // The cell at row 2, column 3 covers x 16 to 23, y 16 to 31.
    if (c.cyanDotRows > 0) screen.fillBox({16, 16}, {23, 16 + c.cyanDotRows - 1}, kCyan);
    const CellPaper paper = cellPaper(screen, 2, 3);
    EXPECT_EQ(paper.paper, c.paper);
    EXPECT_EQ(paper.upper, c.upperPaper);
    EXPECT_EQ(paper.lower, c.lowerPaper);
  }
}

TEST(ScreenPlane, BoxesIncludeTheirEdges) {
  Screen screen;
  screen.fillBox({10, 20}, {13, 22}, 7);
  EXPECT_EQ(screen.dot({10, 20}), 7);
  EXPECT_EQ(screen.dot({13, 22}), 7);
  EXPECT_EQ(screen.dot({14, 22}), 0);
  EXPECT_EQ(screen.dot({13, 23}), 0);

  screen.frameBox({30, 40}, {35, 44}, kCyan);
  for (Dot d : {Dot{30, 40}, Dot{35, 40}, Dot{30, 44}, Dot{35, 44}, Dot{32, 40}, Dot{30, 42}, Dot{35, 43}}) {
    EXPECT_EQ(screen.dot(d), kCyan) << d.x << "," << d.y;
  }
  EXPECT_EQ(screen.dot({32, 42}), 0);  // the inside stays
}

// Front ends repaint only when the version grows, so every visible change
// must make it grow.
TEST(ScreenVersion, GrowsWithEveryVisibleChange) {
  using Step = void (*)(Screen&);
  struct Case {
    const char* name;
    Step prepare;
    Step change;
  };
  const Step nothing = [](Screen&) {};
  const Case cases[] = {
      {"text", nothing, [](Screen& s) { s.printText("a"); }},
      {"blank over text", nothing, [](Screen& s) { s.moveCursor(1, 1); s.printBlanks(1); }},
      {"colour of a cell", nothing, [](Screen& s) { s.moveCursor(1, 1); s.setColour(4); s.printText("x"); }},
      {"dot", nothing, [](Screen& s) { s.fillBox({5, 5}, {5, 5}, 7); }},
      {"clearText", nothing, [](Screen& s) { s.clearText(); }},
      {"clearGraphics", nothing, [](Screen& s) { s.clearGraphics(); }},
      {"scroll", nothing, [](Screen& s) { s.moveCursor(24, 1); s.endLine(); }},
      {"cursor shown", nothing, [](Screen& s) { s.setCursorVisible(true); }},
      {"shown cursor moved", [](Screen& s) { s.setCursorVisible(true); },
       [](Screen& s) { s.moveCursor(3, 3); }},
      {"shown cursor at a line end", [](Screen& s) { s.setCursorVisible(true); },
       [](Screen& s) { s.endLine(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    printAt(screen, 1, 1, "x");
    screen.fillBox({0, 0}, {3, 3}, kCyan);
    c.prepare(screen);
    const std::uint64_t before = screen.version();
    c.change(screen);
    EXPECT_GT(screen.version(), before);
  }
}

}  // namespace
}  // namespace kelvora::console

namespace kelvora::console {
namespace {

// The title prints its prompt again and again while it waits: the same text
// over itself must not count as a change, or every wait repaints.
// A front end looks again only at the rows whose versions grew: they grow
// for the rows that changed, and for no other.
TEST(ScreenVersion, RowVersionsGrowForTheRowsThatChanged) {
  using Step = void (*)(Screen&);
  struct Case {
    const char* name;
    Step change;
    std::vector<int> textRows, planeRows;
  };
  const Case cases[] = {
      {"text on row 3", [](Screen& s) { printAt(s, 3, 5, "abc"); }, {3}, {}},
      {"the same text again", [](Screen& s) { printAt(s, 2, 1, "x"); }, {}, {}},
      {"half of a two-column character", [](Screen& s) { printAt(s, 4, 11, "y"); }, {4}, {}},
      {"a text that wraps", [](Screen& s) { printAt(s, 6, 79, "abcd"); }, {6, 7}, {}},
      {"a box over rows 2 and 3", [](Screen& s) { s.fillBox({0, 20}, {10, 40}, 7); }, {}, {2, 3}},
      {"clearText", [](Screen& s) { s.clearText(); }, {2, 4}, {}},
      {"clearGraphics", [](Screen& s) { s.clearGraphics(); }, {}, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    printAt(screen, 2, 1, "x");
    printAt(screen, 4, 10, "あ");
    screen.fillBox({0, 150}, {0, 150}, 3);
    std::array<std::uint64_t, Screen::kRows + 1> text{}, plane{};
    for (int row = 1; row <= Screen::kRows; ++row) {
      text[static_cast<size_t>(row)] = screen.rowVersion(row);
      plane[static_cast<size_t>(row)] = screen.planeVersion(row);
    }
    c.change(screen);
    std::vector<int> textGrew, planeGrew;
    for (int row = 1; row <= Screen::kRows; ++row) {
      if (screen.rowVersion(row) != text[static_cast<size_t>(row)]) textGrew.push_back(row);
      if (screen.planeVersion(row) != plane[static_cast<size_t>(row)]) planeGrew.push_back(row);
    }
    EXPECT_EQ(textGrew, c.textRows);
    EXPECT_EQ(planeGrew, c.planeRows);
  }
}

TEST(ScreenVersion, SameTextOverItselfChangesNothing) {
  Screen screen;
  screen.setColour(22);
  screen.moveCursor(23, 29);
  screen.printText("Ｈｉｔ　Ａｎｙ　Ｋｅｙ a");
  const std::uint64_t before = screen.version();
  screen.moveCursor(23, 29);
  screen.printText("Ｈｉｔ　Ａｎｙ　Ｋｅｙ a");
  EXPECT_EQ(screen.version(), before);
}

}  // namespace
}  // namespace kelvora::console
