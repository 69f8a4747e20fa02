// `kelvora results --set N FIRST SECOND PAYOUT`: a result saved for record
// N without a screen.
#pragma once

#include <cstdio>
#include <string>

#include "racelog/log_record.h"

namespace kelvora::results {

// What was saved goes to out, a failure to err; the exit status
// (cmdline/exit_status.h).
int runSetResult(const std::string& logPath, int record, const racelog::RaceOutcome& outcome, std::FILE* out,
                 std::FILE* err);

}  // namespace kelvora::results
