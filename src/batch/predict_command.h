// `kelvora predict FILE.csv`: every race of a file predicted without the
// screens, each record appended to the log as the screens would write it.
#pragma once

#include <span>
#include <string>

#include "cmdline/option_reader.h"

namespace kelvora::batch {

extern const char* const kPredictUsage;

struct PredictOptions {
  std::string file;
  std::string logPath;  // empty until given: KELVORA4.DAT here
  bool noLog = false;
  bool report = false;
  std::string today;    // YYYY-MM-DD; empty: today
  bool help = false;
  bool operator==(const PredictOptions&) const = default;
};

// predict's options, each bound to what it sets.
std::span<const cmdline::Option<PredictOptions>> predictOptionTable();

// argv[0] is "predict"; returns the exit status (cmdline/exit_status.h). A
// race file or log that cannot be used is its files::FileFailure.
int runPredictCommand(int argc, const char* const* argv);

}  // namespace kelvora::batch
