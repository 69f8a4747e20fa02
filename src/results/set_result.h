// `kelvora results --set N FIRST SECOND PAYOUT`: a result saved for record
// N without a screen.
#pragma once

#include <cstdio>
#include <string>

#include "racelog/log_record.h"

namespace kelvora::results {

// What was saved goes to out; the exit status (cmdline/exit_status.h). A
// result not saved is its racelog::LogFailure.
int runSetResult(const std::string& logPath, int record, const racelog::RaceOutcome& outcome, std::FILE* out,
                 std::FILE* err);

}  // namespace kelvora::results
