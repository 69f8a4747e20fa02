// The screen model to dots: the plane first, then every text cell over it,
// then the cursor. A pure function of the model, the font and the phase;
// the window shows its frames, every picture is one, tests read them.
#pragma once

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

// Whether the frame changes with the blink phase: a blinking character that
// shows dots, or the cursor.
bool dependsOnBlink(const console::Screen& screen);

// The cursor's bar: the bottom dot rows of its cell.
inline constexpr int kCursorHeight = 2;

}  // namespace kelvora::render
