// Rewriting the log in place without ever losing it: under the log's lock the
// file is read, the new content goes to a temporary file beside it, which is
// flushed to the disk and renamed over the log, and the folder is flushed.
// A crash or a full disk leaves either the old file or the new one.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "racelog/log_reader.h"
#include "racelog/race_result.h"

namespace kelvora::racelog {

// A rewrite that did not happen (or, for the folder flush, whose durability
// is not certain); what() is one line for the user.
class RewriteFailure : public std::runtime_error {
 public:
  explicit RewriteFailure(const std::string& message) : std::runtime_error(message) {}
};

// edit gets the log's bytes and returns the new bytes; it may throw
// RewriteFailure to leave the log as it is. Returns the new bytes.
std::string rewriteLog(const std::string& path, const std::function<std::string(std::string_view)>& edit);

// The log's bytes with the three result lines of record replaced by the
// given texts (UTF-8, without line ends); every other byte stays, and each
// line keeps its own line end.
std::string withResultLines(std::string_view bytes, const LogRecord& record,
                            const std::array<std::string, 3>& lines);

struct SavedResult {
  LogRecord record;  // as it was read under the lock, before the change
  Settlement settlement;
};

// Fills in the three result lines of record number (1-based) of the log at
// path. When expectedTitle is not empty the record must still carry that
// title, so that a screen's choice cannot land on another record.
SavedResult saveResult(const std::string& path, int number, const RaceOutcome& outcome,
                       const std::string& expectedTitle = "");

}  // namespace kelvora::racelog
