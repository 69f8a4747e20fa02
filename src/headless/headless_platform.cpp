#include "headless/headless_platform.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kelvora::headless {

HeadlessPlatform::HeadlessPlatform(int inputFd, std::optional<console::Date> date,
                                   const std::string& tonesPath)
    : inputFd_(inputFd), date_(date) {
  if (tonesPath.empty()) return;
  tones_ = std::fopen(tonesPath.c_str(), "w");
  if (tones_ == nullptr) {
    throw std::runtime_error("cannot write " + tonesPath + ": " + std::strerror(errno));
  }
}

HeadlessPlatform::~HeadlessPlatform() {
  if (tones_ != nullptr) std::fclose(tones_);
}

// The virtual clock does not move while waiting for keys: the key stream is
// all there is, so a wait only ever ends with the next key or the end. A
// timeout of 0 never waits: it takes what the input holds right now.
std::optional<console::Key> HeadlessPlatform::readKey(int timeoutMs) {
  for (;;) {
    if (std::optional<console::Key> key = decoder_.next(inputEnded_)) return key;
    if (inputEnded_) throw console::InputEnded{};
    if (timeoutMs == 0 && !inputReady()) return std::nullopt;
    char buffer[256];
    const ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      inputEnded_ = true;
      continue;
    }
    decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
}

// Bytes, or the end of the input, waiting to be read.
bool HeadlessPlatform::inputReady() const {
  pollfd input{inputFd_, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&input, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready != 0;  // an error is left for read to report
}

void HeadlessPlatform::startTone(int hertz, int ticks) {
  if (tones_ == nullptr) return;
  std::fprintf(tones_, "%d %d\n", hertz, ticks);
  std::fflush(tones_);
}

void HeadlessPlatform::sleepUntil(console::Nanos time) {
  if (time > clock_) clock_ = time;
}

console::Date HeadlessPlatform::today() {
  if (date_) return *date_;
  return console::localDate();
}

}  // namespace kelvora::headless
