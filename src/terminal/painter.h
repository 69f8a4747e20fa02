// The one writer of the terminal's contents while a run shows: it turns the
// screen model into cells the terminal can show (colours as pairs of ink
// and paper, reverse painted as black on the colour, the plane as each
// cell's paper, half blocks on the edge of a panel, two-column glyphs the C
// library counts as one written over blanks at their own position), keeps a
// record of what the terminal shows, and sends only the rows that differ;
// rows whose cells and plane did not change are not even looked at again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "terminal/glyph_fit.h"
#include "terminal/terminal_session.h"

namespace kelvora::terminal {

class Painter {
 public:
  Painter(const Capabilities& caps, AmbiguousWidths widths);

  // Sends what differs between the model and what the terminal shows.
  void paint(const console::Screen& model);
  // What the terminal shows is unknown (after a resize or a stop): the next
  // paint clears it and sends every row.
  void forget();
  // Only a message at the top left, as on a terminal too small to show the
  // model; the record is then forgotten.
  void showMessage(std::string_view text, int columns);

  // The text of the last model painted, from row 1 to its last non-blank
  // row, trailing blanks removed, encoded for the terminal.
  std::vector<std::string> shownRows() const;

  // One column of the terminal as the painter sent it.
  struct Shown {
    std::u32string text;    // what was written at this column; empty: the
                            // column belongs to the text written left of it
    std::uint8_t ink = 7;
    std::uint8_t paper = 0;
    bool blink = false;
    bool reverse = false;   // without colours: a filled cell in reverse
    bool overlay = false;   // written over blanks, at its own position
    int width = 1;          // columns the text covers
    bool operator==(const Shown&) const = default;
  };

 private:
  static constexpr int kRows = console::Screen::kRows;
  static constexpr int kCols = console::Screen::kCols;
  using Row = std::array<Shown, kCols>;

  struct Pen {
    std::uint8_t ink = 7;
    std::uint8_t paper = 0;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
  };

  void resolve(const console::CellLook* looks, const console::CellPlane* planes, Row& out) const;
  void resolveBlank(const console::CellPlane& under, size_t at, Row& out) const;
  void sendRow(int row, const Row& cells, std::string& out);
  void moveTo(int row, int col, std::string& out);
  void usePen(const Pen& pen, std::string& out);
  void resetPen(std::string& out);

  Capabilities caps_;
  AmbiguousWidths widths_;
  std::array<std::string, 8> setaf_;
  std::array<std::string, 8> setab_;
  std::array<std::string, kRows * kCols> cups_;  // filled as first used
  bool colours_ = false;
  bool halfBlocks_ = false;
  bool known_ = false;  // whether shown_ is what the terminal shows
  std::array<Row, kRows> shown_{};
  // The model's looks and plane as last painted, row by row.
  std::array<console::CellLook, kRows * kCols> lastLooks_{};
  std::array<console::CellPlane, kRows * kCols> lastPlanes_{};
  // The versions of the model's rows and of the plane under them at the
  // last paint, to skip rows that cannot have changed.
  std::array<std::uint64_t, kRows> lastRowVersions_{};
  std::array<std::uint64_t, kRows> lastPlaneVersions_{};
  console::TextPos cursor_{1, 1};
  bool cursorVisible_ = false;
  // The terminal's cursor and pen as the bytes sent so far leave them;
  // cursorKnown_ false after text whose width the terminal decides.
  int atRow_ = 0;
  int atCol_ = 0;
  bool cursorKnown_ = false;
  Pen pen_;
  bool penKnown_ = false;
};

}  // namespace kelvora::terminal
