// The log's advisory lock. Everything that writes KELVORA4.DAT takes it: a
// race before it writes a record, the results rewrite for its whole
// read-modify-write. Because the rewrite renames a new file over the log, a
// writer that waited for the lock may hold the old, replaced file; the lock
// therefore checks that the open file is still the file at the path (same
// device and inode) and reopens and locks again when it is not.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <system_error>

namespace kelvora::racelog {

// A path that names something other than a regular file (a folder, a FIFO,
// a device): it is never locked, read or waited on. The code is EINVAL, the
// bad path of the log's failures.
class NotRegularFile : public std::system_error {
 public:
  explicit NotRegularFile(const std::string& path);
};

class LockedLog {
 public:
  // Opens path with the given open flags (O_CLOEXEC, O_NONBLOCK and
  // O_NOCTTY are added, so that a FIFO never holds the open) and holds
  // flock(LOCK_EX) on the file that is at the path. Throws std::system_error,
  // NotRegularFile for anything but a regular file.
  LockedLog(std::string path, int flags, mode_t mode = 0666);
  // The same, for a caller that holds the path open already as openFd, the
  // file of that device and inode: when that is still the file at the path,
  // the lock is taken on it and no file is opened (nor closed at the end);
  // otherwise as above.
  LockedLog(int openFd, dev_t device, ino_t inode, std::string path, int flags, mode_t mode = 0666);
  ~LockedLog();
  LockedLog(const LockedLog&) = delete;
  LockedLog& operator=(const LockedLog&) = delete;

  int fd() const { return fd_; }
  // The locked file's status, taken once the lock was held.
  const struct stat& status() const { return status_; }
  // Lets the lock go and closes the file.
  void release();

 private:
  // Locks fd, the file of that device and inode, and takes the path's
  // status; true when it is that file, whose status it then is. Nothing is
  // held when it is false.
  bool lockIfAtPath(int fd, dev_t device, ino_t inode);
  // Opens the path and locks it until the file locked is the one there.
  void openAndLock(int flags, mode_t mode);

  std::string path_;
  int fd_ = -1;
  bool owned_ = true;  // fd_ was opened here and is closed here
  struct stat status_ {};
};

// The log as it stood at a moment when no writer held its lock: the file
// held open and its size then. Its bytes up to that size are whole records
// that no writer changes (a rewrite renames a new file into its place and
// leaves this one as it was), so they are read without the lock, and a
// race in another terminal never waits for a report to be read.
class LogSnapshot {
 public:
  // Throws as LockedLog does.
  explicit LogSnapshot(const std::string& path);
  ~LogSnapshot();
  LogSnapshot(const LogSnapshot&) = delete;
  LogSnapshot& operator=(const LogSnapshot&) = delete;

  int fd() const { return fd_; }
  // Where reading the file stops: a file that grows meanwhile is not read
  // without end.
  size_t size() const { return static_cast<size_t>(status_.st_size); }
  // The status of the file at the path then, size included.
  const struct stat& status() const { return status_; }

 private:
  int fd_ = -1;
  struct stat status_ {};
};

}  // namespace kelvora::racelog
