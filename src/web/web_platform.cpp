#include "web/web_platform.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>

#include "render/renderer.h"
#include "web/page.h"

namespace kelvora::web {
namespace {

using console::Key;
using console::Nanos;
using console::Screen;

// A tone asked for within this long after the wait for the one before
// ended follows it without a gap: the browser's timers wake a little late.
constexpr auto kBackToBack = std::chrono::milliseconds(20);

// The page's key codes (web/page.js), in this order.
constexpr std::array<Key::Kind, 9> kPageKeys = {Key::Kind::Char,  Key::Kind::Return, Key::Kind::Backspace,
                                                Key::Kind::Delete, Key::Kind::Left,  Key::Kind::Right,
                                                Key::Kind::Up,     Key::Kind::Down,  Key::Kind::Escape};

Nanos steadyNow() {
  return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

double msFrom(Nanos from, Nanos to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

double seconds(Nanos time) { return std::chrono::duration<double>(time).count(); }

}  // namespace

WebPlatform::WebPlatform(const render::Font& font, std::optional<console::Date> date)
    : font_(font), date_(date) {
  rowsShown_.fill(UINT64_MAX);
}

// Only the rows that changed, so that a screen reader speaks what changed:
// the digit typed, or the whole of a new screen.
void WebPlatform::showChangedRows(const Screen& model) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::uint64_t& shown = rowsShown_[static_cast<size_t>(row - 1)];
    if (model.rowVersion(row) == shown) continue;
    shown = model.rowVersion(row);
    page::showRow(row, model.rowText(row));
  }
}

void WebPlatform::present(const Screen& model) {
  keepLogIfChanged();
  showChangedRows(model);
  blink_.shown(model, now());
  blink_.make(model, font_);
  page::showFrame(blink_.frame().dots.data());
}

void WebPlatform::followBlink() {
  if (blink_.follow(steadyNow())) page::showFrame(blink_.frame().dots.data());
}

// The wait ends at the blink's next change, at least a millisecond away.
double WebPlatform::untilBlink(Nanos real, double ms) const {
  if (blink_.nextChange() == Nanos::max()) return ms;
  const double blink = std::max(msFrom(real, blink_.nextChange()), 1.0);
  return ms < 0 ? blink : std::min(ms, blink);
}

void WebPlatform::waitForInput(double ms) {
  page::waitForInput(untilBlink(steadyNow(), ms));
  followBlink();
}

// An interrupt while a record is written waits for the first wait after it.
void WebPlatform::throwIfInterrupted() {
  if (!held_ && page::takeInterrupt()) throw console::Interrupted{SIGINT};
}

// The log is kept before anything more is shown or read: a race's record is
// in the browser's storage by the time the another-race question shows.
void WebPlatform::keepLogIfChanged() {
  if (page::logChanged()) page::keepLog();
}

Key WebPlatform::readKey(int timeoutMs) {
  keepLogIfChanged();
  const Nanos deadline = now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    throwIfInterrupted();
    if (const page::Input input = page::nextInput(); input.any) {
      const auto at = static_cast<size_t>(input.key);
      if (at >= kPageKeys.size()) continue;
      return kPageKeys[at] == Key::Kind::Char ? Key::character(input.ch) : Key::of(kPageKeys[at]);
    }
    if (timeoutMs == 0) return Key::none();
    const Nanos real = now();
    if (timeoutMs > 0 && real >= deadline) return Key::none();
    waitForInput(timeoutMs < 0 ? -1.0 : msFrom(real, deadline));
  }
}

// The page schedules a tone on the audio clock. One asked for just after
// the wait for the tone before it starts where that one ends, as the
// console's tone queue counts it.
void WebPlatform::startTone(int hertz, int ticks) {
  const Nanos real = now();
  const Nanos start = real >= wokeFor_ && real - wokeFor_ < kBackToBack ? wokeFor_ : real;
  page::startTone(hertz, ticks, seconds(start));
}

Nanos WebPlatform::now() { return steadyNow(); }

// The browser has its turns while the run waits; keys typed meanwhile wait
// in the page's queue.
void WebPlatform::sleepUntil(Nanos time) {
  for (;;) {
    throwIfInterrupted();
    const Nanos real = now();
    if (time <= real) break;
    page::sleep(untilBlink(real, msFrom(real, time)));
    followBlink();
  }
  wokeFor_ = time;
}

console::Date WebPlatform::today() {
  if (date_) return *date_;
  return console::localDate();
}

void WebPlatform::runEnded(const Screen& last, bool /*cameToItsEnd*/) {
  keepLogIfChanged();
  blink_.still(last, font_);
  page::showFrame(blink_.frame().dots.data());
  showChangedRows(last);
}

}  // namespace kelvora::web
