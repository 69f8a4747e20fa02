#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

#include "console/shown_text.h"
#include "files/write_all.h"

namespace kelvora::files {
namespace {

namespace fs = std::filesystem;

std::string shownName(const std::string& path, int standardFd) {
  if (standardFd == STDOUT_FILENO) return "to standard output";
  if (standardFd == STDERR_FILENO) return "to standard error";
  return console::shownPath(path);
}

[[noreturn]] void fail(const std::string& name, const std::string& why) { throw WriteFailure(name, why); }

// Standard output or error when a name stands for it, as a shell takes
// these names: the bytes go to the descriptor itself, whatever it is.
std::optional<int> standardDescriptor(const fs::path& at) {
  if (!at.is_absolute()) return std::nullopt;
  const std::string name = at.lexically_normal().string();
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    const std::string number = std::to_string(fd);
    if (name == "/dev/fd/" + number || name == "/proc/self/fd/" + number ||
        name == (fd == STDOUT_FILENO ? "/dev/stdout" : "/dev/stderr")) {
      return fd;
    }
  }
  return std::nullopt;
}

// Where a path leads through its symbolic links: to standard output or
// error, or to a file (the path itself when it is no link, or leads
// nowhere yet: the file is then made there).
struct Behind {
  std::optional<int> standardFd;
  fs::path file;
};

Behind behind(const std::string& path) {
  if (path == "-") return {STDOUT_FILENO, {}};
  fs::path at(path);
  for (int links = 0; links < 40; ++links) {
    if (const auto fd = standardDescriptor(at)) return {fd, {}};
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error)) || error) return {std::nullopt, at};
    const fs::path next = fs::read_symlink(at, error);
    if (error) return {std::nullopt, at};
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  fail(console::shownPath(path), std::strerror(ELOOP));
}

// A new file beside target, named after it and hidden, for this write only.
int createBeside(const fs::path& target, std::string& name) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int k = 0; k < 6; ++k) suffix.push_back(kLetters[pick(seed)]);
    name = (folder / ("." + target.filename().string() + ".new-" + suffix)).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A pipe, a terminal or a device, opened without waiting (a FIFO that no
// process reads would hold the open) and then written with waits.
int openInPlace(const fs::path& file, const std::string& name) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO) fail(name, "a FIFO that no process reads");
  if (fd < 0) fail(name, std::strerror(errno));
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    fail(name, std::strerror(error));
  }
  return fd;
}

}  // namespace

FileForUser::FileForUser(const std::string& path) : path_(console::shownPath(path)) {
  const Behind where = behind(path);
  if (where.standardFd) {
    fd_ = *where.standardFd;
    ownsFd_ = false;
    path_ = shownName(path, fd_);
    return;
  }
  struct stat old {};
  const bool exists = ::stat(where.file.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) fail(path_, std::strerror(errno));
  if (exists && !S_ISREG(old.st_mode)) {
    fd_ = openInPlace(where.file, path_);
    return;
  }
  fd_ = createBeside(where.file, temp_);
  if (fd_ < 0) fail(path_, std::strerror(errno));
  target_ = where.file.string();
  if (exists && ::fchmod(fd_, old.st_mode & 07777) != 0) error_ = errno;
}

FileForUser::~FileForUser() {
  if (fd_ >= 0 && ownsFd_) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void FileForUser::write(std::string_view bytes) {
  if (error_ == 0 && !writeAll(fd_, bytes)) error_ = errno;
}

void FileForUser::finish() {
  // A full disk may show only when the file is closed (NFS).
  if (ownsFd_ && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ == 0 && !temp_.empty()) {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) error_ = errno;
    if (error_ == 0) temp_.clear();
  }
  if (error_ != 0) fail(path_, std::strerror(error_));
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  FileForUser file(path);
  file.write(bytes);
  file.finish();
}

bool wouldWriteInto(const std::string& path, const std::string& other) {
  const Behind where = behind(path);
  struct stat written {}, there {};
  const bool otherExists = ::stat(other.c_str(), &there) == 0;
  const bool writtenExists = where.standardFd ? ::fstat(*where.standardFd, &written) == 0
                                              : ::stat(where.file.c_str(), &written) == 0;
  if (otherExists || writtenExists) {
    return otherExists && writtenExists && written.st_dev == there.st_dev && written.st_ino == there.st_ino;
  }
  if (where.standardFd) return false;
  std::error_code error, otherError;
  const fs::path a = fs::weakly_canonical(fs::absolute(where.file, error), error);
  const fs::path b = fs::weakly_canonical(fs::absolute(behind(other).file, otherError), otherError);
  return !error && !otherError && a == b;
}

}  // namespace kelvora::files
