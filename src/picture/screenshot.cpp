#include "picture/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "picture/png_file.h"
#include "render/renderer.h"

namespace kelvora::picture {
namespace {

// More pictures than anyone takes in one second.
constexpr int kMostInOneSecond = 1000;

std::string nameAt(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char name[64];
  std::strftime(name, sizeof name, "kelvora-%Y%m%d-%H%M%S", &local);
  return name;
}

}  // namespace

void saveScreenshot(const std::string& path, const console::Screen& screen, const render::Font& font,
                    render::ColourMode colours) {
  const render::Frame frame =
      render::renderScreen(screen, font, {render::BlinkPhase::Shown, /*cursor=*/false});
  writePng(path, frame, render::paletteFor(colours));
}

// The name is taken by making an empty file of it (O_EXCL: none made by
// anyone else meanwhile is ever written over); the picture then replaces
// that empty file.
std::string saveNewScreenshot(const console::Screen& screen, const render::Font& font, render::ColourMode colours,
                              std::time_t when) {
  const std::string stem = nameAt(when);
  for (int n = 1; n <= kMostInOneSecond; ++n) {
    const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw PictureError("cannot write " + name + ": " + std::strerror(errno));
    ::close(fd);
    try {
      saveScreenshot(name, screen, font, colours);
    } catch (const PictureError&) {
      struct stat left {};
      if (::stat(name.c_str(), &left) == 0 && left.st_size == 0) ::unlink(name.c_str());
      throw;
    }
    return name;
  }
  throw PictureError("cannot write " + stem + ".png: " + std::to_string(kMostInOneSecond) +
                     " pictures of that second are there already");
}

}  // namespace kelvora::picture
