#include "app/options.h"

#include <charconv>
#include <ctime>

#include "console/console.h"
#include "console/shown_text.h"

namespace kelvora::app {

const char* const kUsage =
    "Usage: kelvora [options]\n"
    "       kelvora predict FILE.csv [options]   (kelvora predict --help)\n"
    "       kelvora results | report [options]   (below)\n"
    "Predicts a horse race from the recent form of its runners.\n"
    "\n"
    "  --headless           run without a terminal: keys from standard input,\n"
    "                       no real time for tones (for tests and scripts)\n"
    "  --date YYYY-MM-DD    use this date instead of the system date\n"
    "  --screen FILE        headless: write the final text screen to FILE\n"
    "  --tones FILE         headless: write every tone played to FILE\n"
    "  --sound auto|on|off  tones on the audio device, in the terminal and the\n"
    "                       window (auto: when there is one; default auto)\n"
    "  --window             show the screen in a window of its own, dot for dot\n"
    "  --scale N            window: N times the 640x400 dots (default: the\n"
    "                       largest that fits the display, at most 3)\n"
    "  --colours 8|16       window and pictures: eight colours, or sixteen with\n"
    "                       a darker cyan panel (default 8)\n"
    "  --screenshot FILE    headless: write the final screen to FILE as a PNG\n"
    "  --version            show the version\n"
    "  -h, --help           show this help\n"
    "\n"
    "The race log KELVORA4.DAT is written in the current directory.\n";

ParsedOptions parseOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--date") {
      const auto text = value();
      if (!text) return fail("--date needs a date (YYYY-MM-DD)");
      o.date = console::parseDate(*text);
      if (!o.date) return fail("--date: not a date of the form YYYY-MM-DD: " + console::shownText(*text));
    } else if (arg == "--screen" || arg == "--tones") {
      const auto text = value();
      if (!text || text->empty()) return fail(arg + " needs a file name");
      (arg == "--screen" ? o.screenPath : o.tonesPath) = *text;
    } else if (arg == "--window") {
      o.window = true;
    } else if (arg == "--scale") {
      const auto text = value();
      int scale = 0;
      if (!text || std::from_chars(text->data(), text->data() + text->size(), scale).ptr !=
                       text->data() + text->size() || scale < 1 || scale > 16) {
        return fail("--scale takes a whole number from 1 to 16");
      }
      o.scale = scale;
    } else if (arg == "--colours") {
      const auto text = value();
      if (text == "8") {
        o.colours = render::ColourMode::Eight;
      } else if (text == "16") {
        o.colours = render::ColourMode::Sixteen;
      } else {
        return fail("--colours takes 8 or 16");
      }
    } else if (arg == "--screenshot") {
      const auto text = value();
      if (!text || text->empty()) return fail("--screenshot needs a file name");
      o.screenshotPath = *text;
    } else if (arg == "--sound") {
      const auto text = value();
      if (text == "auto") {
        o.sound = audio::SoundMode::Auto;
      } else if (text == "on") {
        o.sound = audio::SoundMode::On;
      } else if (text == "off") {
        o.sound = audio::SoundMode::Off;
      } else {
        return fail("--sound takes auto, on or off");
      }
    } else {
      return fail("unknown option: " + console::shownText(arg));
    }
  }
  if (!o.headless && (!o.screenPath.empty() || !o.tonesPath.empty())) {
    return fail("--screen and --tones work only with --headless");
  }
  if (o.window && o.headless) return fail("--window and --headless do not go together");
  if (!o.headless && !o.screenshotPath.empty()) return fail("--screenshot works only with --headless");
  if (!o.window && o.scale != 0) return fail("--scale works only with --window");
  return parsed;
}

}  // namespace kelvora::app
