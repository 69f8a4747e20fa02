// The screen model: 25 rows of 80 text cells over a 640x400 graphics plane,
// the cursor and the current colour. Every screen rule lives here; the front
// ends only read the cells, the plane and the cursor and paint them.
//
// Every print goes through printText and its put(), the one function that
// writes a character's cells, with the one rule for two-column characters:
// writing over either half of one leaves its other half a blank of its own
// colour.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/figure.h"

namespace kelvora::console {

struct TextPos {
  int row;  // 1 to 25
  int col;  // 1 to 80
};

struct Dot {
  int x;  // 0 to 639
  int y;  // 0 to 399
};

enum class LineEnd { Stay, End };

// A two-column character occupies a Lead cell and the Trail cell right of it.
enum class CellKind : std::uint8_t { Single, Lead, Trail };

struct Cell {
  char32_t ch = U' ';
  std::uint8_t colour = 7;
  CellKind kind = CellKind::Single;
  bool operator==(const Cell&) const = default;
};

// What one cell shows, resolved from its text and its colour: a character
// in its ink, and either the cell filled with one colour (reverse) or the
// plane showing wherever the character has no dot. Front ends that paint a
// whole cell in one paper colour get it from cellPaper (console/cell_paper.h).
struct CellLook {
  char32_t glyph = U' ';   // U' ' for a cell that shows no character
  int width = 1;           // 2 for the lead cell of a two-column character
  bool trail = false;      // right half of a two-column character: paint nothing
  std::uint8_t ink = 7;    // base colour 0-7 of the character
  bool blink = false;
  bool filled = false;     // reverse: the cell is filled with fillColour
  std::uint8_t fillColour = 0;  // base colour 0-7, for a filled cell
  bool operator==(const CellLook&) const = default;
};

// The plane under one text cell by majority colour, colours counted as an
// eight-colour display shows them (a code above 7 by its low three bits), a
// tie going to the lower colour: of all its 8x16 dots, and of its upper and
// lower eight dot rows.
struct CellPlane {
  std::uint8_t whole = 0;
  std::uint8_t upper = 0;
  std::uint8_t lower = 0;
  bool operator==(const CellPlane&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kTextRows = 24;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 400;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;

  Screen();

  void clearScreen();
  void clearText();
  void clearGraphics();
  void moveCursor(int row, int col);
  void setColour(int code);
  void printText(std::string_view text, LineEnd end = LineEnd::Stay);
  void printNumber(Figure value, LineEnd end = LineEnd::Stay);
  void printFormatted(std::string_view templ, Figure value, LineEnd end = LineEnd::Stay);
  void printFormatted(std::string_view templ, Figure first, Figure second,
                      LineEnd end = LineEnd::Stay);
  void printBlanks(int count);
  void fillBox(Dot from, Dot to, int colour);
  void frameBox(Dot from, Dot to, int colour);
  void endLine();
  // Carries out a wrap that the 80th column left pending, so the cursor
  // stands where the next character will go.
  void settleCursor() {
    if (col_ > kCols) endLine();
  }

  // Clears only the plane, as the console's end does; the text stays.
  void clearPlane();
  void setCursorVisible(bool visible);

  int colour() const { return colour_; }
  TextPos cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  const Cell& cell(int row, int col) const {
    assert(row >= 1 && row <= kRows && col >= 1 && col <= kCols);
    return at(row, col);
  }
  std::uint8_t dot(Dot at) const;
  // The kWidth dots of plane row y, for renderers that copy the plane whole.
  const std::uint8_t* planeRow(int y) const { return &plane_[static_cast<size_t>(y * kWidth)]; }
  CellLook look(int row, int col) const;
  CellPlane cellPlane(int row, int col) const;
  // The row as UTF-8: a two-column character once, trailing blanks removed.
  std::string rowText(int row) const;
  // Grows whenever anything visible changes, so front ends repaint only then.
  std::uint64_t version() const { return version_; }
  // Grow whenever a cell of the row changes, and whenever the plane under
  // the row is drawn on or cleared: a front end looks again only at rows
  // whose versions grew.
  std::uint64_t rowVersion(int row) const { return rowVersions_[static_cast<size_t>(row - 1)]; }
  std::uint64_t planeVersion(int row) const { return planeVersions_[static_cast<size_t>(row - 1)]; }

 private:
  // The columns from first to last of the cursor's row were written: with a
  // cell changed, they widen its ink and the version grows.
  void noteWritten(int first, int last, bool changed);
  void scrollText();
  // A row holding nothing but plain blanks is left as it is.
  void blankRow(int row) {
    const Ink& ink = ink_[static_cast<size_t>(row - 1)];
    if (ink.from <= ink.to) blankInk(row);
  }
  void blankInk(int row);
  void fillDots(int x1, int y1, int x2, int y2, int colour);
  // The plane under the text rows that hold dot rows y1 to y2 changed.
  void planeChanged(int y1, int y2);
  Cell& at(int row, int col) { return cells_[static_cast<size_t>((row - 1) * kCols + col - 1)]; }
  const Cell& at(int row, int col) const {
    return cells_[static_cast<size_t>((row - 1) * kCols + col - 1)];
  }

  std::array<Cell, kRows * kCols> cells_{};
  // Per row, the columns written since it was last blanked (none: from >
  // to); a clear blanks only those.
  struct Ink {
    int from = kCols + 1;
    int to = 0;
  };
  std::array<Ink, kRows> ink_{};
  std::vector<std::uint8_t> plane_;
  // The smallest rectangle holding every dot drawn since the plane was last
  // cleared (empty: inkX1_ > inkX2_), so a clear touches only those dots.
  int inkX1_ = kWidth, inkY1_ = kHeight, inkX2_ = -1, inkY2_ = -1;
  int row_ = 1;
  int col_ = 1;  // 81 after the 80th column was printed: the wrap is pending
  int colour_ = 7;
  bool cursorVisible_ = false;
  std::uint64_t version_ = 0;
  std::array<std::uint64_t, kRows> rowVersions_{};
  std::array<std::uint64_t, kRows> planeVersions_{};
};

}  // namespace kelvora::console
