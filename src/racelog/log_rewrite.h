// Rewriting the log in place without ever losing it: under the log's lock the
// file is read, the new content goes to a temporary file beside it, which is
// flushed to the disk and renamed over the log, and the folder is flushed.
// A crash or a full disk leaves either the old file or the new one. The new
// file is the old one with one range of bytes replaced: the bytes before and
// after it are copied from file to file, never held in memory.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "racelog/log_failure.h"
#include "racelog/log_lock.h"
#include "racelog/log_reader.h"
#include "racelog/log_tail.h"
#include "racelog/race_result.h"

namespace kelvora::racelog {

// The log as it stands, to be read: its size taken under the lock, its
// bytes read without it (LogSnapshot). One that cannot be opened is a
// LogFailure (CannotRead, NotRegularFile) naming it.
std::unique_ptr<LogSnapshot> openLog(const std::string& path);

// Bytes [from, to) of the log replaced by these bytes.
struct Splice {
  size_t from = 0;
  size_t to = 0;
  std::string bytes;
};

// plan gets a reader over the locked log and says what to replace, or
// nothing to leave the file alone; it may throw LogFailure to leave the log
// as it is. A rewrite that did not happen (or, for the folder's flush, whose
// durability is not certain) is a LogFailure: what() is one line for the
// user, naming the file, and the cause and the reason (the system's, or
// what was wrong with the record) let a screen say it in its own words.
// An unfinished record at the log's end (racelog/log_tail.h) is neither
// read nor copied, and note hears that it was cut off once the new file is
// in place.
void rewriteLog(const std::string& path, const std::function<std::optional<Splice>(LogReader&)>& plan,
                const CutNote& note);

// The splice that puts the three result lines (the log's bytes, without
// line ends: resultLines) in place of the record's, each line keeping its
// own line end. recordBytes
// are the record's bytes, from record.begin to record.end.
Splice resultSplice(std::string_view recordBytes, const LogRecord& record, const std::array<std::string, 3>& lines);

struct SavedResult {
  std::string title;            // the record's title, UTF-8
  ResultState previous = ResultState::Empty;  // its result lines before the change
  Settlement settlement;
};

// Fills in the three result lines of record number (1-based) of the log at
// path. When expectedTitle is not empty the record must still carry that
// title (its bytes in the log), so that a screen's choice cannot land on
// another record. Only that record is read; the others are passed by their
// title lines.
SavedResult saveResult(const std::string& path, int number, const RaceOutcome& outcome, const CutNote& note,
                       std::string_view expectedTitle = {});

}  // namespace kelvora::racelog
