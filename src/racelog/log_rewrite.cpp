#include "racelog/log_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "racelog/cp932.h"
#include "racelog/log_lock.h"

namespace kelvora::racelog {
namespace {

std::string reason(int error) { return std::strerror(error); }

[[noreturn]] void failUnchanged(const std::string& what, int error) {
  throw RewriteFailure(what + ": " + reason(error) + "; the log is unchanged");
}

std::string readAll(int fd, const std::string& path) {
  std::string bytes;
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failUnchanged("cannot read " + path, errno);
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The temporary file beside the log; removed unless it was renamed.
class TempFile {
 public:
  explicit TempFile(const std::filesystem::path& log) {
    name_ = (log.parent_path() / ("." + log.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(name_.data());
    if (fd_ < 0) failUnchanged("cannot create a new file beside " + log.string(), errno);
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

}  // namespace

std::string rewriteLog(const std::string& path, const std::function<std::string(std::string_view)>& edit) {
  const std::filesystem::path target = targetOf(path);
  std::optional<LockedLog> lock;
  try {
    lock.emplace(target.string(), O_RDONLY);
  } catch (const std::system_error& failure) {
    throw RewriteFailure("cannot open the log " + path + ": " + reason(failure.code().value()));
  }
  const std::string before = readAll(lock->fd(), path);
  std::string after = edit(before);
  if (after == before) return after;

  struct stat info {};
  if (::fstat(lock->fd(), &info) != 0) failUnchanged("cannot read " + path, errno);
  TempFile temp(target);
  if (::fchmod(temp.fd(), info.st_mode & 07777) != 0) failUnchanged("cannot set up " + temp.name(), errno);
  if (::geteuid() == 0) (void)!::fchown(temp.fd(), info.st_uid, info.st_gid);
  if (!writeAll(temp.fd(), after)) failUnchanged("cannot write the new log " + temp.name(), errno);
  if (::fsync(temp.fd()) != 0) failUnchanged("cannot flush the new log " + temp.name(), errno);
  if (temp.close() != 0) failUnchanged("cannot write the new log " + temp.name(), errno);
  if (::rename(temp.name().c_str(), target.c_str()) != 0) {
    failUnchanged("cannot put the new log in place of " + path, errno);
  }
  temp.renamed();

  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool flushed = dir >= 0 && (::fsync(dir) == 0 || errno == EINVAL);
  const int error = errno;
  if (dir >= 0) ::close(dir);
  if (!flushed) {
    throw RewriteFailure("the log " + path + " was replaced, but its folder could not be flushed: " +
                         reason(error));
  }
  return after;
}

std::string withResultLines(std::string_view bytes, const LogRecord& record,
                            const std::array<std::string, 3>& lines) {
  std::string out;
  out.reserve(bytes.size() + 64);
  size_t pos = 0;
  for (size_t k = 0; k < 3; ++k) {
    const LogLine& line = record.resultLines[k];
    out.append(bytes.substr(pos, line.begin - pos));
    out.append(toCp932(lines[k]));
    pos = line.textEnd;
  }
  out.append(bytes.substr(pos));
  return out;
}

SavedResult saveResult(const std::string& path, int number, const RaceOutcome& outcome,
                       const std::string& expectedTitle) {
  SavedResult saved;
  rewriteLog(path, [&](std::string_view bytes) {
    const LogContents contents = parseLog(bytes);
    const LogRecord* record = contents.record(number);
    if (record == nullptr) {
      throw RewriteFailure("the log " + path + " has no record " + std::to_string(number) + " (it has " +
                           std::to_string(contents.records.size()) + "); the log is unchanged");
    }
    if (!expectedTitle.empty() && record->title != expectedTitle) {
      throw RewriteFailure("record " + std::to_string(number) +
                           " changed since it was read; the log is unchanged");
    }
    const std::string problem = outcomeProblem(*record, outcome);
    if (!problem.empty()) throw RewriteFailure(problem + "; the log is unchanged");
    saved.record = *record;
    saved.settlement = settle(record->pairs, outcome);
    return withResultLines(bytes, *record, resultLineTexts(outcome, saved.settlement.balance()));
  });
  return saved;
}

}  // namespace kelvora::racelog
