/*
 * Computes the window's opening size and the frame's place in it: defaultScale measures candidate
 * scales through windowSizeFor, while placeFrame works separately, from the drawable's pixels
 * alone.
 */
#include "sdl/window_scale.h"

#include <algorithm>
#include <cmath>

#include "console/screen.h"

namespace kelvora::sdl {
namespace {

using console::Screen;

// Whole points, rounded up, that hold this many pixels.
int pointsFor(int pixels, float pixelsPerPoint) {
  // Without the small allowance, float error just above a whole number would add a point.
  return static_cast<int>(std::ceil(static_cast<float>(pixels) / pixelsPerPoint - 1e-4f));
}

}  // namespace

Size windowSizeFor(int pixelsPerDot, float pixelsPerPoint) {
  return {pointsFor(Screen::kWidth * pixelsPerDot, pixelsPerPoint),
          pointsFor(Screen::kHeight * pixelsPerDot, pixelsPerPoint)};
}

int defaultScale(Size usable, Borders borders, float pixelsPerPoint) {
  const float ratio = std::max(pixelsPerPoint, 1.0f);
  // The smallest window is 640x400 points: a dot is then `ratio` pixels.
  const int least = std::max(1, static_cast<int>(std::ceil(ratio - 1e-4f)));
  const int most = std::max(least, static_cast<int>(std::floor(kMaxDefaultScale * ratio + 1e-4f)));
  // At a ratio of 1.5 this tries 4, then 3; 2 is returned without a fit check.
  for (int scale = most; scale > least; --scale) {
    const Size window = windowSizeFor(scale, ratio);
    if (window.width + borders.left + borders.right <= usable.width &&
        window.height + borders.top + borders.bottom <= usable.height) {
      return scale;
    }
  }
  return least;
}

Placement placeFrame(Size drawable) {
  // 1920x1080 gives min(3, 2) = 2, at x 320 and y 140.
  const int scale = std::max(1, std::min(drawable.width / Screen::kWidth, drawable.height / Screen::kHeight));
  return {scale, std::max(0, (drawable.width - Screen::kWidth * scale) / 2),
          std::max(0, (drawable.height - Screen::kHeight * scale) / 2)};
}

}  // namespace kelvora::sdl
