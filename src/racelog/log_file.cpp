#include "racelog/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include "files/write_all.h"
#include "racelog/log_failure.h"
#include "racelog/log_lock.h"

namespace kelvora::racelog {
namespace {

constexpr int kOpenFlags = O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool syncFails(int fd) { return ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != EINTR; }

// The file at the path, locked: the one held open as openFd while it is
// still there, else opened for appending, read and write so that its end
// can be looked at, or write-only for a file the user may only write to.
// The path is not created: a log gone since the race began is a bad path,
// never a new empty file.
void lockFileAt(int openFd, dev_t device, ino_t inode, const std::string& path, std::optional<LockedLog>& lock) {
  try {
    lock.emplace(openFd, device, inode, path, O_RDWR | kOpenFlags);
  } catch (const std::system_error& refused) {
    if (refused.code().value() != EACCES) throw;
    lock.emplace(openFd, device, inode, path, O_WRONLY | kOpenFlags);
  }
}

}  // namespace

LogFile::LogFile(std::string path, Flush flush, CutNote note)
    : path_(std::move(path)), flush_(flush), note_(std::move(note)) {
  if (!note_) note_ = [](const std::string& line) { std::fprintf(stderr, "kelvora: %s\n", line.c_str()); };
}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::fail(int errorNumber, int recordFd, off_t recordStart) {
  if (recordFd >= 0 && recordStart >= 0 && ::ftruncate(recordFd, recordStart) == 0) ::fsync(recordFd);
  lock_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  unsynced_ = false;
  throw LogFailure::appendFailed(errorNumber, path_);
}

// O_NONBLOCK keeps a FIFO without a reader from holding the open forever;
// it is refused below.
void LogFile::openFile() {
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | kOpenFlags, 0666);
  if (fd < 0) fail(errno);
  fd_ = fd;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) fail(EINVAL);
  openDevice_ = st.st_dev;
  openInode_ = st.st_ino;
}

void LogFile::open() {
  close();
  openFile();
}

void LogFile::close() {
  if (fd_ < 0) return;
  // A file flushed since its last write is on the disk already.
  if (unsynced_ && syncFails(fd_)) fail(errno);
  unsynced_ = false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    throw LogFailure::appendFailed(errno, path_);
  }
}

void LogFile::append(std::string_view records) {
  if (fd_ < 0) openFile();
  appendLocked(records);
}

void LogFile::appendLocked(std::string_view cp932) {
  struct LetGo {
    std::optional<LockedLog>& lock;
    ~LetGo() { lock.reset(); }
  } letGo{lock_};
  try {
    lockFileAt(fd_, openDevice_, openInode_, path_, lock_);
  } catch (const std::system_error& refused) {
    fail(refused.code().value());
  }
  const int fd = lock_->fd();
  const struct stat& atPath = lock_->status();
  if (!S_ISREG(atPath.st_mode)) fail(EINVAL);

  // Another file was put in its place (a rewrite renamed over it): that is
  // the log now, and the one this run holds open from here on.
  if (atPath.st_dev != openDevice_ || atPath.st_ino != openInode_) {
    const int replacement = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (replacement < 0) fail(errno);
    ::close(fd_);
    fd_ = replacement;
    openDevice_ = atPath.st_dev;
    openInode_ = atPath.st_ino;
  }

  // The end as a cut or a hand edit left it, put right first. A file
  // opened write-only cannot be looked at, and is taken as ending well.
  off_t start = atPath.st_size;
  const LogEnd end = lookAtEnd(fd, start);
  if (end.kind == LogEnd::Kind::UnfinishedRecord && cutUnfinishedRecord(fd, start, end.cutFrom, path_, note_)) {
    start = end.cutFrom;
    writeRecord(fd, start, cp932);
  } else if (end.kind == LogEnd::Kind::Ended) {
    writeRecord(fd, start, cp932);
  } else {
    std::string ended = end.kind == LogEnd::Kind::EndsInCarriageReturn ? "\n" : "\r\n";
    ended += cp932;
    writeRecord(fd, start, ended);
  }
  unsynced_ = true;
  if (flush_ == Flush::EveryRecord) {
    if (::fsync(fd) == 0) {
      unsynced_ = false;
    } else if (errno != EINVAL && errno != EROFS && errno != EINTR) {
      fail(errno, fd, start);
    }
  }
}

// One write for the whole record. Only a write cut short (a disk filling up,
// a file-size limit) is followed by another, for the rest, which then tells
// why it failed; the lock keeps every other writer out meanwhile.
void LogFile::writeRecord(int fd, off_t start, std::string_view bytes) {
  if (!files::writeAll(fd, bytes)) fail(errno, fd, start);
}

}  // namespace kelvora::racelog
