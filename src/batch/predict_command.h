// `kelvora predict FILE.csv`: every race of a file predicted without the
// screens, each record appended to the log as the screens would write it.
#pragma once

namespace kelvora::batch {

extern const char* const kPredictUsage;

// argv[0] is "predict"; returns the exit status (cmdline/exit_status.h).
int runPredictCommand(int argc, const char* const* argv);

}  // namespace kelvora::batch
