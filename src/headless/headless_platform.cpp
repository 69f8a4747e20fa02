#include "headless/headless_platform.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "realtime/real_clock.h"

namespace kelvora::headless {

HeadlessPlatform::HeadlessPlatform(int inputFd, std::optional<console::Date> date,
                                   const std::string& tonesPath, std::string screenPath)
    : inputFd_(inputFd), date_(date), screenPath_(std::move(screenPath)) {
  if (tonesPath.empty()) return;
  tones_ = std::fopen(tonesPath.c_str(), "w");
  if (tones_ == nullptr) {
    throw console::CannotStart(console::CannotStart::Cause::Setting,
                               "cannot write " + tonesPath + ": " + std::strerror(errno));
  }
}

HeadlessPlatform::~HeadlessPlatform() {
  if (tones_ != nullptr) std::fclose(tones_);
}

// The virtual clock does not move while waiting for keys: the key stream is
// all there is, so a wait only ever ends with the next key or the end. A
// timeout of 0 never waits: it takes what the input holds right now.
console::Key HeadlessPlatform::readKey(int timeoutMs) {
  if (const console::Key key = decoder_.next(inputEnded_)) return key;
  return readMore(timeoutMs);
}

// readKey once the bytes read so far hold no whole key.
console::Key HeadlessPlatform::readMore(int timeoutMs) {
  for (;;) {
    if (inputEnded_) throw console::InputEnded{.keyStreamRanOut = true};
    if (timeoutMs == 0 && !inputReady()) return console::Key::none();
    // The tones so far reach the file before the wait for more input, so
    // the file is complete whenever the run stops there, killed or not.
    if (tones_ != nullptr) std::fflush(tones_);
    char buffer[4096];
    const ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      inputEnded_ = true;
    } else {
      decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
    if (const console::Key key = decoder_.next(inputEnded_)) return key;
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
  // Each number takes at most 11 characters.
  char line[32];
  char* end = std::to_chars(line, line + 12, hertz).ptr;
  *end++ = ' ';
  end = std::to_chars(end, end + 12, ticks).ptr;
  *end++ = '\n';
  std::fwrite(line, 1, static_cast<size_t>(end - line), tones_);
}

void HeadlessPlatform::sleepUntil(console::Nanos time) {
  if (time > clock_) clock_ = time;
}

console::Date HeadlessPlatform::today() { return realtime::todayOr(date_); }

// The text layer as 25 lines of UTF-8, trailing blanks removed.
void HeadlessPlatform::runEnded(const console::Screen& last, bool /*cameToItsEnd*/) {
  if (screenPath_.empty()) return;
  std::FILE* file = std::fopen(screenPath_.c_str(), "w");
  if (file == nullptr) {
    std::perror(("kelvora: " + screenPath_).c_str());
    return;
  }
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    std::fputs(last.rowText(row).c_str(), file);
    std::fputc('\n', file);
  }
  std::fclose(file);
}

}  // namespace kelvora::headless
