// KELVORA4.DAT: opened for appending at every race reset, closed at the next
// reset and at the end. Every failure is a LogFailure with the fatal stop's
// message.
//
// Records are handed over whole (racelog/race_record.h makes them) and are
// on the disk whole or not at all: append takes the log's lock, finds the
// file that is at the path now, writes the records to it in one write,
// flushes them to the disk and lets the lock go. So two races writing into
// one log keep their records whole, and a race running while the results
// rewrite replaces the log writes into the new file. When a write fails,
// the file is cut back to where the records began before the failure is
// reported. A race hands over its one record; races from a file a block of
// whole records at a time. A record left unfinished at the end of the file
// by a writer killed outright is cut off first (racelog/log_tail.h), and
// said.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "racelog/log_lock.h"
#include "racelog/log_tail.h"

namespace kelvora::racelog {

constexpr const char* kLogFileName = "KELVORA4.DAT";

class LogFile {
 public:
  // When the records are flushed to the disk.
  enum class Flush {
    EveryRecord,  // at each append, before the lock goes (the race program)
    AtClose,      // once, at close (a batch of many records)
  };

  // note hears what was cut off the log's end; without one it is said on
  // standard error.
  explicit LogFile(std::string path = kLogFileName, Flush flush = Flush::EveryRecord, CutNote note = {});
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Creates the file when it is missing; new lines go after the old ones.
  // Anything but a regular file (a folder, a FIFO, a device) is refused
  // with the message for a bad path, without ever waiting on it.
  void open();
  // Everything written reaches the disk before the file is closed.
  void close();

  // Whole records, in the log's bytes, written at the end of the file at
  // the path in one write under the lock, all of them or none (opening the
  // file first if need be): when the path is gone they are refused (bad
  // path), when another file was put in its place (a rewrite renamed over
  // it) that one takes them. An unfinished record at the file's end is cut
  // off first; any other last line without a line end (a hand edit) gets
  // CR LF, one ended by CR alone gets LF, so the records start on a line of
  // their own; a last line ended by LF alone is whole.
  void append(std::string_view records);

  bool isOpen() const { return fd_ >= 0; }

 private:
  void openFile();
  // Writes the bytes at the end of the file at the path, under the lock.
  void appendLocked(std::string_view bytes);
  // Writes the bytes to fd, cutting the file back to start on a failure.
  void writeRecord(int fd, off_t start, std::string_view bytes);
  // Cuts an unfinished record off, closes the file, throws.
  [[noreturn]] void fail(int errorNumber, int recordFd = -1, off_t recordStart = -1);

  std::string path_;
  Flush flush_;
  CutNote note_;
  int fd_ = -1;
  // The file fd_ holds open: an open file keeps its device and inode, so
  // they are looked at once, when it is opened.
  dev_t openDevice_ = 0;
  ino_t openInode_ = 0;
  // Bytes were written since the last flush to the disk.
  bool unsynced_ = false;
  // The lock, while a write holds it: it may lock fd_ itself, so a
  // failure lets it go before fd_ is closed.
  std::optional<LockedLog> lock_;
};

}  // namespace kelvora::racelog
