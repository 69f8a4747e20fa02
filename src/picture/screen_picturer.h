// The last screen as a picture, as the program sees it: an object from the
// picture module (kelvora-picture.so), so that FreeType and libpng are
// mapped only when a picture is asked for.
#pragma once

#include <cstddef>

#include "console/screen.h"

namespace kelvora::picture {

class ScreenPicturer {
 public:
  virtual ~ScreenPicturer() = default;
  // Writes the screen to path (blinking text shown, no cursor); false with
  // a one-line reason in error (at most errorSize bytes, terminated) when
  // it could not. The module's side of the boundary: data in, data out.
  virtual bool save(const char* path, const console::Screen& screen, char* error,
                    std::size_t errorSize) noexcept = 0;
};

}  // namespace kelvora::picture
