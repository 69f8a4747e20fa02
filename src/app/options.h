// The command line.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "audio/sound_mode.h"
#include "cmdline/option_reader.h"
#include "console/platform.h"
#include "render/palette.h"

namespace kelvora::app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<console::Date> date;
  std::string screenPath;
  std::string tonesPath;
  audio::SoundMode sound = audio::SoundMode::Auto;
  bool window = false;
  int scale = 0;  // 0: the largest that fits the display, at most 3
  render::ColourMode colours = render::ColourMode::Eight;
  std::string screenshotPath;
  // `kelvora results`: the results screen over this log instead of the races;
  // `kelvora report --chart`: the chart screen over it.
  bool results = false;
  bool chart = false;
  std::string resultsLog;

  bool operator==(const Options&) const = default;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParsedOptions parseOptions(int argc, const char* const* argv);
extern const char* const kUsage;

// The race program's options, each bound to what it sets.
std::span<const cmdline::Option<Options>> optionTable();

}  // namespace kelvora::app
