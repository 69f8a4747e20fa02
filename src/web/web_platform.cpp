#include "web/web_platform.h"

#include <algorithm>
#include <array>
#include <csignal>

#include "render/renderer.h"
#include "web/page.h"

namespace kelvora::web {
namespace {

using console::Key;
using console::Nanos;
using console::Screen;

// The run goes ahead of the real time by at most about this much, as in the
// terminal: the tones queued meanwhile are what a run cut short still sounds.
constexpr auto kMostAhead = std::chrono::milliseconds(500);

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
    : font_(font), date_(date) {}

void WebPlatform::paint(const Screen& model, render::BlinkPhase phase, bool cursor) {
  render::renderInto(frame_, model, font_, {phase, cursor});
  page::showFrame(frame_.dots.data());
}

void WebPlatform::present(const Screen& model) {
  keepLogIfChanged();
  lastModel_ = &model;
  putOff_ = false;
  if (keyTypedByNow()) {
    putOff_ = true;
    return;
  }
  if (render::dependsOnBlink(model)) {
    blinking_ = model;
  } else {
    blinking_.reset();
  }
  phase_ = render::blinkPhaseAt(now());
  paint(model, phase_, true);
}

void WebPlatform::paintPutOff() {
  if (!putOff_) return;
  putOff_ = false;
  present(*lastModel_);
}

void WebPlatform::followBlink() {
  if (!blinking_) return;
  const render::BlinkPhase phase = render::blinkPhaseAt(steadyNow());
  if (phase == phase_) return;
  phase_ = phase;
  paint(*blinking_, phase_, true);
}

void WebPlatform::waitForInput(double ms) {
  if (blinking_) {
    const double untilBlink = std::max(msFrom(steadyNow(), render::nextBlinkChange(steadyNow())), 1.0);
    ms = ms < 0 ? untilBlink : std::min(ms, untilBlink);
  }
  page::waitForInput(ms);
  followBlink();
}

// An interrupt while a record is written waits for the first wait after it.
void WebPlatform::throwIfInterrupted() {
  if (!held_ && page::takeInterrupt()) throw console::Interrupted{SIGINT};
}

void WebPlatform::catchUp(Nanos until) {
  for (;;) {
    const Nanos real = steadyNow();
    if (until <= real) return;
    double ms = msFrom(real, until);
    if (blinking_) ms = std::min(ms, std::max(msFrom(real, render::nextBlinkChange(real)), 1.0));
    page::sleep(ms);
    followBlink();
    throwIfInterrupted();
  }
}

bool WebPlatform::keyTypedByNow() {
  if (page::keyWaiting()) return true;
  if (due_ <= steadyNow()) return false;
  catchUp(due_);
  return page::keyWaiting();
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
    const bool typed = keyTypedByNow();
    if (putOff_ && !typed) paintPutOff();
    if (const page::Input input = page::nextInput(); input.any) {
      const auto at = static_cast<size_t>(input.key);
      if (at >= kPageKeys.size()) continue;
      return kPageKeys[at] == Key::Kind::Char ? Key::character(input.ch) : Key::of(kPageKeys[at]);
    }
    if (timeoutMs == 0) return Key::none();
    const Nanos real = steadyNow();
    if (timeoutMs > 0 && real >= deadline) return Key::none();
    waitForInput(timeoutMs < 0 ? -1.0 : msFrom(real, deadline));
  }
}

void WebPlatform::startTone(int hertz, int ticks) { page::startTone(hertz, ticks, seconds(now())); }

Nanos WebPlatform::now() { return std::max(steadyNow(), due_); }

// Keys typed meanwhile wait in the page's queue.
void WebPlatform::sleepUntil(Nanos time) {
  paintPutOff();
  throwIfInterrupted();
  due_ = std::max(due_, time);
  // Unlike the terminal's sink, which holds the samples queued, the audio
  // clock needs each tone scheduled before the one ahead of it ends: a run
  // too far ahead waits only until it is half as far ahead.
  if (due_ - steadyNow() > kMostAhead) catchUp(due_ - kMostAhead / 2);
}

console::Date WebPlatform::today() {
  if (date_) return *date_;
  return console::localDate();
}

void WebPlatform::runEnded(const Screen& last, bool /*cameToItsEnd*/) {
  keepLogIfChanged();
  blinking_.reset();
  putOff_ = false;
  paint(last, render::BlinkPhase::Shown, false);
}

}  // namespace kelvora::web
