#include "console/screen.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "console/number_text.h"
#include "console/text_width.h"

namespace kelvora::console {
namespace {

// Puts one character's cells at column col (1-based) of a row: the one write
// of the screen's text. Writing over either half of a two-column character
// leaves its other half a blank of its own colour. True when a cell changed.
bool put(Cell* row, int col, char32_t ch, std::uint8_t colour, int width) {
  Cell* const here = row + col - 1;
  // The cells written over, as they were.
  const Cell first = here[0];
  const Cell last = here[width - 1];
  bool changed = false;
  if ((first.kind == CellKind::Trail) | (last.kind == CellKind::Lead)) {
    if (first.kind == CellKind::Trail) here[-1] = {U' ', here[-1].colour};
    if (last.kind == CellKind::Lead) here[width] = {U' ', here[width].colour};
    changed = true;
  }
  const Cell lead{ch, colour, width == 1 ? CellKind::Single : CellKind::Lead};
  here[0] = lead;
  changed |= first != lead;
  if (width == 2) {
    const Cell trail{ch, colour, CellKind::Trail};
    here[1] = trail;
    changed |= last != trail;
  }
  return changed;
}

constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == Screen::kCols);

}  // namespace

Screen::Screen() : plane_(static_cast<size_t>(kWidth * kHeight), 0) {}

void Screen::clearScreen() {
  for (int row = 1; row <= kRows; ++row) blankRow(row);
  clearPlane();
  row_ = 1;
  col_ = 1;
}

void Screen::clearText() {
  for (int row = 1; row <= kTextRows; ++row) blankRow(row);
  row_ = 1;
  col_ = 1;
}

void Screen::clearGraphics() {
  clearPlane();
  blankRow(kRows);
  row_ = 1;
  col_ = 1;
}

// Only the dots drawn since the last clear can be anything but 0.
void Screen::clearPlane() {
  if (inkX1_ > inkX2_) return;
  for (int y = inkY1_; y <= inkY2_; ++y) {
    std::memset(&plane_[static_cast<size_t>(y * kWidth + inkX1_)], 0, static_cast<size_t>(inkX2_ - inkX1_ + 1));
  }
  planeChanged(inkY1_, inkY2_);
  inkX1_ = kWidth;
  inkY1_ = kHeight;
  inkX2_ = -1;
  inkY2_ = -1;
}

void Screen::planeChanged(int y1, int y2) {
  for (int row = y1 / kCellHeight; row <= y2 / kCellHeight; ++row) ++planeVersions_[static_cast<size_t>(row)];
  ++version_;
}

void Screen::moveCursor(int row, int col) {
  assert(row >= 1 && row <= kRows && col >= 1 && col <= kCols);
  row_ = row;
  col_ = col;
  if (cursorVisible_) ++version_;
}

void Screen::setColour(int code) {
  assert(code >= 0 && code <= 31);
  colour_ = code;
}

void Screen::setCursorVisible(bool visible) {
  if (visible != cursorVisible_) ++version_;
  cursorVisible_ = visible;
}

TextPos Screen::cursor() const { return {row_, std::min(col_, kCols)}; }

std::uint8_t Screen::dot(Dot d) const {
  assert(d.x >= 0 && d.x < kWidth && d.y >= 0 && d.y < kHeight);
  return plane_[static_cast<size_t>(d.y * kWidth + d.x)];
}

// Every print comes here. A two-column character that would start in column
// 80 goes to the next row whole; column 80 keeps what it held. The cursor's
// column, the columns written on its row and whether a cell changed stay in
// locals while the text is written, and are stored at a line's end and at
// the text's end: stored at every character, each would make the next one
// wait for that store.
void Screen::printText(std::string_view text, LineEnd end) {
  const auto colour = static_cast<std::uint8_t>(colour_);
  Cell* row = &at(row_, 1);
  int col = col_;
  int first = col;
  bool changed = false;
  for (size_t at = 0; at < text.size();) {
    const char32_t ch = decodeNext(text, at);
    const int width = charWidth(ch);
    if (col + width > kCols + 1) {
      noteWritten(first, col - 1, changed);
      endLine();
      row = &this->at(row_, 1);
      col = first = 1;
      changed = false;
    }
    changed |= put(row, col, ch, colour, width);
    col += width;
  }
  noteWritten(first, col - 1, changed);
  col_ = col;
  if (end == LineEnd::End) endLine();
}

// The row's ink takes in a column more on both sides: a two-column
// character cut in two there left a blank of its own colour.
void Screen::noteWritten(int first, int last, bool changed) {
  if (!changed) return;
  Ink& ink = ink_[static_cast<size_t>(row_ - 1)];
  ink.from = std::min(ink.from, std::max(first - 1, 1));
  ink.to = std::max(ink.to, std::min(last + 1, kCols));
  ++rowVersions_[static_cast<size_t>(row_ - 1)];
  ++version_;
}

void Screen::printNumber(Figure value, LineEnd end) {
  std::string text = numberText(value);
  text += ' ';
  if (static_cast<int>(text.size()) > kCols + 1 - col_) endLine();
  printText(text, end);
}

void Screen::printFormatted(std::string_view templ, Figure value, LineEnd end) {
  const Figure numbers[] = {value};
  printText(formatTemplate(templ, numbers), end);
}

void Screen::printFormatted(std::string_view templ, Figure first, Figure second, LineEnd end) {
  const Figure numbers[] = {first, second};
  printText(formatTemplate(templ, numbers), end);
}

void Screen::printBlanks(int count) {
  if (count > 0) printText(kBlanks.substr(0, static_cast<size_t>(count % kCols)));
}

void Screen::fillBox(Dot from, Dot to, int colour) {
  assert(colour >= 0 && colour <= 15);
  fillDots(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y), colour);
}

void Screen::frameBox(Dot from, Dot to, int colour) {
  assert(colour >= 0 && colour <= 15);
  const int x1 = std::min(from.x, to.x), y1 = std::min(from.y, to.y);
  const int x2 = std::max(from.x, to.x), y2 = std::max(from.y, to.y);
  fillDots(x1, y1, x2, y1, colour);
  fillDots(x1, y2, x2, y2, colour);
  fillDots(x1, y1, x1, y2, colour);
  fillDots(x2, y1, x2, y2, colour);
}

// Sets the dots of the rectangle, edges included.
void Screen::fillDots(int x1, int y1, int x2, int y2, int colour) {
  assert(x1 >= 0 && x2 < kWidth && y1 >= 0 && y2 < kHeight);
  for (int y = y1; y <= y2; ++y) {
    std::memset(&plane_[static_cast<size_t>(y * kWidth + x1)], colour, static_cast<size_t>(x2 - x1 + 1));
  }
  inkX1_ = std::min(inkX1_, x1);
  inkY1_ = std::min(inkY1_, y1);
  inkX2_ = std::max(inkX2_, x2);
  inkY2_ = std::max(inkY2_, y2);
  planeChanged(y1, y2);
}

// The eight colours' counts of each half of the cell are packed in one
// word, a byte a colour: 64 dots at most, so no count spills into the next.
CellPlane Screen::cellPlane(int row, int col) const {
  assert(row >= 1 && row <= kRows && col >= 1 && col <= kCols);
  const int x0 = (col - 1) * kCellWidth;
  const int y0 = (row - 1) * kCellHeight;
  auto counts = [&](int from) {
    std::uint64_t packed = 0;
    for (int y = y0 + from; y < y0 + from + kCellHeight / 2; ++y) {
      const std::uint8_t* dots = planeRow(y) + x0;
      for (int x = 0; x < kCellWidth; ++x) packed += std::uint64_t{1} << (8 * (dots[x] & 7));
    }
    return packed;
  };
  // The most counted colour; a tie goes to the lower one.
  auto mostCounted = [](std::uint64_t packed) {
    auto count = [packed](int colour) { return (packed >> (8 * colour)) & 0xFF; };
    std::uint8_t best = 0;
    for (std::uint8_t colour = 1; colour < 8; ++colour) {
      if (count(colour) > count(best)) best = colour;
    }
    return best;
  };
  const std::uint64_t upper = counts(0);
  const std::uint64_t lower = counts(kCellHeight / 2);
  return {mostCounted(upper + lower), mostCounted(upper), mostCounted(lower)};
}

// Rows 1 to 23 go on to the next row; row 24 scrolls the text area; row 25
// never scrolls, so a line ended there starts over at its own column 1.
void Screen::endLine() {
  if (row_ < kTextRows) {
    ++row_;
  } else if (row_ == kTextRows) {
    scrollText();
  }
  col_ = 1;
  if (cursorVisible_) ++version_;
}

void Screen::scrollText() {
  std::copy(cells_.begin() + kCols, cells_.begin() + kTextRows * kCols, cells_.begin());
  std::copy(ink_.begin() + 1, ink_.begin() + kTextRows, ink_.begin());
  ink_[static_cast<size_t>(kTextRows - 1)] = {1, kCols};
  for (int row = 0; row < kTextRows; ++row) ++rowVersions_[static_cast<size_t>(row)];
  ++version_;
  blankRow(kTextRows);
}

// Copied from a row of blanks, as far as the row's ink goes.
void Screen::blankInk(int row) {
  static constexpr std::array<Cell, kCols> kBlankCells{};
  Ink& ink = ink_[static_cast<size_t>(row - 1)];
  std::copy(kBlankCells.begin(), kBlankCells.begin() + (ink.to - ink.from + 1), &at(row, ink.from));
  ink = Ink{};
  ++rowVersions_[static_cast<size_t>(row - 1)];
  ++version_;
}

CellLook Screen::look(int row, int col) const {
  const Cell& c = cell(row, col);
  CellLook out;
  if (c.kind == CellKind::Trail) {
    out.trail = true;
    return out;
  }
  out.glyph = c.ch;
  out.width = c.kind == CellKind::Lead ? 2 : 1;
  out.blink = (c.colour & 16) != 0;
  if ((c.colour & 8) != 0) {
    out.filled = true;
    out.fillColour = c.colour & 7;
    out.ink = 0;
  } else {
    out.ink = c.colour & 7;
  }
  return out;
}

std::string Screen::rowText(int row) const {
  std::u32string text;
  for (int col = 1; col <= kCols; ++col) {
    const Cell& c = cell(row, col);
    if (c.kind != CellKind::Trail) text.push_back(c.ch);
  }
  while (!text.empty() && text.back() == U' ') text.pop_back();
  return encodeUtf8(text);
}

}  // namespace kelvora::console
