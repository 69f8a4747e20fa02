// The screen model to dots: the plane first, then every text cell over it,
// then the cursor. A pure function of the model, the font and the phase;
// the window shows its frames, every picture is one, tests read them.
#pragma once

#include <cstdint>

#include "console/screen.h"
#include "render/font.h"
#include "render/frame.h"

namespace kelvora::render {

struct RenderOptions {
  BlinkPhase phase = BlinkPhase::Shown;
  bool cursor = true;  // draw the cursor where the model shows one
};

Frame renderScreen(const console::Screen& screen, const Font& font, RenderOptions options = {});
// The same into a frame at hand, which it overwrites whole.
void renderInto(Frame& frame, const console::Screen& screen, const Font& font,
                RenderOptions options = {});

// Text rows as a mask: bit r - 1 for row r.
using TextRows = std::uint32_t;
inline constexpr TextRows kAllTextRows = (TextRows{1} << console::Screen::kRows) - 1;
constexpr TextRows textRow(int row) { return TextRows{1} << (row - 1); }

// Only the dots of these text rows drawn anew; the rest of the frame is
// left as it is.
void renderRows(Frame& frame, const console::Screen& screen, const Font& font, TextRows rows,
                RenderOptions options = {});

// The rows whose dots change with the blink phase: those with a blinking
// character that shows dots, and the cursor's. None: the frame is the same
// in both phases.
TextRows blinkingRows(const console::Screen& screen);
// Whether the frame changes with the blink phase at all.
inline bool dependsOnBlink(const console::Screen& screen) { return blinkingRows(screen) != 0; }

// The cursor's bar: the bottom dot rows of its cell.
inline constexpr int kCursorHeight = 2;

}  // namespace kelvora::render
