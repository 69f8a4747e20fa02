// The screen model: 25 rows of 80 text cells over a 640x400 graphics plane,
// the cursor and the current colour. Every screen rule lives here; the front
// ends only ask what each cell shows and paint it.
#pragma once

#include <array>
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
};

// What one cell shows, resolved from its text, its colour and the plane.
struct CellLook {
  char32_t glyph = U' ';   // U' ' for a cell that shows no character
  int width = 1;           // 2 for the lead cell of a two-column character
  bool trail = false;      // right half of a two-column character: paint nothing
  std::uint8_t ink = 7;    // base colour 0-7 of the character
  std::uint8_t paper = 0;  // base colour 0-7 behind it
  bool blink = false;
  bool filled = false;     // reverse: the paper is the cell's own colour
  // The plane's majority colours of the upper and lower eight dot rows, for
  // front ends that can show half cells (only meaningful when !filled).
  std::uint8_t upperPaper = 0;
  std::uint8_t lowerPaper = 0;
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
  void settleCursor() { wrapIfPending(); }

  // Clears only the plane, as the console's end does; the text stays.
  void clearPlane();
  void setCursorVisible(bool visible);

  int colour() const { return colour_; }
  TextPos cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  const Cell& cell(int row, int col) const;
  std::uint8_t dot(Dot at) const;
  // The kWidth dots of plane row y, for renderers that copy the plane whole.
  const std::uint8_t* planeRow(int y) const { return &plane_[static_cast<size_t>(y * kWidth)]; }
  CellLook look(int row, int col) const;
  // The row as UTF-8: a two-column character once, trailing blanks removed.
  std::string rowText(int row) const;
  // Grows whenever anything visible changes, so front ends repaint only then.
  std::uint64_t version() const { return version_; }

 private:
  void putChar(char32_t ch);
  void setCell(int row, int col, Cell cell);
  void breakPartners(int row, int col);
  void wrapIfPending();
  void scrollText();
  void blankRow(int row);
  void setDot(int x, int y, std::uint8_t colour);
  std::uint8_t majority(int x0, int y0, int height) const;
  Cell& at(int row, int col) { return cells_[static_cast<size_t>((row - 1) * kCols + col - 1)]; }
  const Cell& at(int row, int col) const {
    return cells_[static_cast<size_t>((row - 1) * kCols + col - 1)];
  }

  std::vector<Cell> cells_;
  std::vector<std::uint8_t> plane_;
  int row_ = 1;
  int col_ = 1;  // 81 after the 80th column was printed: the wrap is pending
  int colour_ = 7;
  bool cursorVisible_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace kelvora::console
