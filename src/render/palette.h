// The colours of the codes: the eight named colours at full strength, or
// the sixteen-colour rule in which codes 8 to 15 are darker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvora::render {

enum class ColourMode {
  Eight,    // a code above 7 shows by its low three bits
  Sixteen,  // 8 grey at 7/15, 9 to 15 the colours 1 to 7 at 10/15
};

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 16>;

Palette paletteFor(ColourMode mode);

}  // namespace kelvora::render
