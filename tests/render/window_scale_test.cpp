// The window's size on the desktop and the frame's place in it: whole pixels
// per dot, the window manager's frame counted, a dense desktop's pixels
// counted as pixels.
#include <gtest/gtest.h>

#include "sdl/window_scale.h"

namespace kelvora::sdl {
namespace {

TEST(WindowScale, LargestWholeScaleWhoseFramedWindowFitsTheUsableArea) {
  struct Case {
    Size usable;
    Borders borders;
    float pixelsPerPoint;
    int scale;
  };
  const Borders openbox{20, 1, 5, 1};
  const Case cases[] = {
      {{1920, 1200}, {}, 1.0f, 3},         // exactly three times, no frame
      {{1920, 1200}, openbox, 1.0f, 2},    // the title bar would push row 25 off
      {{1920, 1080}, {}, 1.0f, 2},
      {{1280, 800}, {}, 1.0f, 2},
      {{1280, 800}, openbox, 1.0f, 1},
      {{1280, 1024}, openbox, 1.0f, 1},    // the frame's side edges would stand out
      {{1440, 900}, openbox, 1.0f, 2},
      {{3840, 2160}, openbox, 1.0f, 3},    // never more than three at ordinary density
      {{800, 480}, openbox, 1.0f, 1},      // too small even for one: one all the same
      {{640, 400}, {}, 1.0f, 1},
      // Dense desktops: the area in points, the scale in drawable pixels.
      {{1920, 1080}, {30, 0, 0, 0}, 2.0f, 5},  // 1600x1000 points, 3200x2000 pixels
      {{1920, 1200}, {}, 2.0f, 6},             // three points a dot
      {{1280, 800}, openbox, 2.0f, 3},         // 960x600 points
      {{1280, 720}, {}, 2.0f, 3},
      {{640, 400}, {}, 2.0f, 2},               // the smallest window: two pixels a dot
      {{1706, 960}, {}, 1.5f, 3},              // 1280x800 points
      {{1000, 600}, {}, 1.5f, 2},              // 854x534 points
  };
  for (const Case& c : cases) {
    EXPECT_EQ(defaultScale(c.usable, c.borders, c.pixelsPerPoint), c.scale)
        << c.usable.width << "x" << c.usable.height << " borders " << c.borders.top << "," << c.borders.left << ","
        << c.borders.bottom << "," << c.borders.right << " at " << c.pixelsPerPoint << " pixels a point";
  }
}

TEST(WindowScale, WindowSizeHoldsTheScaledFrame) {
  EXPECT_EQ(windowSizeFor(2, 1.0f), (Size{1280, 800}));
  EXPECT_EQ(windowSizeFor(5, 2.0f), (Size{1600, 1000}));
  EXPECT_EQ(windowSizeFor(2, 1.5f), (Size{854, 534}));
}

TEST(WindowScale, FrameCentredAtTheLargestWholeScaleThatFits) {
  EXPECT_EQ(placeFrame({640, 400}), (Placement{1, 0, 0}));
  EXPECT_EQ(placeFrame({1280, 800}), (Placement{2, 0, 0}));
  EXPECT_EQ(placeFrame({1920, 1080}), (Placement{2, 320, 140}));  // full screen
  EXPECT_EQ(placeFrame({1279, 900}), (Placement{1, 319, 250}));
  EXPECT_EQ(placeFrame({600, 300}), (Placement{1, 0, 0}));  // smaller than the frame: cut at the edges
}

}  // namespace
}  // namespace kelvora::sdl
