/*
 * Slides a window along the file: readMore moves the kept tail to the front of one reused buffer
 * and fills the rest with pread, so views taken from bytes() earlier no longer hold.
 */
#include "files/file_blocks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace kelvora::files {

void FileBlocks::readMore(size_t from) {
  const size_t kept = bytes_.size() - from;
  if (block_.empty()) block_.resize(blockSize_);
  if (kept > 0 && from > 0) std::memmove(block_.data(), bytes_.data() + from, kept);
  offset_ += from;
  // Kept bytes that fill the block leave no room to read: 64 of 64 makes it 128.
  if (kept == block_.size()) block_.resize(block_.size() * 2);
  size_t used = kept;
  // After a restart beyond the limit, the unsigned subtraction would wrap.
  const size_t room = offset_ >= limit_ ? 0 : std::min(block_.size(), limit_ - offset_);
  while (used < room) {
    const ssize_t n = ::pread(fd_, block_.data() + used, room - used, static_cast<off_t>(offset_ + used));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "read");
    if (n == 0) {
      atEnd_ = true;
      // With SIZE_MAX as the limit, running out of bytes is the normal end.
      endedEarly_ = limit_ != SIZE_MAX;
      break;
    }
    used += static_cast<size_t>(n);
  }
  if (offset_ + used >= limit_) atEnd_ = true;
  bytes_ = std::string_view(block_.data(), used);
}

void FileBlocks::restartAt(size_t offset) {
  offset_ = offset;
  bytes_ = {};
  atEnd_ = offset >= limit_;
}

}  // namespace kelvora::files
