// The end of the log as a writer finds it under the lock, before it adds to
// it. A writer killed outright in the middle of its write (SIGKILL, a crash,
// a power cut) leaves part of a record without a line end at the end of the
// file; a hand edit may leave a last line without one too. Only a tail that
// provably is part of a record the program was writing is cut off:
// - the bytes after the last line end begin a title line (a quote and the
//   date's digits as far as they go), or
// - they are the last line of a record whose lines before them are read
//   whole and in the writer's order, and they begin as one of its labelled
//   lines does, and the record is unreadable only at them (it ends before
//   its balance line, or that line's text is cut), or they are a balance
//   line that is a shorter piece of the one the record's result gives.
// Anything else without a line end is a hand-edited last line, kept and
// ended before the next record. A last line ended by CR alone (a cut
// between CR and LF) is ended; it needs only the LF.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kelvora::racelog {

struct LogEnd {
  enum class Kind {
    Ended,             // empty, or the last line ends in LF
    EndsInCarriageReturn,
    LastLineUnended,   // a hand-edited last line: CR LF goes after it
    UnfinishedRecord,  // cut back to cutFrom
  };
  Kind kind = Kind::Ended;
  off_t cutFrom = 0;  // UnfinishedRecord: where the record begins
};

// The end of the file open as fd (readable) of that size. A file whose last
// byte cannot be read is taken as ending well; one whose last byte is no
// line end but whose tail then cannot be read, as ending in a hand-edited
// line, so that the next record never joins it.
LogEnd lookAtEnd(int fd, off_t size);

// Where a writer says what it cut off: one line for standard error, which a
// full-screen front end says once the screen is given back.
using CutNote = std::function<void(const std::string&)>;

// Cuts the file back to where its unfinished record begins and says so
// through note: how many bytes, from which line. False (nothing said) when
// the cut failed; the caller's write then fails or goes on as it would.
bool cutUnfinishedRecord(int fd, off_t size, off_t from, const std::string& path, const CutNote& note);

// The line of the file on which offset stands (1-based).
std::int64_t lineNumberAt(int fd, off_t offset);

// The note for a cut of bytes from that line on: "KELVORA4.DAT ended in an
// unfinished record ...".
std::string cutMessage(const std::string& path, off_t bytes, std::int64_t line);

}  // namespace kelvora::racelog
