// KELVORA4.DAT: opened for appending at every race reset, closed at the next
// reset and at the end. Every failure is a LogFailure with the fatal stop's
// message.
//
// A race's lines are written as one record, between beginRecord and
// endRecord, and a record is on the disk whole or not at all: when a write
// fails, the file is cut back to where the record began before the failure
// is reported. beginRecord is also where the file is checked against its
// path, and where a later lock on the file would be taken (endRecord, or a
// failure that closes the file, gives it back).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kelvora::racelog {

constexpr const char* kLogFileName = "KELVORA4.DAT";

class LogFile {
 public:
  explicit LogFile(std::string path = kLogFileName) : path_(std::move(path)) {}
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Creates the file when it is missing; new lines go after the old ones.
  // Anything but a regular file (a folder, a FIFO, a device) is refused
  // with the message for a bad path, without ever waiting on it.
  void open();
  // Everything written reaches the disk before the file is closed.
  void close();

  // Starts a record at the end of the file. The open file must still be
  // the one at the path: when the path is gone the record is refused (bad
  // path), when another file was put in its place that one is opened. A
  // file that does not end with CR LF (an earlier crash, a hand edit) gets
  // one first, so the record starts on a line of its own.
  void beginRecord();
  // One line in CP932 with CR LF, written in one piece.
  void writeLine(std::string_view utf8);
  // Puts the record on the disk.
  void endRecord();

  bool isOpen() const { return fd_ >= 0; }
  bool inRecord() const { return inRecord_; }

 private:
  void openFile();
  void writeBytes(std::string_view bytes);
  void sync();
  void cutUnfinishedRecord();
  // Cuts an unfinished record off, closes the file, throws.
  [[noreturn]] void fail(int errorNumber);

  std::string path_;
  int fd_ = -1;
  bool inRecord_ = false;
  off_t recordStart_ = 0;   // the file's size when the record began
  off_t recordBytes_ = 0;   // bytes of the record handed to write so far
};

}  // namespace kelvora::racelog
