#include "console/screen.h"

#include <algorithm>
#include <cassert>

#include "console/number_text.h"
#include "console/text_width.h"

namespace kelvora::console {

Screen::Screen()
    : cells_(static_cast<size_t>(kRows * kCols)),
      plane_(static_cast<size_t>(kWidth * kHeight), 0) {}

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

void Screen::clearPlane() {
  if (std::any_of(plane_.begin(), plane_.end(), [](std::uint8_t d) { return d != 0; })) {
    std::fill(plane_.begin(), plane_.end(), 0);
    ++version_;
  }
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

const Cell& Screen::cell(int row, int col) const {
  assert(row >= 1 && row <= kRows && col >= 1 && col <= kCols);
  return at(row, col);
}

std::uint8_t Screen::dot(Dot d) const {
  assert(d.x >= 0 && d.x < kWidth && d.y >= 0 && d.y < kHeight);
  return plane_[static_cast<size_t>(d.y * kWidth + d.x)];
}

void Screen::printText(std::string_view text, LineEnd end) {
  for (char32_t ch : decodeUtf8(text)) putChar(ch);
  if (end == LineEnd::End) endLine();
}

void Screen::printNumber(Figure value, LineEnd end) {
  const std::string text = numberText(value) + " ";
  if (static_cast<int>(text.size()) > kCols + 1 - col_) endLine();
  printText(text, end);
}

void Screen::printFormatted(std::string_view templ, Figure value, LineEnd end) {
  printText(formatTemplate(templ, {value}), end);
}

void Screen::printFormatted(std::string_view templ, Figure first, Figure second, LineEnd end) {
  printText(formatTemplate(templ, {first, second}), end);
}

void Screen::printBlanks(int count) {
  if (count < 0) return;
  for (int i = 0; i < count % kCols; ++i) putChar(U' ');
}

void Screen::fillBox(Dot from, Dot to, int colour) {
  assert(colour >= 0 && colour <= 15);
  const int x1 = std::min(from.x, to.x), x2 = std::max(from.x, to.x);
  const int y1 = std::min(from.y, to.y), y2 = std::max(from.y, to.y);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) setDot(x, y, static_cast<std::uint8_t>(colour));
  }
}

void Screen::frameBox(Dot from, Dot to, int colour) {
  assert(colour >= 0 && colour <= 15);
  const auto c = static_cast<std::uint8_t>(colour);
  const int x1 = std::min(from.x, to.x), x2 = std::max(from.x, to.x);
  const int y1 = std::min(from.y, to.y), y2 = std::max(from.y, to.y);
  for (int x = x1; x <= x2; ++x) {
    setDot(x, y1, c);
    setDot(x, y2, c);
  }
  for (int y = y1; y <= y2; ++y) {
    setDot(x1, y, c);
    setDot(x2, y, c);
  }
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

void Screen::wrapIfPending() {
  if (col_ > kCols) endLine();
}

// A two-column character that would start in column 80 goes to the next row
// whole; column 80 keeps what it held.
void Screen::putChar(char32_t ch) {
  wrapIfPending();
  const int width = charWidth(ch);
  if (width == 2 && col_ == kCols) endLine();
  const auto colour = static_cast<std::uint8_t>(colour_);
  if (width == 1) {
    breakPartners(row_, col_);
    setCell(row_, col_, {ch, colour, CellKind::Single});
  } else if (const Cell& here = at(row_, col_);
             here.kind != CellKind::Lead || here.ch != ch || here.colour != colour) {
    // The same character again over itself changes nothing.
    breakPartners(row_, col_);
    breakPartners(row_, col_ + 1);
    setCell(row_, col_, {ch, colour, CellKind::Lead});
    setCell(row_, col_ + 1, {ch, colour, CellKind::Trail});
  }
  col_ += width;
}

// Writing over either half of a two-column character leaves its other half
// as a blank of the same colour.
void Screen::breakPartners(int row, int col) {
  const Cell& c = at(row, col);
  if (c.kind == CellKind::Trail && col > 1) {
    setCell(row, col - 1, {U' ', at(row, col - 1).colour, CellKind::Single});
  } else if (c.kind == CellKind::Lead && col < kCols) {
    setCell(row, col + 1, {U' ', at(row, col + 1).colour, CellKind::Single});
  }
}

void Screen::setCell(int row, int col, Cell cell) {
  Cell& target = at(row, col);
  if (target.ch != cell.ch || target.colour != cell.colour || target.kind != cell.kind) {
    target = cell;
    ++version_;
  }
}

void Screen::scrollText() {
  std::copy(cells_.begin() + kCols, cells_.begin() + kTextRows * kCols, cells_.begin());
  ++version_;
  blankRow(kTextRows);
}

void Screen::blankRow(int row) {
  for (int col = 1; col <= kCols; ++col) setCell(row, col, Cell{});
}

void Screen::setDot(int x, int y, std::uint8_t colour) {
  assert(x >= 0 && x < kWidth && y >= 0 && y < kHeight);
  std::uint8_t& d = plane_[static_cast<size_t>(y * kWidth + x)];
  if (d != colour) {
    d = colour;
    ++version_;
  }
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
