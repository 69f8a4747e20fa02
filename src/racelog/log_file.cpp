#include "racelog/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "racelog/log_failure.h"
#include "racelog/cp932.h"

namespace kelvora::racelog {

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::fail(int errorNumber) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  throw LogFailure(failureMessageFor(errorNumber));
}

void LogFile::open() {
  close();
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) fail(errno);
}

void LogFile::close() {
  if (fd_ < 0) return;
  sync();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    throw LogFailure(failureMessageFor(errno));
  }
}

void LogFile::writeLine(std::string_view utf8) {
  const std::string bytes = toCp932(utf8) + "\r\n";
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) fail(ENOSPC);
    done += static_cast<size_t>(n);
  }
}

// Devices that cannot sync (a terminal, /dev/null) have nothing to lose.
void LogFile::sync() {
  if (fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != EINTR) {
    fail(errno);
  }
}

}  // namespace kelvora::racelog
