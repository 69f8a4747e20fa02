#include "racelog/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

#include "racelog/log_failure.h"
#include "racelog/cp932.h"

namespace kelvora::racelog {
namespace {

constexpr int kOpenFlags = O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

LogFile::~LogFile() {
  if (fd_ < 0) return;
  // A record left unfinished (the run ended by a signal or an exception
  // between its lines) is cut off, as after a failed write.
  cutUnfinishedRecord();
  ::close(fd_);
}

// Only bytes this record wrote are cut: when the file grew by more, someone
// else wrote to it meanwhile and nothing is touched.
void LogFile::cutUnfinishedRecord() {
  if (!inRecord_) return;
  inRecord_ = false;
  struct stat now {};
  if (::fstat(fd_, &now) != 0 || now.st_size < recordStart_ ||
      now.st_size - recordStart_ > recordBytes_) {
    return;
  }
  if (::ftruncate(fd_, recordStart_) == 0) ::fsync(fd_);
}

void LogFile::fail(int errorNumber) {
  if (fd_ >= 0) {
    cutUnfinishedRecord();
    ::close(fd_);
  }
  fd_ = -1;
  inRecord_ = false;
  throw LogFailure(failureMessageFor(errorNumber));
}

// Read and write, so that the end of the file can be looked at; a file the
// user may only write to is written without that look. O_NONBLOCK keeps a
// FIFO without a reader from holding the open forever; it is refused below.
void LogFile::openFile() {
  int fd = ::open(path_.c_str(), O_RDWR | kOpenFlags, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(path_.c_str(), O_WRONLY | kOpenFlags, 0666);
  if (fd < 0) fail(errno);
  fd_ = fd;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) fail(EINVAL);
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno);
}

void LogFile::open() {
  close();
  openFile();
}

void LogFile::close() {
  if (fd_ < 0) return;
  assert(!inRecord_);
  sync();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    throw LogFailure(failureMessageFor(errno));
  }
}

void LogFile::beginRecord() {
  assert(!inRecord_);
  if (fd_ < 0) openFile();
  struct stat atPath {};
  struct stat opened {};
  if (::stat(path_.c_str(), &atPath) != 0) fail(errno);
  if (::fstat(fd_, &opened) != 0) fail(errno);
  if (!sameFile(atPath, opened)) {
    // Another file was put in its place (a rewrite renamed over it): that
    // is the log now. What was written to the old one was synced already.
    ::close(fd_);
    fd_ = -1;
    openFile();
    if (::fstat(fd_, &opened) != 0) fail(errno);
  }
  recordStart_ = opened.st_size;
  recordBytes_ = 0;
  inRecord_ = true;
  if (opened.st_size > 0) {
    char tail[2] = {0, 0};
    const size_t want = opened.st_size >= 2 ? 2 : 1;
    const ssize_t got = ::pread(fd_, tail, want, opened.st_size - static_cast<off_t>(want));
    // A file opened write-only cannot be looked at, and is taken as ending well.
    if (got == static_cast<ssize_t>(want) && !(want == 2 && tail[0] == '\r' && tail[1] == '\n')) {
      writeBytes("\r\n");
    }
  }
}

void LogFile::writeLine(std::string_view utf8) {
  assert(inRecord_);
  writeBytes(toCp932(utf8) + "\r\n");
}

void LogFile::writeBytes(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) fail(ENOSPC);
    done += static_cast<size_t>(n);
    recordBytes_ += n;
  }
}

void LogFile::endRecord() {
  assert(inRecord_);
  sync();
  inRecord_ = false;
}

void LogFile::sync() {
  if (fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != EINTR) {
    fail(errno);
  }
}

}  // namespace kelvora::racelog
