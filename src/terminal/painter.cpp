#include "terminal/painter.h"

#include <algorithm>
#include <cstdio>

#include "terminal/terminfo.h"

namespace kelvora::terminal {
namespace {

using console::CellLook;
using console::CellPlane;
using console::Screen;

// The model's colour codes are 4R+2G+B, the terminal's 4B+2G+R.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Ink on its own paper shows only the paper: such a cell is a blank, whose
// ink is whatever stands out from the paper.
std::uint8_t blankInk(std::uint8_t paper) { return paper == 7 ? 0 : 7; }

}  // namespace

Painter::Painter(const Capabilities& caps, AmbiguousWidths widths)
    : caps_(caps), widths_(widths) {
  // Every cell gets an explicit ink and paper, so black stays black on a
  // terminal with a light background.
  colours_ = caps_.colours >= 8 && caps_.setaf != nullptr && caps_.setab != nullptr;
  halfBlocks_ = colours_ && widths_.halfBlock == AmbiguousWidth::Narrow;
  // The terminfo strings with parameters, made once: formatting them is
  // most of the work of a short update.
  if (colours_) {
    for (size_t colour = 0; colour < setaf_.size(); ++colour) {
      setaf_[colour] = terminfo::format(caps_.setaf, kTerminalColour[colour]);
      setab_[colour] = terminfo::format(caps_.setab, kTerminalColour[colour]);
    }
  }
}

void Painter::forget() {
  known_ = false;
  cursorKnown_ = false;
  penKnown_ = false;
}

// What each column of the row should show. A two-column character shows
// its cells' paper; where the plane differs under its two columns (it lies
// across the edge of a panel) no one glyph can show both, and each column
// is shown as a blank over its own plane.
void Painter::resolve(const CellLook* looks, const CellPlane* planes, Row& out) const {
  for (int col = 1; col <= kCols; ++col) {
    const size_t at = static_cast<size_t>(col - 1);
    const CellLook& look = looks[at];
    if (look.trail) continue;  // filled in with its lead
    const CellPlane& under = planes[at];
    if (colours_ && look.width == 2 && !look.filled && col < kCols &&
        planes[at + 1].whole != under.whole) {
      resolveBlank(under, at, out);
      resolveBlank(planes[at + 1], at + 1, out);
      ++col;
      continue;
    }
    const std::uint8_t paper = look.filled ? look.fillColour : under.whole;
    if (look.glyph == U' ' && !look.filled) {
      for (int i = 0; i < look.width && col + i <= kCols; ++i) {
        resolveBlank(planes[at + static_cast<size_t>(i)], at + static_cast<size_t>(i), out);
      }
      continue;
    }
    char32_t glyph = look.glyph;
    std::uint8_t ink = look.ink;
    std::uint8_t shownPaper = paper;
    if (colours_ && ink == shownPaper) glyph = U' ';
    const bool reverse = !colours_ && look.filled;
    if (!colours_) ink = 7, shownPaper = 0;
    const Shown blank{U" ", blankInk(shownPaper), shownPaper, false, reverse, false, 1};
    const GlyphFit fit = fitGlyph(glyph, look.width, widths_.boxDrawing);
    if (fit.way == GlyphFit::Way::Blank || glyph == U' ') {
      for (int i = 0; i < look.width && col + i <= kCols; ++i) out[at + static_cast<size_t>(i)] = blank;
      continue;
    }
    Shown lead{fit.text.empty() ? std::u32string(1, glyph)
                                : std::u32string(fit.text.begin(), fit.text.end()),
               ink,
               shownPaper,
               look.blink,
               reverse,
               fit.way == GlyphFit::Way::Overlay,
               look.width};
    out[at] = lead;
    if (look.width == 2 && col < kCols) {
      Shown rest = lead;
      rest.text.clear();
      rest.overlay = false;
      rest.width = 0;
      out[at + 1] = rest;
    }
  }
}

// One column with no character: the plane, by halves on the edge of a panel
// where the terminal can, so the thin shadow below a panel stays visible.
void Painter::resolveBlank(const CellPlane& under, size_t at, Row& out) const {
  if (halfBlocks_ && under.upper != under.lower) {
    out[at] = Shown{U"▀", under.upper, under.lower, false, false, false, 1};
    return;
  }
  const std::uint8_t paper = colours_ ? under.whole : 0;
  out[at] = Shown{U" ", blankInk(paper), paper, false, false, false, 1};
}

void Painter::moveTo(int row, int col, std::string& out) {
  if (cursorKnown_ && atRow_ == row && atCol_ == col) return;
  std::string& cup = cups_[static_cast<size_t>((row - 1) * kCols + col - 1)];
  if (cup.empty()) cup = terminfo::format(caps_.cup, row - 1, col - 1);
  out += cup;
  atRow_ = row;
  atCol_ = col;
  cursorKnown_ = true;
}

void Painter::usePen(const Pen& pen, std::string& out) {
  if (penKnown_ && pen == pen_) return;
  if (caps_.sgr0 != nullptr) out += caps_.sgr0;
  if (pen.blink && caps_.blink != nullptr) out += caps_.blink;
  if (colours_) {
    out += setaf_[pen.ink];
    out += setab_[pen.paper];
  } else if (pen.reverse && caps_.rev != nullptr) {
    out += caps_.rev;
  }
  pen_ = pen;
  penKnown_ = true;
}

void Painter::resetPen(std::string& out) {
  penKnown_ = false;
  usePen(Pen{blankInk(0), 0, false, false}, out);
}

// The columns from the first to the last that differ, widened to whole
// characters on both sides (what the terminal shows and what it is to
// show), since writing over half of a wide character wipes the other half.
void Painter::sendRow(int row, const Row& cells, std::string& out) {
  Row& shown = shown_[static_cast<size_t>(row - 1)];
  int first = 0;
  int last = kCols - 1;
  if (known_) {
    while (first < kCols && cells[static_cast<size_t>(first)] == shown[static_cast<size_t>(first)]) ++first;
    if (first == kCols) return;
    while (cells[static_cast<size_t>(last)] == shown[static_cast<size_t>(last)]) --last;
    auto continues = [&](int col) {
      return cells[static_cast<size_t>(col)].text.empty() || shown[static_cast<size_t>(col)].text.empty();
    };
    while (first > 0 && continues(first)) --first;
    while (last + 1 < kCols && continues(last + 1)) ++last;
  }
  const bool erase = caps_.ech != nullptr && (caps_.backColourErase || !colours_);
  for (int col = first; col <= last;) {
    const Shown& cell = cells[static_cast<size_t>(col)];
    if (cell.text.empty()) {
      ++col;
      continue;
    }
    const Pen pen{cell.ink, cell.paper, cell.blink, cell.reverse};
    const bool bottomRight = row == kRows && col == kCols - 1;
    if (cell.text == U" ") {
      // A run of blanks in one pen: erased where the terminal can, so they
      // are empty cells in the paper colour.
      int end = col + 1;
      while (end <= last) {
        const Shown& next = cells[static_cast<size_t>(end)];
        if (next.text != U" " || !(Pen{next.ink, next.paper, next.blink, next.reverse} == pen)) break;
        ++end;
      }
      moveTo(row, col + 1, out);
      usePen(pen, out);
      if (erase) {
        out += terminfo::format(caps_.ech, end - col);
      } else {
        const int blanks = end - col - (row == kRows && end == kCols && caps_.lastCellScrolls ? 1 : 0);
        out.append(static_cast<size_t>(blanks), ' ');
        atCol_ += blanks;
        if (atCol_ > kCols) cursorKnown_ = false;
      }
      col = end;
      continue;
    }
    if (bottomRight && caps_.lastCellScrolls) {
      ++col;
      continue;
    }
    if (cell.overlay) {
      // Blanks first, then the glyph at its own position: right whether the
      // terminal shows it one column wide or two.
      moveTo(row, col + 1, out);
      usePen(Pen{blankInk(cell.paper), cell.paper, false, cell.reverse}, out);
      if (erase) {
        out += terminfo::format(caps_.ech, cell.width);
      } else {
        out.append(static_cast<size_t>(cell.width), ' ');
      }
      cursorKnown_ = false;
      moveTo(row, col + 1, out);
      usePen(pen, out);
      out += encodeForTerminal(cell.text);
      cursorKnown_ = false;
    } else {
      moveTo(row, col + 1, out);
      usePen(pen, out);
      out += encodeForTerminal(cell.text);
      atCol_ += cell.width;
      if (atCol_ > kCols) cursorKnown_ = false;
    }
    col += std::max(cell.width, 1);
  }
  shown = cells;
}

// Only rows whose looks or plane changed since the last paint are
// resolved and compared with what the terminal shows.
void Painter::paint(const Screen& model) {
  std::string out;
  if (!known_) {
    resetPen(out);
    if (caps_.clear != nullptr) out += caps_.clear;
    cursorKnown_ = false;
  }
  std::array<CellLook, kCols> looks;
  Row cells;
  for (int row = 1; row <= kRows; ++row) {
    const auto first = static_cast<size_t>((row - 1) * kCols);
    // A row whose cells and plane did not change since the last paint shows
    // what it showed; the plane under a row is counted again only when it
    // changed.
    std::uint64_t& rowVersion = lastRowVersions_[static_cast<size_t>(row - 1)];
    std::uint64_t& planeVersion = lastPlaneVersions_[static_cast<size_t>(row - 1)];
    const bool cellsSame = known_ && model.rowVersion(row) == rowVersion;
    const bool planeSame = known_ && model.planeVersion(row) == planeVersion;
    if (cellsSame && planeSame) continue;
    rowVersion = model.rowVersion(row);
    for (int col = 1; col <= kCols; ++col) looks[static_cast<size_t>(col - 1)] = model.look(row, col);
    const auto lastPlanes = lastPlanes_.begin() + static_cast<std::ptrdiff_t>(first);
    std::array<CellPlane, kCols> planes;
    if (planeSame) {
      std::copy(lastPlanes, lastPlanes + kCols, planes.begin());
    } else {
      for (int col = 1; col <= kCols; ++col) planes[static_cast<size_t>(col - 1)] = model.cellPlane(row, col);
      planeVersion = model.planeVersion(row);
    }
    const auto lastLooks = lastLooks_.begin() + static_cast<std::ptrdiff_t>(first);
    if (known_ && std::equal(looks.begin(), looks.end(), lastLooks) &&
        std::equal(planes.begin(), planes.end(), lastPlanes)) {
      continue;
    }
    std::copy(looks.begin(), looks.end(), lastLooks);
    std::copy(planes.begin(), planes.end(), lastPlanes);
    cells.fill(Shown{});
    resolve(looks.data(), planes.data(), cells);
    sendRow(row, cells, out);
  }
  // The cursor stands at the model's cursor even while hidden.
  const console::TextPos cursor = model.cursor();
  if (!out.empty() || cursor.row != cursor_.row || cursor.col != cursor_.col) {
    moveTo(cursor.row, cursor.col, out);
  }
  if (!known_ || model.cursorVisible() != cursorVisible_) {
    const char* visibility = model.cursorVisible() ? caps_.cnorm : caps_.civis;
    if (visibility != nullptr) out += visibility;
  }
  cursor_ = cursor;
  cursorVisible_ = model.cursorVisible();
  known_ = true;
  if (!out.empty()) writeToTerminal(out);
}

void Painter::showMessage(std::string_view text, int columns) {
  std::string out;
  resetPen(out);
  if (caps_.clear != nullptr) out += caps_.clear;
  out += terminfo::format(caps_.cup, 0, 0);
  out += text.substr(0, static_cast<size_t>(std::max(columns, 1)));
  if (caps_.civis != nullptr) out += caps_.civis;
  writeToTerminal(out);
  forget();
}

std::vector<std::string> Painter::shownRows() const {
  std::vector<std::string> rows;
  for (int row = 0; row < kRows; ++row) {
    std::u32string text;
    for (int col = 0; col < kCols; ++col) {
      const console::CellLook& look = lastLooks_[static_cast<size_t>(row * kCols + col)];
      if (look.trail) continue;
      const std::wstring plain = plainText(look.glyph, look.width, widths_.boxDrawing);
      text.append(plain.begin(), plain.end());
    }
    while (!text.empty() && text.back() == U' ') text.pop_back();
    rows.push_back(encodeForTerminal(text));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace kelvora::terminal
