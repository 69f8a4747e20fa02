#include "picture/screenshot.h"

#include <ctime>

#include "picture/png_file.h"
#include "render/renderer.h"

namespace kelvora::picture {

void saveScreenshot(const std::string& path, const console::Screen& screen, const render::Font& font,
                    render::ColourMode colours) {
  const render::Frame frame =
      render::renderScreen(screen, font, {render::BlinkPhase::Shown, /*cursor=*/false});
  writePng(path, frame, render::paletteFor(colours));
}

std::string screenshotName() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  char name[64];
  std::strftime(name, sizeof name, "kelvora-%Y%m%d-%H%M%S.png", &local);
  return name;
}

}  // namespace kelvora::picture
