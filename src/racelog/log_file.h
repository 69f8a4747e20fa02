// KELVORA4.DAT: opened for appending at every race reset, closed at the next
// reset and at the end. Every failure is a LogFailure with the fatal stop's
// message.
#pragma once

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
  void open();
  // Everything written reaches the disk before the file is closed.
  void close();
  // One line in CP932 with CR LF, written in one piece.
  void writeLine(std::string_view utf8);
  // Puts what was written on the disk.
  void sync();
  bool isOpen() const { return fd_ >= 0; }

 private:
  [[noreturn]] void fail(int errorNumber);

  std::string path_;
  int fd_ = -1;
};

}  // namespace kelvora::racelog
