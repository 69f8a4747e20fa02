// The commands over the log beside the race program: "results" fills in how
// a race ended, on a screen or with --set; "report" shows how the advice has
// done, as text, as CSV or with --chart on a screen.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/option_reader.h"
#include "racelog/log_file.h"
#include "racelog/log_record.h"

namespace kelvora::app {

struct ResultsLine {
  bool help = false;
  std::string logPath = racelog::kLogFileName;
  bool set = false;  // --set: record and outcome
  int record = 0;
  racelog::RaceOutcome outcome;
  bool operator==(const ResultsLine&) const = default;
};

struct ReportLine {
  bool help = false;
  std::string logPath = racelog::kLogFileName;
  bool csv = false;
  bool chart = false;  // the chart screen, on a front end
  bool operator==(const ReportLine&) const = default;
};

// A screen over the log: the results screen, or with chart the chart screen.
struct LogScreen {
  bool chart = false;
  std::string logPath;
};

// The screen on the front end its options choose.
using FrontEndRun = std::function<int(const LogScreen& screen, std::span<const std::string_view> options)>;

// Runs the command argv[1] names, if it is one of them; the exit status.
std::optional<int> runLogCommand(int argc, const char* const* argv, const FrontEndRun& onFrontEnd);

extern const char* const kSubcommandUsage;

// Each command's options, bound to what they set.
std::span<const cmdline::Option<ResultsLine>> resultsOptionTable();
std::span<const cmdline::Option<ReportLine>> reportOptionTable();

}  // namespace kelvora::app
