#include "racelog/log_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kelvora::racelog {
namespace {

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

LockedLog::LockedLog(std::string path, int flags, mode_t mode) : path_(std::move(path)) {
  while (true) {
    fd_ = ::open(path_.c_str(), flags | O_CLOEXEC, mode);
    if (fd_ < 0) throwErrno(path_);
    int locked;
    do {
      locked = ::flock(fd_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      errno = error;
      throwErrno(path_ + ": lock");
    }
    struct stat named {};
    if (::fstat(fd_, &status_) != 0) {
      const int error = errno;
      release();
      errno = error;
      throwErrno(path_);
    }
    // A missing path means the file was replaced and the new one not yet in
    // place, or removed: open again (O_CREAT makes it, else open fails).
    const bool same = ::stat(path_.c_str(), &named) == 0 && status_.st_dev == named.st_dev &&
                      status_.st_ino == named.st_ino;
    if (same) return;
    release();
  }
}

LockedLog::~LockedLog() { release(); }

// Unlocked before the close: a copy of the descriptor (F_DUPFD) shares the
// lock and must not keep it.
void LockedLog::release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  fd_ = -1;
}

}  // namespace kelvora::racelog
