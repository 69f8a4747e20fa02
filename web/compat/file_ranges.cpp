// The two Linux calls the log's rewrite uses that Emscripten's C library
// declares but does not have. Without a kernel to copy between files, the
// copy says so (ENOSYS) and the rewrite copies through its own buffer; a
// range of the page's memory file system needs no flushing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

extern "C" ssize_t copy_file_range(int, off_t*, int, off_t*, size_t, unsigned) {
  errno = ENOSYS;
  return -1;
}

extern "C" int sync_file_range(int, off_t, off_t, unsigned) { return 0; }
