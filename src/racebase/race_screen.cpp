/*
 * Draws the shared backdrops at fixed positions; the entry frame is the shadow panel with set
 * corners.
 */
#include "racebase/race_screen.h"

#include "racebase/labels.h"

namespace kelvora::racebase {
namespace {

constexpr int kShadowOffset = 5;
constexpr int kShadowColour = 7;
constexpr int kPanelColour = 11;
constexpr int kOutlineColour = 0;

}  // namespace

void drawBanner(console::Console& con) {
  con.setColour(11);
  con.moveCursor(25, 1);
  con.printText(kBanner);
}

void drawShadowPanel(console::Console& con, console::Dot from, console::Dot to) {
  // The shadow is a full-size box, so it must come before the panel: for the entry frame it runs
  // from (140, 75) to (500, 270).
  con.fillBox({from.x + kShadowOffset, from.y + kShadowOffset},
              {to.x + kShadowOffset, to.y + kShadowOffset}, kShadowColour);
  con.fillBox(from, to, kPanelColour);
  con.frameBox(from, to, kOutlineColour);
}

void drawEntryFrame(console::Console& con) { drawShadowPanel(con, {135, 70}, {495, 265}); }

}  // namespace kelvora::racebase
