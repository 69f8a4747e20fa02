// The last screen as a picture, as the program sees it: an object from the
// picture module (kelvora-picture.so), so that FreeType and libpng are
// mapped only when a picture is asked for.
#pragma once

#include <string>

#include "console/screen.h"

namespace kelvora::picture {

class ScreenPicturer {
 public:
  virtual ~ScreenPicturer() = default;
  // Writes the screen to path (blinking text shown, no cursor); false with
  // a one-line reason when it could not.
  virtual bool save(const std::string& path, const console::Screen& screen, std::string& error) = 0;
};

}  // namespace kelvora::picture
