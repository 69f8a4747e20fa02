// Preloaded into the program by the log fault tests. Writes to KELVORA4.DAT
// go through until KELVORA_FAULT_AFTER bytes have been written (the write
// that crosses the mark is cut short there); the next write then fails with
// KELVORA_FAULT ("ENOSPC", "EIO"). For "KILL" the process is killed by the
// write that would carry the byte at the mark, before anything of it is
// written: a kill at any moment of a record that is not yet on the disk.
// For "CUT" the write that crosses the mark writes up to it and then the
// process is killed, as the kernel cuts a write short for a fatal signal.
// KELVORA_FAULT_NO_CP932 makes iconv_open find no CP932 converter.
// KELVORA_FAULT_NO_COPY_RANGE makes copy_file_range fail as between two file
// systems (EXDEV), so that a rewrite copies through its own buffer.
// KELVORA_PAUSE_DIR=D holds the first write to a rewrite's temporary file
// (.KELVORA4.DAT.kelvora-tmp-XXXXXX): the shim makes D/paused and waits for D/go, so a
// test can act while the new file exists and nothing is renamed yet.
// KELVORA_PAUSE_LOG_WRITE=N with KELVORA_PAUSE_DIR=D holds the Nth write to
// KELVORA4.DAT halfway, half of it written, the same way: a test can send a
// signal in the middle of a write. KELVORA_PAUSE_LOG_READ=N holds the Nth
// read of KELVORA4.DAT (pread) before it reads: a test can change the file
// while it is being read.
#include <dlfcn.h>
#include <fcntl.h>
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

// The name of the file fd writes to, "" when unknown.
std::string nameOf(int fd) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return "";
  target[n] = '\0';
  const char* name = std::strrchr(target, '/');
  return name != nullptr ? name + 1 : "";
}

bool isLog(int fd) { return nameOf(fd) == "KELVORA4.DAT"; }

bool paused = false;

// Makes D/paused and waits for D/go; two minutes at most, so that a test
// that never says go still ends.
void pauseHere(const char* dir) {
  const std::string marker = std::string(dir) + "/paused";
  const std::string go = std::string(dir) + "/go";
  ::close(::open(marker.c_str(), O_WRONLY | O_CREAT, 0600));
  for (int k = 0; k < 120000 && ::access(go.c_str(), F_OK) != 0; ++k) ::usleep(1000);
}

void pauseAtTempFile(int fd) {
  const char* dir = std::getenv("KELVORA_PAUSE_DIR");
  if (dir == nullptr || paused || nameOf(fd).rfind(".KELVORA4.DAT.kelvora-tmp-", 0) != 0) return;
  paused = true;
  pauseHere(dir);
}

long long logWrites = 0;

// The write to the log that is held halfway.
bool pausesHalfway(int fd) {
  const char* at = std::getenv("KELVORA_PAUSE_LOG_WRITE");
  if (at == nullptr || std::getenv("KELVORA_PAUSE_DIR") == nullptr || !isLog(fd)) return false;
  return ++logWrites == std::atoll(at);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  using WriteFn = ssize_t (*)(int, const void*, size_t);
  static const auto realWrite = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  pauseAtTempFile(fd);
  if (pausesHalfway(fd)) {
    const ssize_t first = realWrite(fd, data, count / 2);
    if (first < 0) return first;
    pauseHere(std::getenv("KELVORA_PAUSE_DIR"));
    const ssize_t rest = realWrite(fd, static_cast<const char*>(data) + first, count - static_cast<size_t>(first));
    return rest < 0 ? first : first + rest;
  }
  const char* after = std::getenv("KELVORA_FAULT_AFTER");
  if (after == nullptr || !isLog(fd)) return realWrite(fd, data, count);
  const long long budget = std::atoll(after) - written;
  const char* fault = std::getenv("KELVORA_FAULT");
  const std::string kind = fault != nullptr ? fault : "EIO";
  if (kind == "KILL" && static_cast<long long>(count) > budget) ::kill(::getpid(), SIGKILL);
  if (kind == "CUT" && static_cast<long long>(count) > budget) {
    if (budget > 0) realWrite(fd, data, static_cast<size_t>(budget));
    ::kill(::getpid(), SIGKILL);
  }
  if (budget <= 0) {
    errno = kind == "ENOSPC" ? ENOSPC : EIO;
    return -1;
  }
  const size_t now = count > static_cast<size_t>(budget) ? static_cast<size_t>(budget) : count;
  const ssize_t n = realWrite(fd, data, now);
  if (n > 0) written += n;
  return n;
}

namespace {

long long logReads = 0;

void pauseBeforeRead(int fd) {
  const char* at = std::getenv("KELVORA_PAUSE_LOG_READ");
  const char* dir = std::getenv("KELVORA_PAUSE_DIR");
  if (at != nullptr && dir != nullptr && isLog(fd) && ++logReads == std::atoll(at)) pauseHere(dir);
}

}  // namespace

extern "C" ssize_t pread(int fd, void* data, size_t count, off_t offset) {
  using ReadFn = ssize_t (*)(int, void*, size_t, off_t);
  static const auto realRead = reinterpret_cast<ReadFn>(dlsym(RTLD_NEXT, "pread"));
  pauseBeforeRead(fd);
  return realRead(fd, data, count, offset);
}

extern "C" ssize_t pread64(int fd, void* data, size_t count, off64_t offset) {
  using ReadFn = ssize_t (*)(int, void*, size_t, off64_t);
  static const auto realRead = reinterpret_cast<ReadFn>(dlsym(RTLD_NEXT, "pread64"));
  pauseBeforeRead(fd);
  return realRead(fd, data, count, offset);
}

extern "C" ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t length,
                                   unsigned flags) {
  using CopyFn = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned);
  static const auto realCopy = reinterpret_cast<CopyFn>(dlsym(RTLD_NEXT, "copy_file_range"));
  if (std::getenv("KELVORA_FAULT_NO_COPY_RANGE") != nullptr) {
    errno = EXDEV;
    return -1;
  }
  return realCopy(in, inOffset, out, outOffset, length, flags);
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
