/*
 * Turns the race program's command line into an Options value or a single error message. The table
 * binds each option to a field or to a small reader that checks its value, and parseOptions runs
 * the words through it. Rules between options are tested only afterwards, on the finished values.
 * The results and chart screens come through here too, with the words their commands left over, so
 * a rule added here holds for them as well.
 */
#include "app/options.h"

#include <charconv>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "cmdline/option_reader.h"
#include "console/date.h"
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

namespace {

using cmdline::Given;

// The value among the names, by its index in them.
template <typename T, size_t N>
std::optional<T> named(std::string_view value, const std::string_view (&names)[N], const T (&values)[N]) {
  // Names and values are paired by position, so both lists must keep the same order: "16" is found
  // at index 1 and gives the mode at index 1. Sharing N makes lists of different lengths fail to
  // compile. The match is exact, so "On" is not "on".
  for (size_t k = 0; k < N; ++k) {
    if (value == names[k]) return values[k];
  }
  return std::nullopt;
}

std::string readDate(Options& o, const Given& given) {
  // The field is written before it is tested, so a refused date leaves it empty; callers look at
  // the error before they use the options.
  o.date = console::parseDate(given.value());
  return o.date ? "" : cmdline::refusedValue(given, given.value());
}

std::string readScale(Options& o, const Given& given) {
  const std::string_view value = given.value();
  int scale = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), scale);
  // The whole word must be the number: "2x" parses as 2 but stops before the end. Refusing 0 also
  // matters to parseOptions, where a scale of 0 stands for none given.
  if (error != std::errc{} || end != value.data() + value.size() || scale < 1 || scale > 16) {
    return cmdline::refusedValue(given, value);
  }
  // Stored only after the checks, so a refused value leaves the scale as it was.
  o.scale = scale;
  return "";
}

std::string readColours(Options& o, const Given& given) {
  // A new mode needs its name and its value at the same place in both lists, and its name in the
  // table's needs text and in the usage.
  constexpr std::string_view kNames[] = {"8", "16"};
  constexpr render::ColourMode kModes[] = {render::ColourMode::Eight, render::ColourMode::Sixteen};
  const auto mode = named(given.value(), kNames, kModes);
  if (!mode) return cmdline::refusedValue(given, given.value());
  o.colours = *mode;
  return "";
}

std::string readSound(Options& o, const Given& given) {
  constexpr std::string_view kNames[] = {"auto", "on", "off"};
  constexpr audio::SoundMode kModes[] = {audio::SoundMode::Auto, audio::SoundMode::On, audio::SoundMode::Off};
  const auto mode = named(given.value(), kNames, kModes);
  if (!mode) return cmdline::refusedValue(given, given.value());
  o.sound = *mode;
  return "";
}

// The needs texts repeat limits that the readers enforce, such as 1 to 16 in readScale, so a limit
// has to be changed in both places.
constexpr cmdline::Option<Options> kOptions[] = {
    {.name = "--help", .shortName = "-h", .flag = &Options::help},
    {.name = "--version", .flag = &Options::version},
    {.name = "--headless", .flag = &Options::headless},
    {.name = "--date", .needs = "a date YYYY-MM-DD", .values = 1, .read = readDate},
    {.name = "--screen", .needs = "a file name", .values = 1, .text = &Options::screenPath},
    {.name = "--tones", .needs = "a file name", .values = 1, .text = &Options::tonesPath},
    {.name = "--sound", .needs = "auto, on or off", .values = 1, .read = readSound},
    {.name = "--window", .flag = &Options::window},
    {.name = "--scale", .needs = "a whole number from 1 to 16", .values = 1, .read = readScale},
    {.name = "--colours", .needs = "8 or 16", .values = 1, .read = readColours},
    {.name = "--screenshot", .needs = "a file name", .values = 1, .text = &Options::screenshotPath},
};

}  // namespace

std::span<const cmdline::Option<Options>> optionTable() { return kOptions; }

// Needs argc of at least 1, as argv[0] is skipped without a look; main puts the program's name
// first when it builds a list of its own for a subcommand's screen.
ParsedOptions parseOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  // A reference into the result, so what the readers store is already in the value returned.
  Options& o = parsed.options;
  std::vector<std::string_view> operands;
  parsed.error = cmdline::readOptions<Options>(
      kOptions, std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)), o, operands);
  if (!parsed.error.empty()) return parsed;
  // Records the message and returns a copy of the result, so the first rule broken is the one
  // reported.
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  // From here on the rules see the whole line, so "--scale 2 --window" is as good as the other
  // order. They hold beside --help too: "--help --scale 2" ends in an error, not the help.
  if (!operands.empty()) return fail("unexpected word: " + console::shownText(operands.front()));
  if (!o.headless && !o.screenPath.empty()) return fail(cmdline::worksOnlyWith("--screen", "--headless"));
  if (!o.headless && !o.tonesPath.empty()) return fail(cmdline::worksOnlyWith("--tones", "--headless"));
  if (o.window && o.headless) return fail(cmdline::notTogether("--window", "--headless"));
  if (!o.headless && !o.screenshotPath.empty()) return fail(cmdline::worksOnlyWith("--screenshot", "--headless"));
  // The scale needs no rule of its own against --headless: without --window it is refused here,
  // and with both the pair has already failed above.
  if (!o.window && o.scale != 0) return fail(cmdline::worksOnlyWith("--scale", "--window"));
  return parsed;
}

}  // namespace kelvora::app
