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

void lockOrThrow(int fd, const std::string& path) {
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) throwErrno(path + ": lock");
}

}  // namespace

NotRegularFile::NotRegularFile(const std::string& path)
    : std::system_error(EINVAL, std::generic_category(), path + ": not a regular file") {}

LockedLog::LockedLog(std::string path, int flags, mode_t mode) : path_(std::move(path)) { openAndLock(flags, mode); }

// A lock or a status that fails on the file held open is left for the
// path's own open to report.
LockedLog::LockedLog(int openFd, dev_t device, ino_t inode, std::string path, int flags, mode_t mode)
    : path_(std::move(path)) {
  try {
    if (lockIfAtPath(openFd, device, inode)) {
      fd_ = openFd;
      owned_ = false;
      return;
    }
  } catch (const std::system_error&) {
  }
  openAndLock(flags, mode);
}

// A missing path means the file was replaced and the new one not yet in
// place, or removed.
bool LockedLog::lockIfAtPath(int fd, dev_t device, ino_t inode) {
  lockOrThrow(fd, path_);
  const bool same = ::stat(path_.c_str(), &status_) == 0 && status_.st_dev == device && status_.st_ino == inode;
  if (!same) ::flock(fd, LOCK_UN);
  return same;
}

// Opened again for as long as the path names another file than the one
// locked (O_CREAT makes a missing one, else the open fails). What is not a
// regular file is refused before it is locked.
void LockedLog::openAndLock(int flags, mode_t mode) {
  while (true) {
    const int fd = ::open(path_.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) throwErrno(path_);
    bool same = false;
    try {
      struct stat opened {};
      if (::fstat(fd, &opened) != 0) throwErrno(path_);
      if (!S_ISREG(opened.st_mode)) throw NotRegularFile(path_);
      same = lockIfAtPath(fd, opened.st_dev, opened.st_ino);
    } catch (const std::system_error&) {
      ::close(fd);
      throw;
    }
    if (same) {
      fd_ = fd;
      owned_ = true;
      return;
    }
    ::close(fd);
  }
}

LockedLog::~LockedLog() { release(); }

// Unlocked before the close: a copy of the descriptor (F_DUPFD) shares the
// lock and must not keep it.
void LockedLog::release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    if (owned_) ::close(fd_);
  }
  fd_ = -1;
}

// A copy of the descriptor keeps the file open once the lock is let go.
LogSnapshot::LogSnapshot(const std::string& path) {
  const LockedLog lock(path, O_RDONLY);
  fd_ = ::fcntl(lock.fd(), F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) throwErrno(path);
  status_ = lock.status();
}

LogSnapshot::~LogSnapshot() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace kelvora::racelog
