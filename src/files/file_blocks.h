// A file read front to back in large blocks: the bytes in hand start at
// some offset of the file; more are read after them on demand, keeping the
// bytes from a given point on, and the block grows when one item of the
// file fills it. The readers of the log and of race files take their items
// from the bytes in hand as views, and ask for more when an item runs over
// their end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora::files {

class FileBlocks {
 public:
  // The file open as fd, read no further than limit bytes.
  FileBlocks(int fd, size_t limit, size_t blockSize) : fd_(fd), limit_(limit), blockSize_(blockSize) {}

  std::string_view bytes() const { return bytes_; }
  // The file offset of bytes()[0].
  size_t offset() const { return offset_; }
  // Whether bytes() run to the end of the file, or to the limit.
  bool atEnd() const { return atEnd_; }
  // Whether the file ended before the limit: it was cut short while it was
  // read (a program that takes no lock).
  bool endedEarly() const { return endedEarly_; }

  // Keeps the bytes in hand from `from` on and reads more after them, or
  // finds the end. Throws std::system_error when the file cannot be read.
  void readMore(size_t from);
  // Drops the bytes in hand; the next read starts at that file offset.
  void restartAt(size_t offset);
  // Reads no further than the bytes in hand from now on.
  void endHere() { limit_ = offset_ + bytes_.size(); }

 private:
  int fd_;
  size_t limit_;
  size_t blockSize_;
  std::string block_;
  std::string_view bytes_;
  size_t offset_ = 0;
  bool atEnd_ = false;
  bool endedEarly_ = false;
};

}  // namespace kelvora::files
