/*
 * Calls POSIX write in a loop, since one call may take only part of the bytes.
 */
#include "files/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace kelvora::files {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      // A return of 0 sets no errno, so one is supplied.
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace kelvora::files
