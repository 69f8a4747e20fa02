// The log could not be used: a record not appended, the log not read, or a
// result not saved. One kind for all of them, with the cause, so that a
// screen can say it in its own words, and, for a failed append, the fatal
// stop's message; what() is one line for standard error that names the log.
#pragma once

#include <string>

#include "files/file_failure.h"

namespace kelvora::racelog {

class LogFailure : public files::FileFailure {
 public:
  enum class Cause {
    CannotRead,        // the log could not be opened or read
    NotRegularFile,    // a folder, a FIFO or a device at the log's path
    CannotWrite,       // a record or the new file could not be written or put in place
    LogChanged,        // another program changed the log meanwhile
    RecordChanged,     // the record is no longer the one that was chosen
    NoSuchRecord,
    BadResult,         // the result does not fit the record
    OwnerNotKept,      // the new file could not be given the log's owner
    FolderNotFlushed,  // replaced, but the folder's flush failed
    Stopped,           // a signal came during the rewrite
  };

  LogFailure(Cause cause, const std::string& path, std::string reason, const std::string& message)
      : FileFailure(message, path, std::move(reason)), cause_(cause) {}

  // An append (or the open before it) that failed with errorNumber:
  // "cannot use the log /home/me/races/KELVORA4.DAT: Permission denied".
  static LogFailure appendFailed(int errorNumber, const std::string& path);
  // A read that failed with errorNumber: "cannot read the log x.dat: ...".
  static LogFailure readFailed(int errorNumber, const std::string& path);

  Cause cause() const { return cause_; }
  // The fatal stop's message, by the system's error number.
  const char* stopMessage() const;

 private:
  Cause cause_;
  int errorNumber_ = 0;
};

// A path from the root, for a message read away from the folder it ran in.
std::string fullPath(const std::string& path);

// The fatal-stop message for an operating-system error number.
const char* failureMessageFor(int errorNumber);

}  // namespace kelvora::racelog
