// The renderer, case by case: what the dots of a cell show for the plane, a
// glyph, reverse, blink, a broken half, a character the font lacks, the
// cursor, and the two colour rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/screen.h"
#include "render/blinking_frame.h"
#include "render/font.h"
#include "render/jis_code.h"
#include "render/palette.h"
#include "render/renderer.h"

namespace kelvora::render {
namespace {

using console::Screen;

// Bit 15 of a row is its leftmost dot, so x = 0 tests 0x8000 and x = 7 tests 0x0100: a narrow
// glyph lies in the high byte. x must stay within 0 to 15 and y within the glyph's 16 rows.
bool dotAt(const Glyph& glyph, int x, int y) { return (glyph.rows[static_cast<size_t>(y)] & (0x8000u >> x)) != 0; }

// Built at the first call and kept for the rest of the run, so the tests share one loaded font.
const Font& font() {
  static const Font shared;
  return shared;
}

// Every dot of the cell at (row, col), `width` columns wide, against what is
// expected there; names the first dot that differs.
void expectCell(const Frame& frame, int row, int col, int width,
                const std::function<std::uint8_t(int x, int y)>& expected) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < width * 8; ++x) {
      // Cells count from 1 and are 8 by 16 dots: row 2, column 3 starts at dot (16, 16).
      const int fx = (col - 1) * 8 + x;
      const int fy = (row - 1) * 16 + y;
      // A failed ASSERT returns from this helper only; the calling test goes on with its next
      // line.
      ASSERT_EQ(frame.at(fx, fy), expected(x, y)) << "dot " << x << "," << y << " of the cell at row "
                                                  << row << ", column " << col;
    }
  }
}

// Looks only at the glyph's own width, 8 or 16 columns, and counts the dots that are set.
int dotCount(const Glyph& g) {
  int n = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < g.width; ++x) n += dotAt(g, x, y) ? 1 : 0;
  }
  return n;
}

// Takes the two-byte JIS code, not Unicode: 亜 is 0x3021.
const Glyph& wide(std::uint16_t jis) {
  const Glyph* g = font().wideGlyph(jis);
  EXPECT_NE(g, nullptr) << std::hex << jis;
  return *g;
}

// Takes the one-byte code, 0x41 for A and 0xB5 for ｵ; the cast to int makes a failure print a
// number instead of a character.
const Glyph& narrow(std::uint8_t code) {
  const Glyph* g = font().narrowGlyph(code);
  EXPECT_NE(g, nullptr) << std::hex << int{code};
  return *g;
}

// Box corners are inclusive, so the panel covers text rows 1 to 4 (dots 0 to 63) and columns 1 to
// 25 in full. Row 5 and below stay black, which the tests that use both areas rely on.
Screen withCyanPanel() {
  Screen screen;
  screen.fillBox({0, 0}, {200, 63}, 11);
  return screen;
}

// The order of drawing matters: the white box comes first, the panel covers all of it but a strip
// at the right and bottom, and the black frame replaces the panel's own edge dots. Hence 620 is
// frame and 621 white at y = 100, while (24, 268) is black, being below the panel and left of the
// white box.
TEST(Renderer, PlaneShowsInsideAndOutsideABox) {
  Screen screen;
  screen.fillBox({25, 69}, {625, 269}, 7);
  screen.fillBox({20, 64}, {620, 264}, 11);
  screen.frameBox({20, 64}, {620, 264}, 0);
  const Frame frame = renderScreen(screen, font());
  struct Case {
    int x, y;
    std::uint8_t code;
  } cases[] = {{19, 64, 0}, {20, 64, 0}, {21, 65, 11}, {300, 200, 11}, {620, 100, 0},
               {621, 100, 7}, {625, 269, 7}, {626, 269, 0}, {24, 268, 0}, {300, 268, 7}};
  for (const Case& c : cases) EXPECT_EQ(frame.at(c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST(Renderer, GlyphsShowTheFontsDotsInTheirColourOverThePlane) {
  Screen screen = withCyanPanel();
  screen.setColour(0);
  screen.moveCursor(2, 3);
  screen.printText("A亜ｵ◎");
  const Frame frame = renderScreen(screen, font());
  // The glyph is held by reference, which is sound because wide() and narrow() return glyphs of
  // the shared font, not temporaries.
  auto over = [](const Glyph& g, std::uint8_t ink, std::uint8_t paper) {
    return [&g, ink, paper](int x, int y) { return dotAt(g, x, y) ? ink : paper; };
  };
  // The font gives real glyphs: 亜 fills its 16 dots across, A stays in 8.
  EXPECT_GT(dotCount(wide(0x3021)), 40);
  EXPECT_EQ(wide(0x3021).width, 16);
  EXPECT_GT(dotCount(narrow(0x41)), 10);
  EXPECT_EQ(narrow(0x41).width, 8);
  // Wide characters advance two columns: A is in column 3, 亜 in 4 and 5, ｵ in 6, ◎ in 7 and 8.
  expectCell(frame, 2, 3, 1, over(narrow(0x41), 0, 11));
  expectCell(frame, 2, 4, 2, over(wide(0x3021), 0, 11));
  expectCell(frame, 2, 6, 1, over(narrow(0xB5), 0, 11));
  expectCell(frame, 2, 7, 2, over(wide(0x217D), 0, 11));
  // The same black text left of the panel: invisible on black.
  Screen dark;
  dark.setColour(0);
  dark.printText("A亜");
  EXPECT_EQ(renderScreen(dark, font()), Frame{});
}

TEST(Renderer, ReverseFillsTheCellAndDrawsTheGlyphBlack) {
  Screen screen = withCyanPanel();
  screen.fillBox({0, 64}, {639, 79}, 7);  // white plane under row 5
  // As a text colour 11 is 8 + 3, reverse in colour 3, so the cells are expected as 3. As a plane
  // colour the same 11 stays 11 in the frame.
  screen.setColour(11);
  screen.moveCursor(5, 1);
  screen.printText("K亜 ");
  const Frame frame = renderScreen(screen, font());
  expectCell(frame, 5, 1, 1, [](int x, int y) { return dotAt(narrow(0x4B), x, y) ? 0 : 3; });
  expectCell(frame, 5, 2, 2, [](int x, int y) { return dotAt(wide(0x3021), x, y) ? 0 : 3; });
  // The printed space has no dots but still fills its cell, unlike column 5, where nothing was
  // printed.
  expectCell(frame, 5, 4, 1, [](int, int) { return 3; });
  expectCell(frame, 5, 5, 1, [](int, int) { return 7; });  // no text: the plane
}

TEST(Renderer, BlinkHidesOnlyTheCharactersDots) {
  Screen screen = withCyanPanel();
  // 16 is the blink part: 22 is 16 + 6, and the 27 below is 16 + 8 + 3. Hidden, the first falls
  // back to the plane, while the second keeps its fill of 3 and loses only the black glyph.
  screen.setColour(22);  // blinking yellow
  screen.moveCursor(1, 1);
  screen.printText("H");
  screen.setColour(27);  // blinking reverse cyan
  screen.printText("i");
  const Frame shown = renderScreen(screen, font(), {BlinkPhase::Shown});
  const Frame hidden = renderScreen(screen, font(), {BlinkPhase::Hidden});
  expectCell(shown, 1, 1, 1, [](int x, int y) { return dotAt(narrow('H'), x, y) ? 6 : 11; });
  expectCell(hidden, 1, 1, 1, [](int, int) { return 11; });
  expectCell(shown, 1, 2, 1, [](int x, int y) { return dotAt(narrow('i'), x, y) ? 0 : 3; });
  expectCell(hidden, 1, 2, 1, [](int, int) { return 3; });
  // The result is a set of text rows with one bit each, so rows combine with | and 0 means that
  // nothing blinks.
  EXPECT_EQ(blinkingRows(screen), textRow(1));
  Screen steady;
  steady.setColour(7);
  steady.printText("H");
  steady.setColour(22);
  steady.printText("　 ");  // blinking blanks show no dots
  EXPECT_EQ(blinkingRows(steady), 0u);
}

// The blink redraws only the rows it changes: the blinking text's and the
// cursor's; those rows drawn alone come out as in the whole frame.
TEST(Renderer, RowsDrawnAloneAreThoseOfTheWholeFrameAndNoOthers) {
  Screen screen = withCyanPanel();
  screen.setColour(22);
  screen.moveCursor(3, 2);
  screen.printText("Hit");
  screen.setColour(7);
  screen.moveCursor(5, 1);
  screen.printText("? ");
  screen.setCursorVisible(true);
  // Row 5 holds only steady text; it is in the set because the visible cursor stands after the "?
  // ".
  ASSERT_EQ(blinkingRows(screen), textRow(3) | textRow(5));
  const Frame shown = renderScreen(screen, font(), {BlinkPhase::Shown});
  const Frame hidden = renderScreen(screen, font(), {BlinkPhase::Hidden});
  Frame frame = shown;
  // The frame starts in the other phase, so this also proves that redrawing a row removes the old
  // dots and not just adds new ones.
  renderRows(frame, screen, font(), blinkingRows(screen), {BlinkPhase::Hidden});
  EXPECT_EQ(frame, hidden);
  frame = Frame{};
  renderRows(frame, screen, font(), textRow(5), {BlinkPhase::Shown});
  for (int y = 0; y < Frame::kHeight; ++y) {
    for (int x = 0; x < Frame::kWidth; ++x) {
      ASSERT_EQ(frame.at(x, y), y / 16 + 1 == 5 ? shown.at(x, y) : 0) << "dot (" << x << ", " << y << ")";
    }
  }
}

TEST(Renderer, BrokenHalfOfAWideCharacterIsBlank) {
  Screen screen = withCyanPanel();
  screen.setColour(7);
  screen.moveCursor(3, 10);
  screen.printText("亜");
  // The x lands on the right half of 亜, which holds columns 10 and 11; column 10 must then show
  // the bare panel, not half a glyph.
  screen.moveCursor(3, 11);
  screen.printText("x");
  const Frame frame = renderScreen(screen, font());
  expectCell(frame, 3, 10, 1, [](int, int) { return 11; });
  expectCell(frame, 3, 11, 1, [](int x, int y) { return dotAt(narrow('x'), x, y) ? 7 : 11; });
}

TEST(Renderer, CharactersTheFontLacksShowAsGetaMark) {
  // No CP932 form; a CP932 extension outside JIS X 0208 (IBM 0xFBFC).
  for (const char* text : {"😀", "髙", "〓"}) {
    Screen screen;
    screen.setColour(7);
    screen.printText(text);
    const Frame frame = renderScreen(screen, font());
    // The replacement is two columns wide, even for a character with no code at all. 〓 is the mark
    // itself and must look the same.
    expectCell(frame, 1, 1, 2, [](int x, int y) { return dotAt(wide(Font::kMissingCode), x, y) ? 7 : 0; });
  }
}

// The frame a front end shows while the screen blinks: the phase of the
// moment it was shown, then the other one at each half second, always of the
// screen as it was shown, whatever the console drew since.
TEST(BlinkingFrame, ChangesPhaseOnTheHalfSecondAndShowsOnlyTheScreenShown) {
  using std::chrono::milliseconds;
  Screen screen = withCyanPanel();
  screen.setColour(22);
  screen.moveCursor(3, 2);
  screen.printText("Hit");
  const Frame shown = renderScreen(screen, font(), {BlinkPhase::Shown});
  const Frame hidden = renderScreen(screen, font(), {BlinkPhase::Hidden});
  BlinkingFrame blink;
  blink.shown(screen, milliseconds(100));
  blink.make(screen, font());
  EXPECT_EQ(blink.frame(), shown);
  EXPECT_EQ(blink.nextChange(), milliseconds(500));
  // The phase shown at 100 ms lasts until 500 ms, so 499 changes nothing. At 900 the phase is
  // still the one from 500, and at 1200 it is the one that began at 1000.
  EXPECT_FALSE(blink.follow(milliseconds(499)));
  screen.moveCursor(10, 1);
  screen.printText("drawn since, not shown");
  EXPECT_TRUE(blink.follow(milliseconds(500)));
  EXPECT_EQ(blink.frame(), hidden);
  EXPECT_FALSE(blink.follow(milliseconds(900)));
  EXPECT_TRUE(blink.follow(milliseconds(1200)));
  EXPECT_EQ(blink.frame(), shown);
  // After still() no change is ever due, so even 1500 ms, the start of a hidden phase, leaves the
  // frame alone.
  blink.still(screen, font());
  EXPECT_EQ(blink.nextChange(), std::chrono::nanoseconds::max());
  EXPECT_FALSE(blink.follow(milliseconds(1500)));
}

TEST(Renderer, CursorIsABlinkingBarInTheCurrentColour) {
  Screen screen = withCyanPanel();
  screen.setColour(0);
  screen.moveCursor(2, 5);
  screen.setCursorVisible(true);
  // The bar spans the cell's full width in its lowest kCursorHeight rows of dots; the plane shows
  // above it.
  auto bar = [](int, int y) -> std::uint8_t { return y >= 16 - kCursorHeight ? 0 : 11; };
  expectCell(renderScreen(screen, font(), {BlinkPhase::Shown}), 2, 5, 1, bar);
  expectCell(renderScreen(screen, font(), {BlinkPhase::Hidden}), 2, 5, 1, [](int, int) { return 11; });
  expectCell(renderScreen(screen, font(), {BlinkPhase::Shown, false}), 2, 5, 1,
             [](int, int) { return 11; });
  screen.setCursorVisible(false);
  expectCell(renderScreen(screen, font(), {BlinkPhase::Shown}), 2, 5, 1, [](int, int) { return 11; });
}

TEST(Renderer, BlinkChangesTwiceASecond) {
  using std::chrono::milliseconds;
  EXPECT_EQ(blinkPhaseAt(milliseconds(0)), BlinkPhase::Shown);
  EXPECT_EQ(blinkPhaseAt(milliseconds(499)), BlinkPhase::Shown);
  EXPECT_EQ(blinkPhaseAt(milliseconds(500)), BlinkPhase::Hidden);
  EXPECT_EQ(blinkPhaseAt(milliseconds(1000)), BlinkPhase::Shown);
  // 730 ms lies in the half second from 500, so the next change is at 1000.
  EXPECT_EQ(nextBlinkChange(milliseconds(730)), milliseconds(1000));
}

TEST(Palette, CodesAboveSevenInEightAndSixteenColours) {
  const Palette eight = paletteFor(ColourMode::Eight);
  const Palette sixteen = paletteFor(ColourMode::Sixteen);
  struct Case {
    int code;
    Rgb eight, sixteen;
  } cases[] = {
      {0, {0, 0, 0}, {0, 0, 0}},           {3, {0, 255, 255}, {0, 255, 255}},
      {4, {255, 0, 0}, {255, 0, 0}},       {7, {255, 255, 255}, {255, 255, 255}},
      {8, {0, 0, 0}, {119, 119, 119}},     {11, {0, 255, 255}, {0, 170, 170}},
      {14, {255, 255, 0}, {170, 170, 0}},  {15, {255, 255, 255}, {170, 170, 170}},
  };
  // In eight colours the codes from 8 repeat those eight lower, 11 looking like 3; in sixteen they
  // have shades of their own.
  for (const Case& c : cases) {
    EXPECT_EQ(eight[static_cast<size_t>(c.code)], c.eight) << c.code;
    EXPECT_EQ(sixteen[static_cast<size_t>(c.code)], c.sixteen) << c.code;
  }
}

// The flag tells wide from narrow. 亜 is 0x889F in Shift JIS and becomes 0x3021; a character
// without a code gives nullopt.
TEST(JisCode, FromTheCharactersShiftJisBytes) {
  struct Case {
    char32_t ch;
    std::optional<JisCode> code;
  } cases[] = {
      {U'A', JisCode{false, 0x41}},   {U'ｵ', JisCode{false, 0xB5}},  {U'\u3000', JisCode{true, 0x2121}},
      {U'◎', JisCode{true, 0x217D}},  {U'亜', JisCode{true, 0x3021}}, {U'〓', JisCode{true, 0x222E}},
      {U'－', JisCode{true, 0x215D}}, {U'熙', JisCode{true, 0x7426}}, {U'😀', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(jisCodeOf(c.ch), c.code) << std::hex << std::uint32_t{c.ch};
}

}  // namespace
}  // namespace kelvora::render
