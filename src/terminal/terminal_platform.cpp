#include "terminal/terminal_platform.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "realtime/real_clock.h"
#include "realtime/signal_flags.h"

namespace kelvora::terminal {
namespace {

using console::Screen;

// The run goes ahead of the real time by at most about this much: the tones
// queued meanwhile are what a run cut short still sounds before it ends.
constexpr auto kMostAhead = std::chrono::milliseconds(500);

// The first piece of the platform to be built: nothing is touched without a
// terminal, and the tone sink opens with stderr already aside.
std::optional<console::Date> checkedDate(const TerminalOptions& options) {
  requireTerminal();
  return options.date;
}

std::unique_ptr<audio::ToneSink> openSink(audio::SoundMode mode) {
  std::string error;
  std::unique_ptr<audio::ToneSink> sink = audio::openToneSink(mode, error);
  if (!sink) throw console::CannotStart(console::CannotStart::Cause::Device, error);
  return sink;
}

}  // namespace

TerminalPlatform::TerminalPlatform(const TerminalOptions& options)
    : date_(checkedDate(options)),
      sink_(openSink(options.sound)),
      sinkCloser_(*sink_),
      painter_(session_.caps(), session_.widths()),
      size_(session_.size()) {}

TerminalPlatform::~TerminalPlatform() = default;

bool TerminalPlatform::fits() const {
  return size_.rows >= Screen::kRows && size_.cols >= Screen::kCols;
}

// Only what shows counts: a model written over with the same text sends
// nothing.
void TerminalPlatform::present(const Screen& model) {
  lastModel_ = &model;
  putOff_ = false;
  while (!fits()) waitUntilItFits();
  if (keyTypedByNow()) {
    putOff_ = true;
    return;
  }
  painter_.paint(model);
}

void TerminalPlatform::catchUp() {
  if (due_ > realtime::RealClock::now()) realtime::RealClock::sleepUntil(due_);
}

bool TerminalPlatform::keyTypedByNow() {
  if (input_.keyWaiting()) return true;
  if (due_ <= realtime::RealClock::now()) return false;
  catchUp();
  return input_.keyWaiting();
}

void TerminalPlatform::paintPutOff() {
  if (!putOff_) return;
  putOff_ = false;
  present(*lastModel_);
}

void TerminalPlatform::repaint() {
  painter_.forget();
  if (lastModel_ != nullptr) present(*lastModel_);
}

void TerminalPlatform::waitUntilItFits() {
  char message[96];
  std::snprintf(message, sizeof message, "Kelvora needs an 80x25 terminal (this one is %dx%d)",
                size_.cols, size_.rows);
  catchUp();
  painter_.showMessage(message, size_.cols);
  // Keys typed at a screen that cannot be seen are dropped.
  for (;;) {
    const std::optional<TerminalInput::Event> event = input_.next(-1);
    if (!event || event->kind == TerminalInput::Event::Kind::Key) continue;
    if (event->kind == TerminalInput::Event::Kind::StopRequested) session_.stopAndResume();
    size_ = session_.size();
    return;
  }
}

bool TerminalPlatform::handled(const TerminalInput::Event& event) {
  switch (event.kind) {
    case TerminalInput::Event::Kind::Key: return false;
    case TerminalInput::Event::Kind::Resized:
      size_ = session_.size();
      repaint();
      return true;
    case TerminalInput::Event::Kind::StopRequested:
      session_.stopAndResume();
      // The terminal may have changed meanwhile.
      size_ = session_.size();
      repaint();
      return true;
  }
  return false;
}

console::Key TerminalPlatform::readKey(int timeoutMs) {
  const console::Nanos deadline = now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    // Whenever the wait below could wait, the screen is shown first.
    const bool typed = keyTypedByNow();
    if (putOff_ && !typed) {
      putOff_ = false;
      painter_.paint(*lastModel_);
    }
    const int left = timeoutMs < 0 ? -1 : realtime::RealClock::msUntil(deadline);
    const std::optional<TerminalInput::Event> event = input_.next(left);
    if (!event) return console::Key::none();
    if (!handled(*event)) return event->key;
  }
}

console::Nanos TerminalPlatform::now() { return std::max(realtime::RealClock::now(), due_); }

// Keys typed meanwhile wait in the terminal's input queue. The wait itself
// is put off (see due_); a signal that came already is taken here as the
// wait would take it.
void TerminalPlatform::sleepUntil(console::Nanos time) {
  paintPutOff();
  realtime::throwIfSignalled();
  due_ = std::max(due_, time);
  if (due_ - realtime::RealClock::now() > kMostAhead) catchUp();
}

console::Date TerminalPlatform::today() { return realtime::todayOr(date_); }

void TerminalPlatform::holdSignals(bool hold) { realtime::holdSignals(hold); }

// The terminal's own screen then shows what the run's last screen showed,
// each row where it stood (the farewell at row 12, column 25), on an
// otherwise blank screen, with the shell's prompt below it.
void TerminalPlatform::runEnded(const Screen& /*last*/, bool cameToItsEnd) {
  if (cameToItsEnd) catchUp();
  if (putOff_) {
    putOff_ = false;
    painter_.paint(*lastModel_);
  }
  const std::vector<std::string> rows = painter_.shownRows();
  const bool reprint = cameToItsEnd && session_.usesAlternateScreen();
  std::string text = reprint && session_.caps().clear != nullptr ? session_.caps().clear : "";
  session_.end();
  if (!reprint) return;
  for (const std::string& row : rows) text += row + "\n";
  writeToTerminal(text);
}

}  // namespace kelvora::terminal
