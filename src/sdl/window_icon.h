// The window's icon: the title's first letters as the program draws them,
// cut from the title screen when the program is built (tools/make_icons).
#pragma once

#include <cstdint>

namespace kelvora::sdl {

inline constexpr int kIconSize = 64;
// ARGB8888, row by row from the top.
extern const std::uint32_t kIconPixels[kIconSize * kIconSize];

}  // namespace kelvora::sdl
