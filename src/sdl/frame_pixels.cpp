/*
 * Compares two frames a dot row at a time and paints chosen rows, scaled, into a pixel buffer. The
 * runs found are half-open, the form the painting takes. Nothing is remembered between calls, so
 * the caller keeps the frame last shown.
 */
#include "sdl/frame_pixels.h"

#include <algorithm>
#include <cstring>

namespace kelvora::sdl {

using render::Frame;

std::vector<DotRows> changedRows(const Frame& shown, const Frame& next, render::TextRows within) {
  std::vector<DotRows> runs;
  for (int y = 0; y < Frame::kHeight; ++y) {
    if ((within & render::textRow(y / console::Screen::kCellHeight + 1)) == 0) continue;
    const size_t at = static_cast<size_t>(y) * Frame::kWidth;
    if (std::memcmp(&shown.dots[at], &next.dots[at], Frame::kWidth) == 0) continue;
    // Only a touching row extends the run: differing rows 3, 4 and 7 give 3 to 5 and 7 to 8.
    if (!runs.empty() && runs.back().end == y) {
      runs.back().end = y + 1;
    } else {
      runs.push_back({y, y + 1});
    }
  }
  return runs;
}

// One row of pixels is made from the dots, then copied to the scale's
// other rows.
void drawRows(const Frame& frame, DotRows rows, const Placement& at, const PixelColours& colours,
              const Pixels& pixels) {
  const int s = at.scale;
  // Whole dots only: 7 pixels left at scale 2 hold 3 dots.
  const int visibleDots = std::clamp((pixels.size.width - at.x) / s, 0, Frame::kWidth);
  const int width = visibleDots * s;
  if (width == 0) return;
  auto* base = reinterpret_cast<std::uint8_t*>(pixels.data);
  for (int y = rows.begin; y < rows.end; ++y) {
    const int top = at.y + y * s;
    if (top >= pixels.size.height) break;
    // The pitch counts bytes, so it is applied before the cast; at.x counts pixels, so after it.
    auto* first = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(top) * pixels.pitch) + at.x;
    const std::uint8_t* dots = &frame.dots[static_cast<size_t>(y) * Frame::kWidth];
    // The scales the window mostly has, each as a loop of its own.
    if (s == 1) {
      for (int x = 0; x < visibleDots; ++x) first[x] = colours[dots[x] & 15];
    } else if (s == 2) {
      for (int x = 0; x < visibleDots; ++x) first[2 * x] = first[2 * x + 1] = colours[dots[x] & 15];
    } else {
      std::uint32_t* out = first;
      for (int x = 0; x < visibleDots; ++x) out = std::fill_n(out, s, colours[dots[x] & 15]);
    }
    // The bottom edge may cut a dot: at scale 3 with 2 pixel rows left, one copy is made.
    const int copies = std::min(s, pixels.size.height - top);
    for (int k = 1; k < copies; ++k) {
      std::memcpy(base + static_cast<std::ptrdiff_t>(top + k) * pixels.pitch + at.x * 4, first,
                  static_cast<size_t>(width) * 4);
    }
  }
}

}  // namespace kelvora::sdl
