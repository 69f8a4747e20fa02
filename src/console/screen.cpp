#include "console/screen.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "console/number_text.h"
#include "console/text_width.h"

namespace kelvora::console {
namespace {

static_assert(std::has_unique_object_representations_v<Cell>, "cells compare as bytes");

// Slots for decoded texts (a power of two), and the longest text kept.
constexpr size_t kDecodedSlots = 64;
constexpr size_t kDecodedBytes = 4 * Screen::kCols;

// How many of the latest boxes are remembered for recognising a repeat.
constexpr size_t kRememberedBoxes = 16;

// Boxes kept for later beyond these are drawn first.
constexpr size_t kPendingBoxes = 64;

bool isPlainBlank(const Cell& c) { return c.ch == U' ' && c.colour == 7 && c.kind == CellKind::Single; }

}  // namespace

Screen::Screen()
    : cells_(static_cast<size_t>(kRows * kCols)),
      plane_(static_cast<size_t>(kWidth * kHeight), 0),
      cellPlanes_(static_cast<size_t>(kRows * kCols)),
      planeStale_(static_cast<size_t>(kRows * kCols), 0) {}

void Screen::clearScreen() {
  if (deferred_) {
    blankRowsLater(kAllRows);
  } else {
    for (int row = 1; row <= kRows; ++row) blankRow(row);
  }
  clearPlane();
  row_ = 1;
  col_ = 1;
}

void Screen::clearText() {
  if (deferred_) {
    blankRowsLater(kAllRows & ~rowBit(kRows));
  } else {
    for (int row = 1; row <= kTextRows; ++row) blankRow(row);
  }
  row_ = 1;
  col_ = 1;
}

void Screen::clearGraphics() {
  clearPlane();
  deferred_ ? blankRowsLater(rowBit(kRows)) : blankRow(kRows);
  row_ = 1;
  col_ = 1;
}

void Screen::setDeferred(bool deferred) {
  if (!deferred) {
    settleDeferredText();
    settleDeferredPlane();
  }
  deferred_ = deferred;
  mayShow_ = kAllRows;
  if (deferred && pending_.empty()) {
    pending_.resize(kRows);
    widths_.resize(kWidthSlots);
    places_.resize(kPlaceSlots);
    programText_ = ProgramText::find();
  }
}

// Only the rows that may show anything but blanks are looked at.
void Screen::blankRowsLater(std::uint32_t rows) {
  for (std::uint32_t left = rows & mayShow_; left != 0; left &= left - 1) {
    const int row = std::countr_zero(left) + 1;
    const std::uint32_t bit = rowBit(row);
    PendingRow& p = pending_[static_cast<size_t>(row - 1)];
    const bool blankAlready = (pendingRows_ & bit) != 0 ? p.blankFirst && p.prints == 0
                                                         : rowInk_[static_cast<size_t>(row - 1)].from >
                                                               rowInk_[static_cast<size_t>(row - 1)].to;
    mayShow_ &= ~bit;
    if (blankAlready) continue;
    p.blankFirst = true;
    p.prints = 0;
    p.used = 0;
    pendingRows_ |= bit;
    ++version_;
  }
}

// Each row in turn: the prints of one row touch no other row.
void Screen::applyPendingText() {
  const int row = row_;
  const int col = col_;
  const int colour = colour_;
  const std::uint32_t rows = pendingRows_;
  pendingRows_ = 0;
  for (int r = 1; r <= kRows; ++r) {
    if ((rows & rowBit(r)) == 0) continue;
    PendingRow& p = pending_[static_cast<size_t>(r - 1)];
    if (p.blankFirst) blankRow(r);
    for (size_t i = 0; i < p.prints; ++i) {
      const PendingPrint& print = p.print[i];
      row_ = r;
      col_ = print.col;
      colour_ = print.colour;
      printNow(std::string_view(print.data, print.length));
    }
    p.blankFirst = false;
    p.prints = 0;
    p.used = 0;
  }
  row_ = row;
  col_ = col;
  colour_ = colour;
}

// The program's own texts, most of what is printed, take a way with no call
// of its own; the others are copied.
bool Screen::printLater(std::string_view text) {
  if (text.empty()) return true;  // prints nothing, moves nothing
  if (!programText_.holds(text.data(), text.size())) return copyLater(text);
  const int columns = columnsAt(text);
  PendingRow* p = rowToKeep(columns);
  if (p == nullptr) return false;
  keep(*p, text.data(), text.size(), columns);
  return true;
}

bool Screen::copyLater(std::string_view text) {
  const int columns = columnsOf(text);
  PendingRow* p = rowToKeep(columns);
  if (p == nullptr || p->used + text.size() > kPendingBytes) return false;
  char* kept = p->bytes.data() + p->used;
  std::memcpy(kept, text.data(), text.size());
  p->used = static_cast<std::uint16_t>(p->used + text.size());
  keep(*p, kept, text.size(), columns);
  return true;
}

void Screen::printLastingAscii(std::string_view text, LineEnd end) {
  if (PendingRow* p = deferred_ ? rowToKeep(static_cast<int>(text.size())) : nullptr) {
    keep(*p, text.data(), text.size(), static_cast<int>(text.size()));
  } else {
    printTextNow(text);
  }
  if (end == LineEnd::End) endLine();
}

int Screen::measurePlace(KnownPlace& known, std::string_view text) {
  known.data = text.data();
  known.size = text.size();
  known.columns = textWidth(text);
  return known.columns;
}

// ASCII, as every figure is, takes a column a byte; other texts are
// remembered by where they lie, their bytes compared.
int Screen::columnsOf(std::string_view text) {
  KnownWidth& known = widths_[textSlot(text, kWidthSlots)];
  size_t ascii = 0;
  while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  if (ascii == text.size()) return static_cast<int>(text.size());
  if (text.size() > kDecodedBytes) return 0;
  if (known.data != text.data() || known.size != text.size() ||
      std::memcmp(known.bytes.data(), text.data(), text.size()) != 0) {
    known.data = text.data();
    known.size = text.size();
    std::memcpy(known.bytes.data(), text.data(), text.size());
    known.columns = textWidth(text);
  }
  return known.columns;
}

void Screen::drawBoxLater(const PlaneBox& box) {
  assert(box.x1 >= 0 && box.x2 < kWidth && box.y1 >= 0 && box.y2 < kHeight);
  if (pendingBoxes_.size() >= kPendingBoxes) applyPendingPlane();
  pendingBoxes_.push_back(box);
  ++version_;
  ++planeVersion_;
}

void Screen::applyPendingPlane() {
  deferred_ = false;
  if (planeClearPending_) {
    planeClearPending_ = false;
    clearPlane();
  }
  for (const PlaneBox& box : pendingBoxes_) drawBox(box);
  pendingBoxes_.clear();
  deferred_ = true;
}

// Only the rectangle that holds ink is looked at: clearing an empty plane
// costs nothing. A clear followed by the same boxes again (a screen drawn
// anew over its own picture) is held back while the boxes come: if all of
// them come in order, the plane is what it was and no dot is touched. The
// versions grow as the clear and the drawing would make them grow.
void Screen::clearPlane() {
  if (deferred_) {
    pendingBoxes_.clear();
    planeClearPending_ = true;
    ++version_;
    ++planeVersion_;
    return;
  }
  // Held back with nothing drawn again, the plane shows empty already.
  if (redrawing_ && redrawn_ == 0) return;
  if (redrawing_) finishClear();
  // Boxes held back repeat drawn_ and changed no dot: the clear drops them.
  heldBack_.clear();
  if (inkX1_ > inkX2_) {
    drawn_.clear();
    drawnFromEmpty_ = true;
    return;
  }
  if (drawnFromEmpty_ && knownInk()) {
    ++version_;
    ++planeVersion_;
    redrawing_ = true;
    redrawn_ = 0;
    return;
  }
  clearDots();
}

void Screen::clearDots() const {
  heldBack_.clear();
  drawn_.clear();
  drawnFromEmpty_ = true;
  if (inkX1_ > inkX2_) return;
  if (fillDots(inkX1_, inkY1_, inkX2_, inkY2_, 0)) ++version_;
  inkX1_ = kWidth;
  inkY1_ = kHeight;
  inkX2_ = -1;
  inkY2_ = -1;
}

// Looked for where a box not 0 is seen at its middle or a corner.
bool Screen::knownInk() const {
  for (const PlaneBox& box : drawn_) {
    if (box.colour == 0) continue;
    const Dot probes[] = {{(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2}, {box.x1, box.y1}, {box.x2, box.y2}};
    for (const Dot& d : probes) {
      if (plane_[static_cast<size_t>(d.y * kWidth + d.x)] != 0) return true;
    }
  }
  return false;
}

void Screen::finishClear() const {
  redrawing_ = false;
  std::vector<PlaneBox> again(drawn_.begin(), drawn_.begin() + static_cast<std::ptrdiff_t>(redrawn_));
  clearDots();
  for (const PlaneBox& box : again) applyBox(box);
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
  settleDeferredText();
  return at(row, col);
}

std::uint8_t Screen::dot(Dot d) const {
  assert(d.x >= 0 && d.x < kWidth && d.y >= 0 && d.y < kHeight);
  settleDeferredPlane();
  settlePlane();
  return plane_[static_cast<size_t>(d.y * kWidth + d.x)];
}

void Screen::printTextNow(std::string_view text) {
  settleDeferredText();
  printNow(text);
}

// Cells written at once may show anything.
void Screen::printNow(std::string_view text) {
  mayShow_ = kAllRows;
  if (!printDecoded(text)) {
    for (size_t i = printRun(text, 0); i < text.size(); i = printRun(text, i)) putChar(decodeNext(text, i));
  }
}

void Screen::printNumber(Figure value, LineEnd end) {
  const std::string_view small = smallNumberShown(value);
  if (!small.empty()) {
    if (static_cast<int>(small.size()) > kCols + 1 - col_) endLine();
    printLastingAscii(small, end);
    return;
  }
  std::string text = numberText(value);
  text += ' ';
  if (static_cast<int>(text.size()) > kCols + 1 - col_) endLine();
  printText(text, end);
}

void Screen::printFormatted(std::string_view templ, Figure value, LineEnd end) {
  if (!templ.empty() && templ.size() <= 3 && templ.find_first_not_of('#') == std::string_view::npos) {
    const std::string_view small = smallFieldText(value, templ.size());
    if (!small.empty()) {
      printLastingAscii(small, end);
      return;
    }
  }
  const Figure numbers[] = {value};
  printText(formatTemplate(templ, numbers), end);
}

void Screen::printFormatted(std::string_view templ, Figure first, Figure second, LineEnd end) {
  const Figure numbers[] = {first, second};
  printText(formatTemplate(templ, numbers), end);
}

// Blanks that fit in the row print as a text of blanks does.
void Screen::printBlanks(int count) {
  if (count < 0) return;
  static constexpr std::array<char, kCols> blanks = [] {
    std::array<char, kCols> all{};
    all.fill(' ');
    return all;
  }();
  const int n = count % kCols;
  if (n == 0) return;
  if (PendingRow* p = deferred_ ? rowToKeep(n) : nullptr) {
    keep(*p, blanks.data(), static_cast<size_t>(n), n);
    return;
  }
  settleDeferredText();
  mayShow_ = kAllRows;
  for (int i = 0; i < n; ++i) putChar(U' ');
}

void Screen::fillBox(Dot from, Dot to, int colour) {
  assert(colour >= 0 && colour <= 15);
  const PlaneBox box{false, std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                     std::max(from.y, to.y), static_cast<std::uint8_t>(colour)};
  deferred_ ? drawBoxLater(box) : drawBox(box);
}

void Screen::frameBox(Dot from, Dot to, int colour) {
  assert(colour >= 0 && colour <= 15);
  const PlaneBox box{true, std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                     std::max(from.y, to.y), static_cast<std::uint8_t>(colour)};
  deferred_ ? drawBoxLater(box) : drawBox(box);
}

// Boxes only set dots, each box the same dots to one colour, so a run of
// boxes drawn a second time right after itself changes no dot: every dot
// ends as the last box over it says, both times. The entry frame drawn
// before every question is such a run. A box that repeats the remembered
// ones is held back until the run is complete (then it is dropped) or breaks
// off (then the held-back boxes are applied after all).
void Screen::drawBox(const PlaneBox& box) {
  assert(box.x1 >= 0 && box.x2 < kWidth && box.y1 >= 0 && box.y2 < kHeight);
  if (redrawing_) {
    if (drawn_[redrawn_] == box) {
      if (++redrawn_ == drawn_.size()) {
        // The picture is whole again, as the drawing would have made it.
        redrawing_ = false;
        ++version_;
        ++planeVersion_;
      }
      return;
    }
    finishClear();
  }
  if (!heldBack_.empty()) {
    const size_t next = repeatFrom_ + heldBack_.size();
    if (drawn_[next] == box) {
      if (next + 1 == drawn_.size()) {
        heldBack_.clear();
      } else {
        heldBack_.push_back(box);
      }
      return;
    }
    applyHeldBack();
  }
  for (size_t i = drawn_.size(); i-- > 0;) {
    if (drawn_[i] != box) continue;
    if (i + 1 == drawn_.size()) return;  // the latest box once more
    repeatFrom_ = i;
    heldBack_.push_back(box);
    return;
  }
  applyBox(box);
}

void Screen::applyHeldBack() const {
  std::vector<PlaneBox> boxes;
  boxes.swap(heldBack_);
  for (const PlaneBox& box : boxes) applyBox(box);
}

void Screen::applyBox(const PlaneBox& box) const {
  bool changed;
  if (box.frame) {
    changed = fillDots(box.x1, box.y1, box.x2, box.y1, box.colour);
    changed |= fillDots(box.x1, box.y2, box.x2, box.y2, box.colour);
    changed |= fillDots(box.x1, box.y1, box.x1, box.y2, box.colour);
    changed |= fillDots(box.x2, box.y1, box.x2, box.y2, box.colour);
  } else {
    changed = fillDots(box.x1, box.y1, box.x2, box.y2, box.colour);
  }
  if (changed) ++version_;
  if (box.colour != 0) {
    inkX1_ = std::min(inkX1_, box.x1);
    inkY1_ = std::min(inkY1_, box.y1);
    inkX2_ = std::max(inkX2_, box.x2);
    inkY2_ = std::max(inkY2_, box.y2);
  }
  if (drawn_.size() == kRememberedBoxes) {
    drawn_.erase(drawn_.begin());
    drawnFromEmpty_ = false;
  }
  drawn_.push_back(box);
}

// Sets the dots of the rectangle, edges included; true when any changed.
// Rows that already hold the colour are only compared.
bool Screen::fillDots(int x1, int y1, int x2, int y2, std::uint8_t colour) const {
  std::array<std::uint8_t, kWidth> same;
  same.fill(colour);
  const auto length = static_cast<size_t>(x2 - x1 + 1);
  int firstChanged = y2 + 1;
  int lastChanged = y1 - 1;
  for (int y = y1; y <= y2; ++y) {
    std::uint8_t* const first = plane_.data() + static_cast<size_t>(y * kWidth + x1);
    if (std::memcmp(first, same.data(), length) == 0) continue;
    std::memset(first, colour, length);
    firstChanged = std::min(firstChanged, y);
    lastChanged = y;
  }
  if (firstChanged > lastChanged) return false;
  markPlaneCells(x1, firstChanged, x2, lastChanged);
  ++planeVersion_;
  return true;
}

// Marking a cell that kept its dots only costs it a count.
void Screen::markPlaneCells(int x1, int y1, int x2, int y2) const {
  for (int row = y1 / kCellHeight; row <= y2 / kCellHeight; ++row) {
    const auto from = static_cast<size_t>(row * kCols + x1 / kCellWidth);
    const auto to = static_cast<size_t>(row * kCols + x2 / kCellWidth);
    std::fill(planeStale_.begin() + static_cast<std::ptrdiff_t>(from),
              planeStale_.begin() + static_cast<std::ptrdiff_t>(to) + 1, std::uint8_t{1});
  }
}

CellPlane Screen::cellPlane(int row, int col) const {
  assert(row >= 1 && row <= kRows && col >= 1 && col <= kCols);
  settleDeferredPlane();
  settlePlane();
  const auto at = static_cast<size_t>((row - 1) * kCols + col - 1);
  if (planeStale_[at] != 0) {
    cellPlanes_[at] = countPlane(row, col);
    planeStale_[at] = 0;
  }
  return cellPlanes_[at];
}

CellPlane Screen::countPlane(int row, int col) const {
  using Counts = std::array<int, 8>;
  auto mostCounted = [](const Counts& counts) {
    return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  };
  const int x0 = (col - 1) * kCellWidth;
  const int y0 = (row - 1) * kCellHeight;
  Counts upper{};
  Counts lower{};
  for (int y = 0; y < kCellHeight; ++y) {
    Counts& counts = y < kCellHeight / 2 ? upper : lower;
    const std::uint8_t* dots = plane_.data() + static_cast<size_t>((y0 + y) * kWidth + x0);
    for (int x = 0; x < kCellWidth; ++x) ++counts[dots[x] & 7];
  }
  Counts whole{};
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = upper[i] + lower[i];
  return {mostCounted(whole), mostCounted(upper), mostCounted(lower)};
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
    // Over a one-column cell, as most text is, there is no partner to break.
    if (at(row_, col_).kind != CellKind::Single) breakPartners(row_, col_);
    setCell(row_, col_, {ch, colour, CellKind::Single});
  } else if (const Cell& here = at(row_, col_);
             here.kind != CellKind::Lead || here.ch != ch || here.colour != colour) {
    // The same character again over itself changes nothing.
    if (here.kind != CellKind::Single) breakPartners(row_, col_);
    if (at(row_, col_ + 1).kind != CellKind::Single) breakPartners(row_, col_ + 1);
    setCell(row_, col_, {ch, colour, CellKind::Lead});
    setCell(row_, col_ + 1, {ch, colour, CellKind::Trail});
  }
  col_ += width;
}

// Printing a text that fits in the row character by character writes its
// cells one after another; a two-column character it overwrites in part is
// broken only at the run's two ends (inside, every cell is written again).
// So the whole run is the decoded cells copied in, after those two breaks.
bool Screen::printDecoded(std::string_view text) {
  if (text.empty() || text.size() > kDecodedBytes || col_ > kCols) return false;
  if (decoded_.empty()) decoded_.resize(kDecodedSlots);
  const auto colour = static_cast<std::uint8_t>(colour_);
  const size_t slot = ((reinterpret_cast<std::uintptr_t>(text.data()) >> 3) ^ (text.size() * 31) ^ colour) &
                      (kDecodedSlots - 1);
  DecodedText& d = decoded_[slot];
  if (d.data != text.data() || d.colour != colour || d.bytes != text) {
    d.data = text.data();
    d.bytes.assign(text);
    d.colour = colour;
    int columns = 0;
    for (size_t i = 0; i < text.size() && columns >= 0;) {
      const char32_t ch = decodeNext(text, i);
      const int width = charWidth(ch);
      if (columns + width > kCols) {
        columns = -1;
      } else if (width == 1) {
        d.cells[static_cast<size_t>(columns++)] = {ch, colour, CellKind::Single};
      } else {
        d.cells[static_cast<size_t>(columns++)] = {ch, colour, CellKind::Lead};
        d.cells[static_cast<size_t>(columns++)] = {ch, colour, CellKind::Trail};
      }
    }
    d.columns = std::max(columns, 0);
  }
  const int first = col_;
  const int last = col_ + d.columns - 1;
  if (d.columns == 0 || last > kCols) return false;
  Cell* const line = cells_.data() + static_cast<size_t>((row_ - 1) * kCols);
  if (line[first - 1].kind == CellKind::Trail) {
    setCell(row_, first - 1, {U' ', line[first - 2].colour, CellKind::Single});
  }
  if (line[last - 1].kind == CellKind::Lead && last < kCols) {
    setCell(row_, last + 1, {U' ', line[last].colour, CellKind::Single});
  }
  const size_t bytes = static_cast<size_t>(d.columns) * sizeof(Cell);
  if (std::memcmp(line + first - 1, d.cells.data(), bytes) != 0) {
    std::memcpy(line + first - 1, d.cells.data(), bytes);
    ++version_;
    InkSpan& ink = rowInk_[static_cast<size_t>(row_ - 1)];
    ink.from = std::min(ink.from, first);
    ink.to = std::max(ink.to, last);
  }
  col_ = last + 1;
  return true;
}

// What putChar does, for the characters that need none of its turns: no
// wrap, no partner of a two-column character to break. The row, column and
// colour stay in locals while the cells are written.
size_t Screen::printRun(std::string_view text, size_t at) {
  if (col_ > kCols) return at;
  Cell* const line = cells_.data() + static_cast<size_t>((row_ - 1) * kCols);
  const auto colour = static_cast<std::uint8_t>(colour_);
  const int first = col_;
  int col = col_;
  bool changed = false;
  while (at < text.size()) {
    size_t next = at;
    const char32_t ch = decodeNext(text, next);
    Cell& here = line[col - 1];
    if (charWidth(ch) == 1) {
      if (here.kind != CellKind::Single) break;
      if (here.ch != ch || here.colour != colour) {
        here.ch = ch;
        here.colour = colour;
        changed = true;
      }
      ++col;
    } else {
      if (col == kCols) break;
      Cell& right = line[col];
      if (here.kind != CellKind::Lead || here.ch != ch || here.colour != colour) {
        if (here.kind != CellKind::Single || right.kind != CellKind::Single) break;
        here = {ch, colour, CellKind::Lead};
        right = {ch, colour, CellKind::Trail};
        changed = true;
      }
      col += 2;
    }
    at = next;
    if (col > kCols) break;
  }
  col_ = col;
  if (changed) {
    ++version_;
    InkSpan& ink = rowInk_[static_cast<size_t>(row_ - 1)];
    ink.from = std::min(ink.from, first);
    ink.to = std::max(ink.to, col - 1);
  }
  return at;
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
    if (!isPlainBlank(cell)) {
      InkSpan& ink = rowInk_[static_cast<size_t>(row - 1)];
      ink.from = std::min(ink.from, col);
      ink.to = std::max(ink.to, col);
    }
  }
}

void Screen::scrollText() {
  settleDeferredText();
  mayShow_ = kAllRows;
  std::copy(cells_.begin() + kCols, cells_.begin() + kTextRows * kCols, cells_.begin());
  std::copy(rowInk_.begin() + 1, rowInk_.begin() + kTextRows, rowInk_.begin());
  ++version_;
  blankRow(kTextRows);
}

// Compared and copied as bytes against a row of plain blanks.
void Screen::blankRow(int row) {
  static const std::array<Cell, kCols> blanks{};
  InkSpan& ink = rowInk_[static_cast<size_t>(row - 1)];
  if (ink.from > ink.to) return;
  Cell* const first = cells_.data() + static_cast<size_t>((row - 1) * kCols + ink.from - 1);
  const size_t bytes = static_cast<size_t>(ink.to - ink.from + 1) * sizeof(Cell);
  if (std::memcmp(first, blanks.data(), bytes) != 0) {
    std::memcpy(first, blanks.data(), bytes);
    ++version_;
  }
  ink = InkSpan{};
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
