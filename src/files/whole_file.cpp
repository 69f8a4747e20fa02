#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "console/shown_text.h"
#include "files/write_all.h"

namespace kelvora::files {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& path, const std::string& why) { throw WriteFailure(path, why); }

[[noreturn]] void failWithErrno(const std::string& path, int error) { fail(path, std::strerror(error)); }

// The file the path leads to through its symbolic links; the path itself
// when it is none (or leads nowhere yet: the file is then made there).
fs::path fileBehind(const std::string& path) {
  fs::path at(path);
  for (int links = 0; links < 40; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error)) || error) return at;
    const fs::path next = fs::read_symlink(at, error);
    if (error) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  failWithErrno(path, ELOOP);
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

}  // namespace

WriteFailure::WriteFailure(const std::string& path, const std::string& reason)
    : FileFailure("cannot write " + console::shownPath(path) + ": " + reason, path, reason) {}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  const fs::path target = fileBehind(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) failWithErrno(path, errno);
  if (exists && !S_ISREG(old.st_mode)) fail(path, std::string(kNotRegularFile));

  std::string temp;
  const int fd = createBeside(target, temp);
  if (fd < 0) failWithErrno(path, errno);
  int error = 0;
  if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  if (error == 0 && !writeAll(fd, bytes)) error = errno;
  // A full disk may show only when the file is closed (NFS).
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    failWithErrno(path, error);
  }
}

int openFileToFill(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) fail(path, std::string(kNotRegularFile));
  // Without waiting: a FIFO put there meanwhile must not hold the open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) failWithErrno(path, errno);
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  const bool ready = regular && ::ftruncate(fd, 0) == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
  const int error = errno;
  if (!ready) {
    ::close(fd);
    if (!regular) fail(path, std::string(kNotRegularFile));
    failWithErrno(path, error);
  }
  return fd;
}

}  // namespace kelvora::files
