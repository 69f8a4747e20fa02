// `kelvora report`: the report over the log on standard output.
#pragma once

#include <cstdio>
#include <string>

namespace kelvora::report {

// For a terminal, or as CSV; the exit status (cmdline/exit_status.h). A log
// that cannot be read is its racelog::LogFailure.
int runReport(const std::string& logPath, bool csv, std::FILE* out, std::FILE* err);

}  // namespace kelvora::report
