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
#include "console/program_text.h"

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
  // Fills what would be padding, so that runs of cells compare as bytes.
  std::uint16_t spare = 0;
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
  void printText(std::string_view text, LineEnd end = LineEnd::Stay) {
    if (!deferred_ || !printLater(text)) printTextNow(text);
    if (end == LineEnd::End) endLine();
  }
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

  // A screen that nobody looks at while it is drawn (the headless mode reads
  // it only at the end) keeps the texts printed and the boxes drawn as a list
  // per row and for the plane, and carries them out when it is read: a clear
  // then drops what it clears without drawing it. Every reader sees the same
  // cells and dots either way; only version() and planeVersion() grow then at
  // every drawing, whether it changed anything or not.
  void setDeferred(bool deferred);

  int colour() const { return colour_; }
  TextPos cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  const Cell& cell(int row, int col) const;
  std::uint8_t dot(Dot at) const;
  // The kWidth dots of plane row y, for renderers that copy the plane whole.
  const std::uint8_t* planeRow(int y) const {
    settleDeferredPlane();
    settlePlane();
    return &plane_[static_cast<size_t>(y * kWidth)];
  }
  CellLook look(int row, int col) const;
  // Kept per cell and counted again only where a drawing changed dots.
  CellPlane cellPlane(int row, int col) const;
  // Grows whenever a dot of the plane changes.
  std::uint64_t planeVersion() const {
    if (deferred_) return planeVersion_;
    settleVersions();
    return planeVersion_;
  }
  // The row as UTF-8: a two-column character once, trailing blanks removed.
  std::string rowText(int row) const;
  // Grows whenever anything visible changes, so front ends repaint only then.
  std::uint64_t version() const {
    if (deferred_) return version_;
    settleVersions();
    return version_;
  }

 private:
  // What printText does to the cells, at once.
  void printNow(std::string_view text);
  // The same after what was kept for later.
  void printTextNow(std::string_view text);
  // Keeps a text that fits in the row for later; false when it is printed
  // now (it does not fit, or its width is not known cheaply).
  bool printLater(std::string_view text);
  // printLater of a text that is not the program's own: its bytes kept.
  bool copyLater(std::string_view text);
  // A text that lies where it is for the whole run and takes a column a
  // byte (the tables of small numbers): kept for later by where it lies.
  void printLastingAscii(std::string_view text, LineEnd end);
  // The columns of a text that is not the program's own, from a short
  // memory of texts printed lately.
  int columnsOf(std::string_view text);
  // The program's own texts: the place tells what they are, no bytes kept.
  struct KnownPlace {
    const char* data = nullptr;
    size_t size = 0;
    int columns = 0;
  };
  // Of a text of the program's own, which lies in its read-only memory, so
  // that where it lies tells what it is.
  int columnsAt(std::string_view text) {
    KnownPlace& known = places_[textSlot(text, kPlaceSlots)];
    if (known.data == text.data() && known.size == text.size()) return known.columns;
    return measurePlace(known, text);
  }
  int measurePlace(KnownPlace& known, std::string_view text);
  static constexpr std::uint32_t kAllRows = (1u << kRows) - 1;
  static constexpr std::uint32_t rowBit(int row) { return 1u << (row - 1); }
  void blankRowsLater(std::uint32_t rows);
  // Carry out what was kept for later. Called by readers, which are const:
  // only a screen drawn on (never a const object) has anything kept.
  void settleDeferredText() const {
    if (pendingRows_ != 0) const_cast<Screen*>(this)->applyPendingText();
  }
  void settleDeferredPlane() const {
    if (planeClearPending_ || !pendingBoxes_.empty()) const_cast<Screen*>(this)->applyPendingPlane();
  }
  void applyPendingText();
  void applyPendingPlane();
  void putChar(char32_t ch);
  // Prints from text[at] on as long as the characters fit in the row and
  // break no two-column character; returns where it stopped.
  size_t printRun(std::string_view text, size_t at);
  // Prints the whole text from a recently printed copy of its cells when it
  // fits in the row; false when it is left to the character-wise path.
  bool printDecoded(std::string_view text);
  void setCell(int row, int col, Cell cell);
  void breakPartners(int row, int col);
  void wrapIfPending();
  void scrollText();
  void blankRow(int row);
  // A box drawn on the plane. The latest ones are remembered, so that a
  // drawing made again over itself is recognised and costs nothing.
  struct PlaneBox {
    bool frame;
    int x1, y1, x2, y2;
    std::uint8_t colour;
    bool operator==(const PlaneBox&) const = default;
  };
  void drawBox(const PlaneBox& box);
  void drawBoxLater(const PlaneBox& box);
  // Applies the boxes held back as a possible repeat; every reader of the
  // plane calls it first, so what they see is the plane with all boxes.
  void settlePlane() const {
    if (redrawing_) finishClear();
    if (!heldBack_.empty()) applyHeldBack();
  }
  // A clear held back with nothing drawn again yet has counted in the
  // versions already: they are read without carrying it out.
  void settleVersions() const {
    if (redrawing_ && redrawn_ > 0) finishClear();
    if (!heldBack_.empty()) applyHeldBack();
  }
  void applyHeldBack() const;
  // Clears the plane for real, then applies the boxes drawn again so far.
  void finishClear() const;
  void clearDots() const;
  // A dot of the plane not 0 that the boxes drawn since it was empty leave.
  bool knownInk() const;
  void applyBox(const PlaneBox& box) const;
  bool fillDots(int x1, int y1, int x2, int y2, std::uint8_t colour) const;
  // The cells over the dots x1..x2 of dot rows y1..y2 are to be counted again.
  void markPlaneCells(int x1, int y1, int x2, int y2) const;
  CellPlane countPlane(int row, int col) const;
  Cell& at(int row, int col) { return cells_[static_cast<size_t>((row - 1) * kCols + col - 1)]; }
  const Cell& at(int row, int col) const {
    return cells_[static_cast<size_t>((row - 1) * kCols + col - 1)];
  }

  std::vector<Cell> cells_;
  // The columns of a row that may hold anything but plain blanks; a clear
  // blanks only those. Empty (from > to) for a row of plain blanks.
  struct InkSpan {
    int from = kCols + 1;
    int to = 0;
  };
  std::array<InkSpan, kRows> rowInk_{};
  // Texts printed lately, decoded into cells of one colour and looked up by
  // where the text lies; the bytes are compared before a copy is used.
  struct DecodedText {
    const char* data = nullptr;
    std::string bytes;
    std::uint8_t colour = 0;
    int columns = 0;  // 0: wider than a row, left to the character-wise path
    std::array<Cell, kCols> cells;
  };
  std::vector<DecodedText> decoded_;
  // The plane and its bookkeeping change on reads too (settlePlane), hence
  // mutable; what a reader sees never depends on when the boxes were applied.
  mutable std::vector<std::uint8_t> plane_;
  // The latest boxes applied, oldest first, since the plane was last cleared.
  mutable std::vector<PlaneBox> drawn_;
  // Boxes repeating drawn_ from repeatFrom_ on, not applied yet: drawing the
  // same boxes again in the same order leaves the plane as it is.
  mutable std::vector<PlaneBox> heldBack_;
  mutable size_t repeatFrom_ = 0;
  // drawn_ holds every box since the plane was last empty, so those boxes
  // drawn on an empty plane make it as it is.
  mutable bool drawnFromEmpty_ = true;
  // A clear held back: the plane shows as empty with drawn_'s first
  // redrawn_ boxes on it, while plane_ still holds all of drawn_. Drawing
  // all of them again in order leaves the plane as it was before the clear.
  mutable bool redrawing_ = false;
  mutable size_t redrawn_ = 0;
  // The smallest rectangle holding every dot not 0 (empty: inkX1_ > inkX2_).
  mutable int inkX1_ = kWidth, inkY1_ = kHeight, inkX2_ = -1, inkY2_ = -1;
  // Each cell's CellPlane, valid where its stale flag is false.
  mutable std::vector<CellPlane> cellPlanes_;
  mutable std::vector<std::uint8_t> planeStale_;
  mutable std::uint64_t planeVersion_ = 0;
  // The deferred drawing: per row, whether it is blanked first and the
  // texts printed into it since, in order, with their bytes kept.
  static constexpr size_t kPendingPrints = 64;
  static constexpr size_t kPendingBytes = 1024;
  // A text of the program's own is kept where it lies; any other is copied
  // into its row's bytes.
  struct PendingPrint {
    const char* data;
    std::uint16_t length;
    std::uint8_t col;
    std::uint8_t colour;
  };
  struct PendingRow {
    bool blankFirst = false;
    std::uint8_t prints = 0;
    std::uint16_t used = 0;
    std::array<PendingPrint, kPendingPrints> print;
    std::array<char, kPendingBytes> bytes;
  };
  // The cursor's row when a text of these columns can be kept there for
  // later; null when it is printed now (it does not fit in the row, or the
  // row keeps all the prints it can).
  PendingRow* rowToKeep(int columns) {
    if (columns <= 0 || col_ + columns - 1 > kCols) return nullptr;
    PendingRow& p = pending_[static_cast<size_t>(row_ - 1)];
    return p.prints == kPendingPrints ? nullptr : &p;
  }
  // Keeps the text, already where it stays, at the cursor and moves on.
  void keep(PendingRow& p, const char* data, size_t size, int columns) {
    p.print[p.prints++] = {data, static_cast<std::uint16_t>(size), static_cast<std::uint8_t>(col_),
                           static_cast<std::uint8_t>(colour_)};
    pendingRows_ |= rowBit(row_);
    mayShow_ |= rowBit(row_);
    col_ += columns;
    ++version_;
  }
  bool deferred_ = false;
  std::vector<PendingRow> pending_;
  std::uint32_t pendingRows_ = 0;  // a bit per row with something kept
  // A bit per row that may show anything but blanks once all is carried out.
  std::uint32_t mayShow_ = kAllRows;
  // The plane cleared first, then these boxes drawn, in order.
  bool planeClearPending_ = false;
  std::vector<PlaneBox> pendingBoxes_;
  struct KnownWidth {
    const char* data = nullptr;
    size_t size = 0;
    int columns = 0;
    std::array<char, 4 * kCols> bytes;
  };

  static constexpr size_t kWidthSlots = 64;   // powers of two
  static constexpr size_t kPlaceSlots = 1024;
  static size_t textSlot(std::string_view text, size_t slots) {
    return ((reinterpret_cast<std::uintptr_t>(text.data()) >> 2) ^ (text.size() * 31)) & (slots - 1);
  }
  std::vector<KnownWidth> widths_;
  std::vector<KnownPlace> places_;
  ProgramText programText_;  // found when the drawing is first kept for later
  int row_ = 1;
  int col_ = 1;  // 81 after the 80th column was printed: the wrap is pending
  int colour_ = 7;
  bool cursorVisible_ = false;
  mutable std::uint64_t version_ = 0;
};

}  // namespace kelvora::console
