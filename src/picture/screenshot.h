// A picture of the screen as it stands: blinking text in its shown phase,
// no cursor.
#pragma once

#include <string>

#include "console/screen.h"
#include "render/font.h"
#include "render/palette.h"

namespace kelvora::picture {

// Throws PictureError with a one-line message.
void saveScreenshot(const std::string& path, const console::Screen& screen, const render::Font& font,
                    render::ColourMode colours);

// kelvora-YYYYMMDD-HHMMSS.png for the local time now.
std::string screenshotName();

}  // namespace kelvora::picture
