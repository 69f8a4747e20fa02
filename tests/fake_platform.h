// A scripted machine for console tests: keys queued in advance, each with the
// moment it is typed, a virtual clock, tones recorded with their start times,
// and a fixed date. Once the script has no key left, asking for one throws
// console::InputEnded, as the headless front end does at the end of its input.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "console/platform.h"
#include "console/screen.h"
#include "console/key_decoder.h"

namespace kelvora::test {

class FakePlatform : public console::Platform {
 public:
  struct Tone {
    int hertz;
    int ticks;
    console::Nanos start;
    bool operator==(const Tone&) const = default;
  };

  // The bytes a terminal sends, decoded as the headless front end decodes
  // its input: each UTF-8 character one key, "\n" or "\r" Return, "\x7f"
  // Backspace, "\x1b[D" Left, so the same key scripts serve both.
  FakePlatform& type(std::string_view bytes) {
    console::KeyDecoder decoder;
    decoder.feed(bytes);
    while (const console::Key key = decoder.next(true)) add(key);
    return *this;
  }
  FakePlatform& press(console::Key::Kind kind) {
    add(console::Key::of(kind));
    return *this;
  }
  // The text, then Return.
  FakePlatform& enter(std::string_view text) { return type(text).press(console::Key::Kind::Return); }
  // The user waits: keys added from now on are typed that much later than
  // the ones before them.
  FakePlatform& pause(console::Nanos gap) {
    typedAt_ += gap;
    return *this;
  }

  void present(const console::Screen& screen) override {
    ++presentCount_;
    if (onPresent) onPresent(screen);
  }

  // A key typed by now, or the next one if it comes within the timeout (the
  // clock moves on to it); otherwise the clock moves on by the timeout.
  console::Key readKey(int timeoutMs) override {
    if (keys_.empty()) throw console::InputEnded{};
    const Scripted next = keys_.front();
    if (next.typedAt > clock_) {
      const console::Nanos limit = clock_ + std::chrono::milliseconds(timeoutMs);
      if (timeoutMs >= 0 && next.typedAt > limit) {
        clock_ = limit;
        return console::Key::none();
      }
      clock_ = next.typedAt;
    }
    keys_.pop_front();
    return next.key;
  }

  void startTone(int hertz, int ticks) override { tones_.push_back({hertz, ticks, clock_}); }
  console::Nanos now() override { return clock_; }
  void sleepUntil(console::Nanos time) override { clock_ = std::max(clock_, time); }
  console::Date today() override { return today_; }

  void setToday(console::Date date) { today_ = date; }
  // Time passing while the program works, outside any wait.
  void advance(console::Nanos by) { clock_ += by; }

  const std::vector<Tone>& tones() const { return tones_; }
  size_t keysLeft() const { return keys_.size(); }
  int presentCount() const { return presentCount_; }

  // Called with the model at every present, to look at states in between.
  std::function<void(const console::Screen&)> onPresent;

 private:
  struct Scripted {
    console::Key key;
    console::Nanos typedAt;
  };

  void add(console::Key key) { keys_.push_back({key, typedAt_}); }

  std::deque<Scripted> keys_;
  console::Nanos typedAt_{0};
  console::Nanos clock_{0};
  console::Date today_{1996, 3, 10};
  std::vector<Tone> tones_;
  int presentCount_ = 0;
};

}  // namespace kelvora::test
