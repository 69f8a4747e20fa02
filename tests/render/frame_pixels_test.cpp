// The frame into window pixels: every dot a square of the scale, in its
// code's colour, where the placement puts the frame; only the rows that
// changed are found and drawn.
#include <gtest/gtest.h>

#include <vector>

#include "sdl/frame_pixels.h"

namespace kelvora::sdl {
namespace {

using render::Frame;

PixelColours colours() {
  PixelColours c{};
  for (size_t code = 0; code < c.size(); ++code) c[code] = 0x100u + static_cast<std::uint32_t>(code);
  return c;
}

// A frame whose dot (x, y) has the code (x + 3y) mod 16.
Frame pattern() {
  Frame frame;
  for (int y = 0; y < Frame::kHeight; ++y) {
    for (int x = 0; x < Frame::kWidth; ++x) frame.at(x, y) = static_cast<std::uint8_t>((x + 3 * y) % 16);
  }
  return frame;
}

constexpr std::uint32_t kUntouched = 0xDEADu;

TEST(FramePixels, EveryDotIsASquareOfTheScaleWhereThePlacementPutsIt) {
  const Frame frame = pattern();
  struct Case {
    Size window;
    Placement at;
  };
  for (const Case& c : {Case{{640, 400}, {1, 0, 0}}, Case{{1290, 805}, {2, 5, 2}}, Case{{1920, 1200}, {3, 0, 0}},
                        Case{{700, 450}, {1, 30, 25}}}) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(c.window.width * c.window.height), kUntouched);
    drawRows(frame, {0, Frame::kHeight}, c.at, colours(), {pixels.data(), c.window.width * 4, c.window});
    for (int py = 0; py < c.window.height; ++py) {
      for (int px = 0; px < c.window.width; ++px) {
        const int x = (px - c.at.x) / c.at.scale;
        const int y = (py - c.at.y) / c.at.scale;
        const bool inside = px >= c.at.x && py >= c.at.y && x < Frame::kWidth && y < Frame::kHeight;
        const std::uint32_t want = inside ? colours()[frame.at(x, y)] : kUntouched;
        ASSERT_EQ(pixels[static_cast<size_t>(py * c.window.width + px)], want)
            << "pixel (" << px << ", " << py << ") at scale " << c.at.scale;
      }
    }
  }
}

TEST(FramePixels, OnlyTheRowsAskedForAreDrawnAndTheWindowsEdgeCutsTheFrame) {
  const Frame frame = pattern();
  const Size window{900, 500};  // the frame at scale 2 is cut at both edges
  std::vector<std::uint32_t> pixels(static_cast<size_t>(window.width * window.height), kUntouched);
  drawRows(frame, {100, 102}, {2, 0, 0}, colours(), {pixels.data(), window.width * 4, window});
  for (int py = 0; py < window.height; ++py) {
    for (int px = 0; px < window.width; ++px) {
      const bool drawn = py >= 200 && py < 204;
      const std::uint32_t want = drawn ? colours()[frame.at(px / 2, py / 2)] : kUntouched;
      ASSERT_EQ(pixels[static_cast<size_t>(py * window.width + px)], want) << "pixel (" << px << ", " << py << ")";
    }
  }
}

TEST(FramePixels, ChangedRowsAreTheRunsThatDifferWithinTheTextRowsAskedFor) {
  const Frame shown = pattern();
  Frame next = shown;
  next.at(0, 5) ^= 1;
  next.at(639, 6) ^= 1;
  next.at(10, 40) ^= 1;  // text row 3
  next.at(10, 399) ^= 1;  // text row 25
  EXPECT_EQ(changedRows(shown, shown), std::vector<DotRows>{});
  EXPECT_EQ(changedRows(shown, next), (std::vector<DotRows>{{5, 7}, {40, 41}, {399, 400}}));
  EXPECT_EQ(changedRows(shown, next, render::textRow(1) | render::textRow(25)),
            (std::vector<DotRows>{{5, 7}, {399, 400}}));
}

}  // namespace
}  // namespace kelvora::sdl
