#include "racelog/log_rewrite.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/shown_text.h"
#include "files/write_all.h"
#include "racelog/cp932.h"
#include "racelog/log_lock.h"
#include "racelog/race_record.h"
#include "racelog/stop_signals_held.h"

namespace kelvora::racelog {
namespace {

std::string reason(int error) { return std::strerror(error); }

using Cause = LogFailure::Cause;

[[noreturn]] void failUnchanged(const std::string& path, Cause cause, const std::string& what, int error) {
  throw LogFailure(cause, path, reason(error), what + ": " + reason(error) + "; the log is unchanged");
}

constexpr const char* kChanged = "the log changed while the result was being saved; nothing was changed";

// The temporary file's name beside the log: "." + the log's name +
// ".kelvora-tmp-" and the six letters or digits mkstemp puts in for the X's,
// a name no user gives a file of theirs.
constexpr std::string_view kTempMark = ".kelvora-tmp-";
constexpr std::string_view kTempLetters = "XXXXXX";

std::string tempPattern(const std::filesystem::path& log) {
  return (log.parent_path() / ("." + log.filename().string() + std::string(kTempMark) + std::string(kTempLetters)))
      .string();
}

bool isTempNameOf(std::string_view name, const std::string& logName) {
  const size_t stem = 1 + logName.size() + kTempMark.size();
  if (name.size() != stem + kTempLetters.size() || name[0] != '.' || name.substr(1, logName.size()) != logName ||
      name.substr(1 + logName.size(), kTempMark.size()) != kTempMark) {
    return false;
  }
  for (const char c : name.substr(stem)) {
    const bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

// Temporary files that a rewrite killed outright (SIGKILL, a crash) left
// beside the log. Only while the lock is held: it proves that no rewrite of
// this log is running, so every file of the name is left over. Only regular
// files of exactly that name that belong to the user running are removed.
void removeLeftoverTempFiles(const std::filesystem::path& log) {
  const std::string logName = log.filename().string();
  std::error_code error;
  for (std::filesystem::directory_iterator entry(log.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!isTempNameOf(name, logName)) continue;
    struct stat info {};
    if (::lstat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
      ::unlink(entry->path().c_str());
    }
  }
}

// The temporary file beside the log; removed unless it was renamed.
class TempFile {
 public:
  explicit TempFile(const std::filesystem::path& log) : name_(tempPattern(log)) {
    fd_ = ::mkstemp(name_.data());
    if (fd_ < 0) {
      failUnchanged(log.string(), Cause::CannotWrite, "cannot create a new file beside " + console::shownPath(log.string()),
                    errno);
    }
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }
  void renamed() { renamed_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  bool renamed_ = false;
};

std::string userName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr ? user->pw_name : std::to_string(uid);
}

std::string groupName(gid_t gid) {
  const group* g = ::getgrgid(gid);
  return g != nullptr ? g->gr_name : std::to_string(gid);
}

// The new file gets the log's owner and group, or the rewrite does not
// happen: a log that changed hands would lock out the user it belongs to.
void keepOwner(const TempFile& temp, const struct stat& log, const std::string& path) {
  struct stat made {};
  if (::fstat(temp.fd(), &made) != 0) failUnchanged(path, Cause::CannotWrite, "cannot set up " + console::shownPath(temp.name()), errno);
  if (made.st_uid == log.st_uid && made.st_gid == log.st_gid) return;
  if (::fchown(temp.fd(), log.st_uid, log.st_gid) == 0) return;
  // Taken at once: the names' look-ups below may set errno.
  const int error = errno;
  const std::string owner = "user " + userName(log.st_uid) + " and group " + groupName(log.st_gid);
  throw LogFailure(Cause::OwnerNotKept, path, owner,
                       "the log " + console::shownPath(path) + " belongs to " + owner +
                           ", which the new file cannot be given as user " + userName(::geteuid()) + " (" +
                           reason(error) + "); only they or root can save a result; the log is unchanged");
}

// Whether the file at the path is still the one that was read, as it was.
bool sameFile(const std::filesystem::path& path, const struct stat& read) {
  struct stat now {};
  return ::stat(path.c_str(), &now) == 0 && now.st_dev == read.st_dev && now.st_ino == read.st_ino &&
         now.st_size == read.st_size && now.st_mtim.tv_sec == read.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == read.st_mtim.tv_nsec;
}

// The file the rewrite replaces: a link's target, so the link stays a link.
std::filesystem::path targetOf(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_symlink(path, error)) {
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (!error) return target;
  }
  std::filesystem::path plain(path);
  return plain.has_parent_path() ? plain : std::filesystem::path(".") / plain;
}

// Bytes [start, end) of the log appended to the new file: copied by the
// kernel where the file systems allow it, else through a buffer. A log that
// ends before end was cut short by a program that takes no lock. The copy
// goes in pieces whose writing to the disk starts as each is in, so that
// the flush at the end has little left to wait for.
void copyBytes(int log, size_t start, size_t end, const TempFile& temp, const std::string& path) {
  const std::string shown = console::shownPath(path);
  const std::string tempShown = console::shownPath(temp.name());
  constexpr size_t kPiece = size_t{8} << 20;
  auto offset = static_cast<off_t>(start);
  off_t written = ::lseek(temp.fd(), 0, SEEK_CUR);
  bool inKernel = true;
  std::vector<char> buffer;
  while (static_cast<size_t>(offset) < end) {
    const size_t left = std::min(end - static_cast<size_t>(offset), kPiece);
    ssize_t n = 0;
    if (inKernel) {
      n = ::copy_file_range(log, &offset, temp.fd(), nullptr, left, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF &&
          errno != ETXTBSY && errno != EPERM) {
        failUnchanged(path, Cause::CannotWrite, "cannot write the new log " + tempShown, errno);
      }
      if (n < 0) {
        inKernel = false;
        buffer.resize(size_t{1} << 20);
        continue;
      }
    } else {
      n = ::pread(log, buffer.data(), std::min(left, buffer.size()), offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failUnchanged(path, Cause::CannotRead, "cannot read " + shown, errno);
      if (n > 0 && !files::writeAll(temp.fd(), std::string_view(buffer.data(), static_cast<size_t>(n)))) {
        failUnchanged(path, Cause::CannotWrite, "cannot write the new log " + tempShown, errno);
      }
      offset += n;
    }
    if (n == 0) throw LogFailure(Cause::LogChanged, path, "", kChanged);
    // Only a start: whether the bytes reached the disk is the flush's to say.
    if (written >= 0) ::sync_file_range(temp.fd(), written, n, SYNC_FILE_RANGE_WRITE);
    written += n;
  }
}

// A log path that names a folder, a FIFO or a device.
LogFailure notRegularLog(const std::string& path) {
  return LogFailure(Cause::NotRegularFile, path, "",
                    "cannot read the log " + console::shownPath(path) + ": " + std::string(files::kNotRegularFile));
}

}  // namespace

std::unique_ptr<LogSnapshot> openLog(const std::string& path) {
  try {
    return std::make_unique<LogSnapshot>(path);
  } catch (const NotRegularFile&) {
    throw notRegularLog(path);
  } catch (const std::system_error& failure) {
    throw LogFailure::readFailed(failure.code().value(), path);
  }
}

void rewriteLog(const std::string& path, const std::function<std::optional<Splice>(LogReader&)>& plan,
                const CutNote& note) {
  const std::filesystem::path target = targetOf(path);
  const std::string shown = console::shownPath(path);
  std::optional<LockedLog> lock;
  try {
    lock.emplace(target.string(), O_RDONLY);
  } catch (const NotRegularFile&) {
    throw notRegularLog(path);
  } catch (const std::system_error& failure) {
    throw LogFailure(Cause::CannotRead, path, reason(failure.code().value()),
                     "cannot open the log " + shown + ": " + reason(failure.code().value()));
  }
  removeLeftoverTempFiles(target);
  // The status of the bytes read: an append by a program that takes no
  // lock shows in the size.
  struct stat read {};
  if (::fstat(lock->fd(), &read) != 0) failUnchanged(path, Cause::CannotRead, "cannot read " + shown, errno);
  const LogEnd end = lookAtEnd(lock->fd(), read.st_size);
  const bool cut = end.kind == LogEnd::Kind::UnfinishedRecord;
  const auto size = static_cast<size_t>(cut ? end.cutFrom : read.st_size);
  std::optional<Splice> splice;
  try {
    LogReader log(lock->fd(), size);
    splice = plan(log);
  } catch (const std::system_error& failure) {
    failUnchanged(path, Cause::CannotRead, "cannot read " + shown, failure.code().value());
  }
  if (!splice) return;

  const StopSignalsHeld held;
  TempFile temp(target);
  const std::string tempShown = console::shownPath(temp.name());
  if (::fchmod(temp.fd(), read.st_mode & 07777) != 0) failUnchanged(path, Cause::CannotWrite, "cannot set up " + tempShown, errno);
  keepOwner(temp, read, path);
  copyBytes(lock->fd(), 0, splice->from, temp, path);
  if (!files::writeAll(temp.fd(), splice->bytes)) failUnchanged(path, Cause::CannotWrite, "cannot write the new log " + tempShown, errno);
  copyBytes(lock->fd(), splice->to, size, temp, path);
  if (::fsync(temp.fd()) != 0) failUnchanged(path, Cause::CannotWrite, "cannot flush the new log " + tempShown, errno);
  if (temp.close() != 0) failUnchanged(path, Cause::CannotWrite, "cannot write the new log " + tempShown, errno);
  if (held.signalWaiting()) throw LogFailure(Cause::Stopped, path, "", "stopped by a signal; the log is unchanged");
  // The lock keeps out every writer that takes it; this finds one that
  // does not (an editor, "echo >>"), whose bytes the rename would drop.
  if (!sameFile(target, read)) throw LogFailure(Cause::LogChanged, path, "", kChanged);
  if (::rename(temp.name().c_str(), target.c_str()) != 0) {
    failUnchanged(path, Cause::CannotWrite, "cannot put the new log in place of " + shown, errno);
  }
  temp.renamed();
  if (cut && note) note(cutMessage(path, read.st_size - end.cutFrom, lineNumberAt(lock->fd(), end.cutFrom)));

  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool flushed = dir >= 0 && (::fsync(dir) == 0 || errno == EINVAL);
  const int error = errno;
  if (dir >= 0) ::close(dir);
  if (!flushed) {
    throw LogFailure(Cause::FolderNotFlushed, path, reason(error),
                         "the log " + shown + " was replaced, but its folder could not be flushed: " + reason(error));
  }
}

Splice resultSplice(std::string_view recordBytes, const LogRecord& record, const std::array<std::string, 3>& lines) {
  Splice splice{record.resultLines[0].begin, record.resultLines[2].textEnd, {}};
  size_t pos = splice.from;
  for (size_t k = 0; k < 3; ++k) {
    const LogLine& line = record.resultLines[k];
    splice.bytes.append(recordBytes.substr(pos - record.begin, line.begin - pos));
    splice.bytes.append(lines[k]);
    pos = line.textEnd;
  }
  return splice;
}

SavedResult saveResult(const std::string& path, int number, const RaceOutcome& outcome, const CutNote& note,
                       std::string_view expectedTitle) {
  SavedResult saved;
  rewriteLog(path, [&](LogReader& log) -> std::optional<Splice> {
    if (!log.skipToRecord(number)) {
      const std::string count = "it has " + std::to_string(log.records());
      throw LogFailure(Cause::NoSuchRecord, path, count,
                           "the log " + console::shownPath(path) + " has no record " + std::to_string(number) +
                               " (" + count + "); the log is unchanged");
    }
    log.next();
    const LogRecord& record = log.record();
    if (!expectedTitle.empty() && record.title != expectedTitle) {
      throw LogFailure(Cause::RecordChanged, path, "",
                           "record " + std::to_string(number) + " changed since it was read; the log is unchanged");
    }
    const std::string problem = outcomeProblem(record, outcome);
    if (!problem.empty()) throw LogFailure(Cause::BadResult, path, problem, problem + "; the log is unchanged");
    saved.title = fromCp932(record.title).value_or(std::string());
    saved.previous = record.resultState;
    saved.settlement = settle(record.pairs, outcome);
    Splice splice = resultSplice(log.recordBytes(), record, resultLines(outcome, saved.settlement.balance()));
    const std::string_view old = log.recordBytes().substr(splice.from - record.begin, splice.to - splice.from);
    if (splice.bytes == old) return std::nullopt;
    return splice;
  }, note);
  return saved;
}

}  // namespace kelvora::racelog
