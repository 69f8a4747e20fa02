/*
 * Builds the table of sixteen colours from the three colour bits of each code and one strength for
 * all its lit channels.
 */
#include "render/palette.h"

namespace kelvora::render {
namespace {

// Colour codes are 4R + 2G + B.
Rgb colourAt(int code, std::uint8_t strength) {
  return {static_cast<std::uint8_t>((code & 4) != 0 ? strength : 0),
          static_cast<std::uint8_t>((code & 2) != 0 ? strength : 0),
          static_cast<std::uint8_t>((code & 1) != 0 ? strength : 0)};
}

constexpr std::uint8_t kFull = 255;
constexpr std::uint8_t kGrey = 255 * 7 / 15;     // 119
constexpr std::uint8_t kDarker = 255 * 10 / 15;  // 170

}  // namespace

Palette paletteFor(ColourMode mode) {
  Palette palette{};
  for (int code = 0; code < 16; ++code) {
    // Code 12 has the low bits of code 4, so it is red: 255 by the eight-colour rule, 170 by the
    // sixteen-colour one.
    const bool dark = mode == ColourMode::Sixteen && code >= 8;
    palette[static_cast<size_t>(code)] = colourAt(code & 7, dark ? kDarker : kFull);
  }
  // Comes after the loop, which makes code 8 black because its low three bits are 0.
  if (mode == ColourMode::Sixteen) palette[8] = {kGrey, kGrey, kGrey};
  return palette;
}

}  // namespace kelvora::render
