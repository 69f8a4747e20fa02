#include "headless/headless_platform.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "console/shown_text.h"
#include "files/whole_file.h"
#include "realtime/real_clock.h"

namespace kelvora::headless {

HeadlessPlatform::HeadlessPlatform(int inputFd, std::optional<console::Date> date,
                                   const std::string& tonesPath, std::string screenPath)
    : inputFd_(inputFd), date_(date), screenPath_(std::move(screenPath)), tonesPath_(tonesPath) {
  if (tonesPath.empty()) return;
  try {
    const int fd = files::openFileToFill(tonesPath);
    tones_ = ::fdopen(fd, "w");
    if (tones_ == nullptr) ::close(fd);
  } catch (const files::WriteFailure& failure) {
    throw console::CannotStart(console::CannotStart::Cause::Device, failure.what());
  }
  if (tones_ == nullptr) {
    throw console::CannotStart(console::CannotStart::Cause::Device,
                               "cannot write " + console::shownPath(tonesPath) + ": " + std::strerror(errno));
  }
}

HeadlessPlatform::~HeadlessPlatform() {
  if (tones_ != nullptr) std::fclose(tones_);
}

void HeadlessPlatform::flushTones() {
  if (std::fflush(tones_) != 0 && tonesError_ == 0) tonesError_ = errno != 0 ? errno : EIO;
}

void HeadlessPlatform::closeTones() {
  flushTones();
  if (std::fclose(tones_) != 0 && tonesError_ == 0) tonesError_ = errno;
  tones_ = nullptr;
  if (tonesError_ == 0) return;
  std::fprintf(stderr, "kelvora: cannot write %s: %s\n", console::shownPath(tonesPath_).c_str(),
               std::strerror(tonesError_));
  outputFailed_ = true;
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
    if (tones_ != nullptr) flushTones();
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
  if (std::fwrite(line, 1, static_cast<size_t>(end - line), tones_) != static_cast<size_t>(end - line) &&
      tonesError_ == 0) {
    tonesError_ = errno != 0 ? errno : EIO;
  }
}

void HeadlessPlatform::sleepUntil(console::Nanos time) {
  if (time > clock_) clock_ = time;
}

console::Date HeadlessPlatform::today() { return realtime::todayOr(date_); }

// The text layer as 25 lines of UTF-8, trailing blanks removed, written
// whole: a failure leaves the file as it was.
void HeadlessPlatform::runEnded(const console::Screen& last, bool /*cameToItsEnd*/) {
  if (tones_ != nullptr) closeTones();
  if (screenPath_.empty()) return;
  std::string text;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    text += last.rowText(row);
    text += '\n';
  }
  try {
    files::writeWholeFile(screenPath_, text);
  } catch (const files::WriteFailure& failure) {
    std::fprintf(stderr, "kelvora: %s\n", failure.what());
    outputFailed_ = true;
  }
}

}  // namespace kelvora::headless
