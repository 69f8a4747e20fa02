#include "app/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kelvora::app {

void holdStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is fd: the ones below are open.
    const int standIn = ::open("/dev/null", O_RDONLY);
    if (standIn >= 0 && standIn != fd) ::close(standIn);
  }
}

}  // namespace kelvora::app
