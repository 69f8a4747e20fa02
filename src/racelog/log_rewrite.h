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
// is not certain); what() is one line for the user, naming the file. The
// cause and the reason (the system's, or what was wrong with the record)
// let a screen say it in its own words.
class RewriteFailure : public std::runtime_error {
 public:
  enum class Cause {
    CannotRead,        // the log could not be opened or read
    NotRegularFile,    // a folder, a FIFO or a device at the log's path
    CannotWrite,       // the new file could not be made, written or put in place
    LogChanged,        // another program changed the log meanwhile
    RecordChanged,     // the record is no longer the one that was chosen
    NoSuchRecord,
    BadResult,         // the result does not fit the record
    OwnerNotKept,      // the new file could not be given the log's owner
    FolderNotFlushed,  // replaced, but the folder's flush failed
    Stopped,           // a signal came during the rewrite
  };
  RewriteFailure(Cause why, std::string reasonText, const std::string& message)
      : std::runtime_error(message), cause(why), reason(std::move(reasonText)) {}
  Cause cause;
  std::string reason;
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
