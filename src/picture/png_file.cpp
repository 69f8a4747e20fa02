/*
 * Turns frames of colour codes into PNG bytes or RGB triples, and reads PNG files back as RGB
 * triples. The PNG is encoded fully in memory first, so writePng touches the disk only once
 * encoding has succeeded. Failures from libpng and from the file writer both reach callers as
 * PictureError.
 */
#include "picture/png_file.h"

#include <png.h>

#include "files/whole_file.h"

namespace kelvora::picture {

// libpng's simplified interface: no setjmp in our code, errors come back as
// a return value with a message in the image.
std::string encodePng(const render::Frame& frame, const render::Palette& palette) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = render::Frame::kWidth;
  image.height = render::Frame::kHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  std::vector<std::uint8_t> colourMap;
  for (const render::Rgb& c : palette) colourMap.insert(colourMap.end(), {c.r, c.g, c.b});

  png_alloc_size_t size = 0;
  // A libpng macro that takes image and size without an ampersand; it runs the writer with no
  // buffer just to learn the size.
  if (png_image_write_get_memory_size(image, size, 0, frame.dots.data(), 0, colourMap.data()) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    throw PictureError("cannot make the picture: " + message);
  }
  std::string bytes(size, '\0');
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, frame.dots.data(), 0,
                                colourMap.data()) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    throw PictureError("cannot make the picture: " + message);
  }
  // The second call sets size to the bytes really written, so the string ends where the PNG does.
  bytes.resize(size);
  return bytes;
}

void writePng(const std::string& path, const render::Frame& frame, const render::Palette& palette) {
  const std::string bytes = encodePng(frame, palette);
  try {
    files::writeWholeFile(path, bytes);
  } catch (const files::WriteFailure& failure) {
    // Changed to PictureError because saveNewScreenshot catches that type to remove its empty
    // placeholder file.
    throw PictureError(failure.what());
  }
}

RgbPicture readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw PictureError("cannot read " + path + ": " + image.message);
  }
  // Must be set before PNG_IMAGE_SIZE, which depends on it: at three bytes a dot, a 4 by 2 picture
  // needs 24 bytes.
  image.format = PNG_FORMAT_RGB;
  RgbPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    throw PictureError("cannot read " + path + ": " + message);
  }
  return picture;
}

RgbPicture toRgb(const render::Frame& frame, const render::Palette& palette) {
  RgbPicture picture;
  picture.width = render::Frame::kWidth;
  picture.height = render::Frame::kHeight;
  picture.rgb.reserve(frame.dots.size() * 3);
  for (std::uint8_t code : frame.dots) {
    // Only the low four bits choose the colour, so code 18 takes entry 2.
    const render::Rgb& c = palette[code & 15];
    picture.rgb.insert(picture.rgb.end(), {c.r, c.g, c.b});
  }
  return picture;
}

}  // namespace kelvora::picture
