// Preloaded into the program by the log fault tests. Writes to KELVORA4.DAT
// go through until KELVORA_FAULT_AFTER bytes have been written (the write
// that crosses the mark is cut short there); the next write then fails with
// KELVORA_FAULT ("ENOSPC", "EIO"). For "KILL" the process is killed by the
// write that would carry the byte at the mark, before anything of it is
// written: a kill at any moment of a record that is not yet on the disk.
// KELVORA_FAULT_NO_CP932 makes iconv_open find no CP932 converter.
#include <dlfcn.h>
#include <iconv.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long long written = 0;

bool isLog(int fd) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  const char* name = std::strrchr(target, '/');
  return name != nullptr && std::strcmp(name + 1, "KELVORA4.DAT") == 0;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  using WriteFn = ssize_t (*)(int, const void*, size_t);
  static const auto realWrite = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  const char* after = std::getenv("KELVORA_FAULT_AFTER");
  if (after == nullptr || !isLog(fd)) return realWrite(fd, data, count);
  const long long budget = std::atoll(after) - written;
  const char* fault = std::getenv("KELVORA_FAULT");
  const std::string kind = fault != nullptr ? fault : "EIO";
  if (kind == "KILL" && static_cast<long long>(count) > budget) ::kill(::getpid(), SIGKILL);
  if (budget <= 0) {
    errno = kind == "ENOSPC" ? ENOSPC : EIO;
    return -1;
  }
  const size_t now = count > static_cast<size_t>(budget) ? static_cast<size_t>(budget) : count;
  const ssize_t n = realWrite(fd, data, now);
  if (n > 0) written += n;
  return n;
}

extern "C" iconv_t iconv_open(const char* to, const char* from) {
  using OpenFn = iconv_t (*)(const char*, const char*);
  static const auto realOpen = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "iconv_open"));
  if (std::getenv("KELVORA_FAULT_NO_CP932") != nullptr && std::strcmp(to, "CP932") == 0) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return realOpen(to, from);
}
