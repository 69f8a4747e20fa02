// Kelvora: a horse-racing prediction aid on an 80x25 text screen.
#include <cstdio>
#include <optional>

#include "app/options.h"
#include "headless/headless_run.h"
#include "picture/png_file.h"
#include "picture/screenshot.h"
#include "raceflow/program.h"
#include "render/font.h"
#include "terminal/terminal_run.h"
#include "window/window_run.h"

int main(int argc, char** argv) {
  using namespace kelvora;
  const app::ParsedOptions parsed = app::parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kelvora: %s (try --help)\n", parsed.error.c_str());
    return 2;
  }
  const app::Options& o = parsed.options;
  if (o.help) {
    std::fputs(app::kUsage, stdout);
    return 0;
  }
  if (o.window) return window::runWindow({{o.scale, o.colours, o.date}, o.sound}, raceflow::runProgram);
  if (o.headless && !o.screenshotPath.empty()) {
    // The picture of the last screen: the font is read before the run.
    std::optional<render::Font> font;
    try {
      font.emplace();
    } catch (const render::FontMissing& missing) {
      std::fprintf(stderr, "kelvora: %s\n", missing.what());
      return 1;
    }
    bool saved = true;
    const int status = headless::runHeadless(
        {o.date, o.screenPath, o.tonesPath, [&](const console::Screen& screen) {
           try {
             picture::saveScreenshot(o.screenshotPath, screen, *font, o.colours);
           } catch (const picture::PictureError& failure) {
             std::fprintf(stderr, "kelvora: %s\n", failure.what());
             saved = false;
           }
         }});
    return saved ? status : 1;
  }
  if (o.headless) return headless::runHeadless({o.date, o.screenPath, o.tonesPath, {}});
  return terminal::runTerminal({o.sound, o.date});
}
