// How big the window is and where its frame lies in it: whole numbers of
// pixels per dot, so that every dot of the 640x400 frame is a sharp square.
#pragma once

namespace kelvora::sdl {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The window manager's frame around the window: title bar and edges.
struct Borders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The largest default: three pixels per dot on a desktop of ordinary
// density (more on a dense one, where a window point holds more pixels).
inline constexpr int kMaxDefaultScale = 3;

// Pixels per dot for a window of the desktop's usable area: the largest
// whole number whose window, with its frame, fits that area, at most
// kMaxDefaultScale window points per dot and at least one. pixelsPerPoint
// is the drawable's size over the window's (1 but on a high-DPI desktop):
// the dots are counted in the drawable's pixels so that they stay sharp.
// usable and borders are in window points.
int defaultScale(Size usable, Borders borders, float pixelsPerPoint);

// The window's size in points for a scale in pixels per dot.
Size windowSizeFor(int pixelsPerDot, float pixelsPerPoint);

// The frame at the largest whole scale that fits a drawable of this size,
// centred in it; at least one pixel per dot.
struct Placement {
  int scale = 1;
  int x = 0;
  int y = 0;
  bool operator==(const Placement&) const = default;
};
Placement placeFrame(Size drawable);

}  // namespace kelvora::sdl
