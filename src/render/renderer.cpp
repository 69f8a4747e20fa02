/*
 * Paints a frame one text row at a time: the plane's dots are copied in, each cell's fill and
 * glyph go over them, and the cursor bar comes last. A row starts from the plane each time, so it
 * can be drawn again without traces of its old text. blinkingRows names the rows that need this
 * when the phase changes, and nextBlinkChange the moment.
 */
#include "render/renderer.h"

#include <algorithm>
#include <cassert>

namespace kelvora::render {
namespace {

using console::Screen;

void fillCell(Frame& frame, int x0, int y0, int width, int height, std::uint8_t colour) {
  for (int y = y0; y < y0 + height; ++y) {
    std::uint8_t* line = &frame.at(x0, y);
    std::fill(line, line + width, colour);
  }
}

// The glyph's dots in the ink; where it has none the cell keeps what lies
// under it (the plane, or the reverse fill).
void drawGlyph(Frame& frame, int x0, int y0, int width, const Glyph& glyph, std::uint8_t ink) {
  // The smaller width keeps a wide glyph inside a narrow cell, and a narrow glyph leaves the right
  // half of a wide cell as it is.
  const int dots = std::min(width, glyph.width);
  for (int y = 0; y < Screen::kCellHeight; ++y) {
    const std::uint16_t bits = glyph.rows[static_cast<size_t>(y)];
    if (bits == 0) continue;
    std::uint8_t* line = &frame.at(x0, y0 + y);
    for (int x = 0; x < dots; ++x) {
      if ((bits & (0x8000u >> x)) != 0) line[x] = ink;
    }
  }
}

}  // namespace

BlinkPhase blinkPhaseAt(std::chrono::nanoseconds time) {
  // Counts whole half periods, even ones shown: 700 ms gives 1, hidden, and 1200 ms gives 2,
  // shown.
  return (time / kBlinkHalfPeriod) % 2 == 0 ? BlinkPhase::Shown : BlinkPhase::Hidden;
}

std::chrono::nanoseconds nextBlinkChange(std::chrono::nanoseconds time) {
  // At 1200 ms this is (2 + 1) * 500 = 1500 ms. A time exactly on a change gives the one after it,
  // so the result lies later than the time passed in.
  return (time / kBlinkHalfPeriod + 1) * std::chrono::nanoseconds(kBlinkHalfPeriod);
}

void renderRows(Frame& frame, const Screen& screen, const Font& font, TextRows rows, RenderOptions options) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    if ((rows & textRow(row)) == 0) continue;
    const int y0 = (row - 1) * Screen::kCellHeight;
    for (int y = y0; y < y0 + Screen::kCellHeight; ++y) {
      const std::uint8_t* plane = screen.planeRow(y);
      std::copy(plane, plane + Frame::kWidth, &frame.at(0, y));
    }
    for (int col = 1; col <= Screen::kCols; ++col) {
      const console::CellLook look = screen.look(row, col);
      if (look.trail) continue;  // drawn with its lead
      // A two-column character starting in the last column would run on into the next dot line of
      // the frame.
      assert(col + look.width - 1 <= Screen::kCols);
      const int x0 = (col - 1) * Screen::kCellWidth;
      const int width = look.width * Screen::kCellWidth;
      if (look.filled) {
        fillCell(frame, x0, y0, width, Screen::kCellHeight,
                 static_cast<std::uint8_t>(screen.cell(row, col).colour & 7));
      }
      // Tested after the fill, so a filled cell keeps its background while its blinking glyph is
      // hidden.
      if (look.glyph == U' ' || (look.blink && options.phase == BlinkPhase::Hidden)) continue;
      drawGlyph(frame, x0, y0, width, font.glyph(look.glyph), look.ink);
    }
  }
  // Drawn after the cells, which would otherwise cover it, and only when its row is in the mask,
  // since other rows must stay untouched.
  const console::TextPos at = screen.cursor();
  if (options.cursor && screen.cursorVisible() && options.phase == BlinkPhase::Shown &&
      (rows & textRow(at.row)) != 0) {
    fillCell(frame, (at.col - 1) * Screen::kCellWidth,
             at.row * Screen::kCellHeight - kCursorHeight, Screen::kCellWidth, kCursorHeight,
             static_cast<std::uint8_t>(screen.colour() & 7));
  }
}

void renderInto(Frame& frame, const Screen& screen, const Font& font, RenderOptions options) {
  renderRows(frame, screen, font, kAllTextRows, options);
}

Frame renderScreen(const Screen& screen, const Font& font, RenderOptions options) {
  Frame frame;
  renderInto(frame, screen, font, options);
  return frame;
}

TextRows blinkingRows(const Screen& screen) {
  // Asks the model alone: a visible cursor counts even if the caller draws with options.cursor
  // off.
  TextRows rows = screen.cursorVisible() ? textRow(screen.cursor().row) : 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const console::Cell& c = screen.cell(row, col);
      // Both the narrow and the ideographic space are left out, having no dots to hide. A trail
      // cell is skipped because its lead is in the same row.
      if ((c.colour & 16) != 0 && c.kind != console::CellKind::Trail && c.ch != U' ' &&
          c.ch != U'\u3000') {
        rows |= textRow(row);
        break;
      }
    }
  }
  return rows;
}

}  // namespace kelvora::render
