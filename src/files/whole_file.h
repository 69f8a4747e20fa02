// Files the program writes for the user: pictures, and the headless screen
// and tones. A regular file (or a new one) gets its content through a new
// file beside it renamed over it, so it is never emptied nor left half
// written. Anything else that opens for writing (a pipe, a terminal,
// /dev/null) is written in place and never replaced; "-" and /dev/stdout
// are standard output itself.
#pragma once

#include <string>
#include <string_view>

#include "files/file_failure.h"

namespace kelvora::files {

// A file that could not be written: "cannot write NAME: REASON", where NAME
// is the path as shown, or "to standard output".
class WriteFailure : public FileFailure {
 public:
  WriteFailure(const std::string& name, const std::string& reason)
      : FileFailure("cannot write " + name + ": " + reason, name, reason) {}
};

// One file for the user, written as the run goes and completed by finish().
// A symbolic link keeps pointing where it did: the file it leads to is the
// one replaced. An existing file keeps its permissions; a new one gets
// those of any new file (0666 less the umask).
class FileForUser {
 public:
  // Opens where the bytes go: the new file beside a regular one, or the
  // thing at the path. Throws WriteFailure (a missing folder, a FIFO that
  // nobody reads, a folder).
  explicit FileForUser(const std::string& path);
  // Without finish(), a new file beside the path is removed and the path
  // keeps what it held.
  ~FileForUser();
  FileForUser(const FileForUser&) = delete;
  FileForUser& operator=(const FileForUser&) = delete;

  // Never throws: the first failure is kept for finish().
  void write(std::string_view bytes);
  // The new file takes the path's place, or the descriptor is let go.
  // Throws WriteFailure with the first failure of the writes or its own.
  void finish();

 private:
  std::string path_;    // the path as messages show it
  std::string target_;  // the file replaced at finish(); empty when in place
  std::string temp_;    // the new file beside it; empty when in place
  int fd_ = -1;
  bool ownsFd_ = true;  // false for standard output and error
  int error_ = 0;
};

// Writes bytes as the file's whole content (FileForUser at once).
void writeWholeFile(const std::string& path, std::string_view bytes);

// Whether writing path would put its bytes into the file at other: the same
// file, or both not there yet under one name.
bool wouldWriteInto(const std::string& path, const std::string& other);

}  // namespace kelvora::files
