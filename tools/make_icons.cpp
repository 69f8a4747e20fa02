// Makes the program's icons when it is built: the title screen drawn as the
// window draws it, and its first letters ("Ke" on the cyan panel) cut out as
// a square. Writes hicolor/NxN/apps/kelvora.png for the desktop entry and a
// C++ source with the window's icon in ARGB8888 (sdl/window_icon.h); the
// web page's icons, larger than the square, are its dots made bigger.
//
//   make_icons ICON_FOLDER SOURCE_FILE|- SIZE...
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "raceflow/title.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/renderer.h"
#include "sdl/window_icon.h"

namespace {

using kelvora::render::Rgb;

// The square of the title frame the icons show: the panel's inside from
// its left edge, the logo's rows 6 to 16 in the middle.
constexpr int kLeft = 21;
constexpr int kTop = 72;
constexpr int kSide = 192;
static_assert(kSide % kelvora::sdl::kIconSize == 0);

// The title shows until a key comes; this machine has one at once.
class TitleOnly final : public kelvora::console::Platform {
 public:
  void present(const kelvora::console::Screen&) override {}
  kelvora::console::Key readKey(int) override { return kelvora::console::Key::character(U' '); }
  void startTone(int, int) override {}
  kelvora::console::Nanos now() override { return {}; }
  void sleepUntil(kelvora::console::Nanos) override {}
  kelvora::console::Date today() override { return {}; }
};

struct Picture {
  int side = 0;
  std::vector<Rgb> pixels;  // side * side
};

Picture titleSquare() {
  TitleOnly platform;
  kelvora::console::Console con(platform);
  kelvora::raceflow::showTitle(con);
  const kelvora::render::Font font;
  const kelvora::render::Frame frame = kelvora::render::renderScreen(con.screen(), font, {.cursor = false});
  const kelvora::render::Palette palette = kelvora::render::paletteFor(kelvora::render::ColourMode::Eight);
  Picture square{kSide, {}};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) square.pixels.push_back(palette[frame.at(kLeft + x, kTop + y) & 15]);
  }
  return square;
}

// Each pixel shows the block of the square it covers: the letters' strokes
// where the block holds any (their mean colour), else the panel. A stroke
// one dot wide thus stays a whole pixel wide at every size.
Picture shrunk(const Picture& square, int side) {
  const int block = square.side / side;
  const Rgb panel = square.pixels.front();
  Picture out{side, {}};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = 0; dy < block; ++dy) {
        for (int dx = 0; dx < block; ++dx) {
          const Rgb& c = square.pixels[static_cast<size_t>((y * block + dy) * square.side + x * block + dx)];
          if (c == panel) continue;
          r += c.r;
          g += c.g;
          b += c.b;
          ++n;
        }
      }
      out.pixels.push_back(n == 0 ? panel
                                  : Rgb{static_cast<std::uint8_t>((r + n / 2) / n),
                                        static_cast<std::uint8_t>((g + n / 2) / n),
                                        static_cast<std::uint8_t>((b + n / 2) / n)});
    }
  }
  return out;
}

// Each dot of the square as a block of pixels.
Picture grown(const Picture& square, int side) {
  const int block = side / square.side;
  Picture out{side, {}};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      out.pixels.push_back(square.pixels[static_cast<size_t>(y / block * square.side + x / block)]);
    }
  }
  return out;
}

void writePng(const std::filesystem::path& path, const Picture& picture) {
  std::filesystem::create_directories(path.parent_path());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.side);
  image.height = static_cast<png_uint_32>(picture.side);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) == 0) {
    throw std::runtime_error("cannot write " + path.string() + ": " + image.message);
  }
}

void writeSource(const std::filesystem::path& path, const Picture& icon) {
  std::ofstream out(path);
  out << "// Made by tools/make_icons when the program is built.\n"
         "#include \"sdl/window_icon.h\"\n\n"
         "namespace kelvora::sdl {\n\n"
         "const std::uint32_t kIconPixels[kIconSize * kIconSize] = {\n";
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    const Rgb& c = icon.pixels[i];
    char value[16];
    std::snprintf(value, sizeof value, "0xFF%02X%02X%02Xu,", c.r, c.g, c.b);
    out << (i % 8 == 0 ? "    " : " ") << value << (i % 8 == 7 ? "\n" : "");
  }
  out << "};\n\n}  // namespace kelvora::sdl\n";
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// The sizes are the hicolor theme's that the build installs, and the web
// page's; each must divide the square evenly or be a multiple of it. No
// source is written for "-".
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: make_icons ICON_FOLDER SOURCE_FILE|- SIZE...\n", stderr);
    return 2;
  }
  try {
    const Picture square = titleSquare();
    for (int k = 3; k < argc; ++k) {
      const int side = std::atoi(argv[k]);
      if (side <= 0 || (kSide % side != 0 && side % kSide != 0)) {
        throw std::runtime_error(std::string("no icon of size ") + argv[k]);
      }
      const std::string size = std::to_string(side) + "x" + std::to_string(side);
      writePng(std::filesystem::path(argv[1]) / size / "apps" / "kelvora.png",
               side > kSide ? grown(square, side) : shrunk(square, side));
    }
    if (std::string(argv[2]) != "-") writeSource(argv[2], shrunk(square, kelvora::sdl::kIconSize));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_icons: %s\n", failure.what());
    return 1;
  }
  return 0;
}
