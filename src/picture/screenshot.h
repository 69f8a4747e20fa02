// A picture of the screen as it stands: blinking text in its shown phase,
// no cursor.
#pragma once

#include <ctime>
#include <string>

#include "console/screen.h"
#include "render/font.h"
#include "render/palette.h"

namespace kelvora::picture {

// Throws PictureError with a one-line message.
void saveScreenshot(const std::string& path, const console::Screen& screen, const render::Font& font,
                    render::ColourMode colours);

// Saves the screen in the current folder as kelvora-YYYYMMDD-HHMMSS.png for
// the local time `when`, or as kelvora-YYYYMMDD-HHMMSS-2.png, -3, ... when a
// file of that name is there: never over a file. Returns the name; throws
// PictureError, leaving no file of its own behind.
std::string saveNewScreenshot(const console::Screen& screen, const render::Font& font, render::ColourMode colours,
                              std::time_t when);

}  // namespace kelvora::picture
