#include "terminal/terminal_platform.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "realtime/real_clock.h"
#include "realtime/signal_flags.h"

namespace kelvora::terminal {
namespace {

using console::Screen;

// The first piece of the platform to be built: nothing is touched without a
// terminal, and the tone sink opens with stderr already aside.
std::optional<console::Date> checkedDate(const TerminalOptions& options) {
  requireTerminal();
  return options.date;
}

}  // namespace

TerminalPlatform::TerminalPlatform(const TerminalOptions& options)
    : date_(checkedDate(options)),
      sink_(audio::openToneSink(options.sound)),
      sinkCloser_(*sink_),
      painter_(session_.caps(), session_.widths()),
      size_(session_.size()) {}

TerminalPlatform::~TerminalPlatform() = default;

bool TerminalPlatform::fits() const {
  return size_.rows >= Screen::kRows && size_.cols >= Screen::kCols;
}

// Painted at once, keys typed ahead or not: the console presents before
// every wait, so each screen stands while its tones play. Only what shows
// differently is sent.
void TerminalPlatform::present(const Screen& model) {
  lastModel_ = &model;
  while (!fits()) waitUntilItFits();
  painter_.paint(model);
}

void TerminalPlatform::repaint() {
  painter_.forget();
  if (lastModel_ != nullptr) present(*lastModel_);
}

void TerminalPlatform::waitUntilItFits() {
  char message[96];
  std::snprintf(message, sizeof message, "Kelvora needs an 80x25 terminal (this one is %dx%d)",
                size_.cols, size_.rows);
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
    const int left = timeoutMs < 0 ? -1 : realtime::RealClock::msUntil(deadline);
    const std::optional<TerminalInput::Event> event = input_.next(left);
    if (!event) return console::Key::none();
    if (!handled(*event)) return event->key;
  }
}

console::Nanos TerminalPlatform::now() { return realtime::RealClock::now(); }

// Keys typed meanwhile wait in the terminal's input queue.
void TerminalPlatform::sleepUntil(console::Nanos time) { realtime::RealClock::sleepUntil(time); }

console::Date TerminalPlatform::today() { return realtime::todayOr(date_); }

void TerminalPlatform::holdSignals(bool hold) { realtime::holdSignals(hold); }

// The terminal's own screen then shows what the run's last screen showed,
// each row where it stood (the farewell at row 12, column 25), on an
// otherwise blank screen, with the shell's prompt below it.
void TerminalPlatform::runEnded(const Screen& /*last*/, bool cameToItsEnd) {
  const std::vector<std::string> rows = painter_.shownRows();
  const bool reprint = cameToItsEnd && session_.usesAlternateScreen();
  std::string text = reprint && session_.caps().clear != nullptr ? session_.caps().clear : "";
  session_.end();
  if (!reprint) return;
  for (const std::string& row : rows) text += row + "\n";
  writeToTerminal(text);
}

}  // namespace kelvora::terminal
