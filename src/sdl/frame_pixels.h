// The frame into a window's pixels: each dot a square of scale x scale
// pixels in the colour the palette gives its code, and only the dot rows
// that differ from what the window shows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/frame.h"
#include "render/renderer.h"
#include "sdl/window_scale.h"

namespace kelvora::sdl {

// 32-bit pixels, pitch bytes from one row to the next.
struct Pixels {
  std::uint32_t* data = nullptr;
  int pitch = 0;
  Size size;
};

// A code's pixel value in the window's format.
using PixelColours = std::array<std::uint32_t, 16>;

// Dot rows begin to end (not included).
struct DotRows {
  int begin = 0;
  int end = 0;
  bool operator==(const DotRows&) const = default;
};

// The runs of dot rows in which the two frames differ, top to bottom,
// looked for in these text rows only.
std::vector<DotRows> changedRows(const render::Frame& shown, const render::Frame& next,
                                 render::TextRows within = render::kAllTextRows);

// Draws those dot rows of the frame, placed and scaled, into the pixels;
// whatever of them lies outside the pixels is left out.
void drawRows(const render::Frame& frame, DotRows rows, const Placement& at, const PixelColours& colours,
              const Pixels& pixels);

}  // namespace kelvora::sdl
