#include "headless/headless_platform.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>

#include "files/whole_file.h"
#include "realtime/real_clock.h"

namespace kelvora::headless {

HeadlessPlatform::HeadlessPlatform(int inputFd, std::optional<console::Date> date,
                                   const std::string& tonesPath, std::string screenPath)
    : inputFd_(inputFd), date_(date), screenPath_(std::move(screenPath)) {
  if (tonesPath.empty()) return;
  try {
    tones_ = std::make_unique<files::FileForUser>(tonesPath);
  } catch (const files::WriteFailure& failure) {
    throw console::CannotStart(console::CannotStart::Cause::Device, failure.what());
  }
}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::flushTones() {
  tones_->write(tonesWaiting_);
  tonesWaiting_.clear();
}

void HeadlessPlatform::closeTones() {
  flushTones();
  try {
    tones_->finish();
  } catch (const files::WriteFailure& failure) {
    std::fprintf(stderr, "kelvora: %s\n", failure.what());
    outputFailed_ = true;
  }
  tones_.reset();
}

// The virtual clock does not move while waiting for keys: the key stream is
// all there is, so a wait only ever ends with the next key or the end. A
// timeout of 0 never waits: it takes what the input holds right now.
console::Key HeadlessPlatform::readKey(int timeoutMs) {
  realtime::throwIfSignalled();
  if (const console::Key key = decoder_.next(inputEnded_)) return key;
  return readMore(timeoutMs);
}

// readKey once the bytes read so far hold no whole key.
console::Key HeadlessPlatform::readMore(int timeoutMs) {
  for (;;) {
    if (inputEnded_) throw console::InputEnded{.keyStreamRanOut = true};
    if (timeoutMs == 0 && !inputReady()) return console::Key::none();
    // The tones so far go out before the wait for more input, so that a
    // pipe's reader has them while the run waits.
    if (tones_ != nullptr) flushTones();
    if (!waitForInput()) continue;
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

// Waits for bytes or the end of the input with the signals let in only for
// the wait, so one that comes just before it still ends it. False when a
// signal cut the wait short (it ends the run unless signals are held).
bool HeadlessPlatform::waitForInput() const {
  const realtime::SignalsBlocked blocked;
  realtime::throwIfSignalled();
  pollfd input{inputFd_, POLLIN, 0};
  return blocked.poll(&input, 1, nullptr) >= 0 || errno != EINTR;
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
  tonesWaiting_.append(line, end);
}

void HeadlessPlatform::sleepUntil(console::Nanos time) {
  if (time > clock_) clock_ = time;
}

console::Date HeadlessPlatform::today() { return realtime::todayOr(date_); }

// The text layer as 25 lines of UTF-8, trailing blanks removed, written
// whole: a failure leaves a regular file as it was.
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
