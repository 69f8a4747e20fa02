// The pieces of screen that several steps of a race draw: the banner on row
// 25, and the cyan panel with its outline and white shadow behind the entry
// prompts, the title logo and the bets.
#pragma once

#include "console/console.h"

namespace kelvora::racebase {

// The banner in colour 11 at row 25, column 1 (the colour is left at 11).
// Drawn at every race reset and after every clearGraphics, which blanks row 25.
void drawBanner(console::Console& con);

// A white shadow showing 5 dots below and to the right, the cyan panel from
// `from` to `to`, and the panel's black outline, in that order.
void drawShadowPanel(console::Console& con, console::Dot from, console::Dot to);

// The panel behind every entry prompt. Clears nothing first; clearText leaves
// it in place.
void drawEntryFrame(console::Console& con);

}  // namespace kelvora::racebase
