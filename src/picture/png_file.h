// Pictures of the screen as PNG files: indexed colour, one palette entry per
// colour code, through libpng.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/frame.h"
#include "render/palette.h"

namespace kelvora::picture {

// A picture that could not be made or written; the message is one line.
struct PictureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The PNG file's bytes.
std::string encodePng(const render::Frame& frame, const render::Palette& palette);

// Writes the file whole, into a new file renamed over it, or reports why
// not (PictureError); the path then keeps what it held.
void writePng(const std::string& path, const render::Frame& frame, const render::Palette& palette);

// A PNG file read back as RGB triples, for tests and tools.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3

  render::Rgb at(int x, int y) const {
    const size_t i = static_cast<size_t>((y * width + x) * 3);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};
RgbPicture readPng(const std::string& path);

// The frame in colours.
RgbPicture toRgb(const render::Frame& frame, const render::Palette& palette);

}  // namespace kelvora::picture
