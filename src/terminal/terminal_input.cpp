#include "terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "realtime/real_clock.h"
#include "realtime/signal_flags.h"
#include "terminal/terminal_session.h"

namespace kelvora::terminal {
namespace {

using realtime::RealClock;

// How long an Escape waits for the rest of a sequence before it is a key.
constexpr auto kEscapeDelay = std::chrono::milliseconds(25);

}  // namespace

// One poll: it ends when bytes come, the terminal hangs up (POLLHUP), a
// signal arrives or the time is up.
bool TerminalInput::readSome(const realtime::SignalsBlocked& blocked, int ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const timespec limit{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  const int ready = blocked.poll(&input, 1, ms < 0 ? nullptr : &limit);
  if (ready < 0) {
    if (errno == EINTR) return false;
    throw console::InputEnded{};
  }
  if (ready == 0) return false;
  if ((input.revents & POLLIN) == 0) throw console::InputEnded{};  // hung up
  return takeBytes();
}

bool TerminalInput::takeBytes() {
  char buffer[256];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) throw console::InputEnded{};
  decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
  lastBytesAt_ = RealClock::now();
  return true;
}

std::optional<TerminalInput::Event> TerminalInput::atHand() {
  if (takeStopRequest()) return Event{Event::Kind::StopRequested, {}};
  if (takeResized()) return Event{Event::Kind::Resized, {}};
  if (const console::Key key = decoder_.next(false)) return Event{Event::Kind::Key, key};
  return std::nullopt;
}

std::optional<TerminalInput::Event> TerminalInput::next(int timeoutMs) {
  // A key typed ahead needs no wait and so no blocking of the signals,
  // unless a signal is there to be reported first.
  if (realtime::pendingSignal() == 0) {
    if (std::optional<Event> event = atHand()) return event;
  }
  const console::Nanos deadline = RealClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    // The flags are looked at with the signals blocked, so one that comes
    // after the look still ends the wait below.
    const realtime::SignalsBlocked blocked;
    realtime::throwIfSignalled();
    if (std::optional<Event> event = atHand()) return event;
    const bool unfinished = decoder_.holdsUnfinished();
    if (unfinished && RealClock::now() - lastBytesAt_ >= kEscapeDelay) {
      if (const console::Key key = decoder_.next(true)) return Event{Event::Kind::Key, key};
    }
    int wait = timeoutMs < 0 ? -1 : RealClock::msUntil(deadline);
    if (unfinished) {
      const int escape = RealClock::msUntil(lastBytesAt_ + kEscapeDelay);
      wait = wait < 0 ? escape : std::min(wait, escape);
    }
    const bool got = readSome(blocked, wait);
    if (!got && timeoutMs >= 0 && RealClock::now() >= deadline) return std::nullopt;
  }
}

}  // namespace kelvora::terminal
