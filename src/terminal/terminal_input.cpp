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

// Whether the bytes may leave a key unfinished: an Escape (alone, or the
// start of a sequence) or a UTF-8 character cut short at their end. Only
// then is the escape delay waited for, so a plain key costs one wake-up.
bool mayLeaveUnfinished(std::string_view bytes) {
  if (bytes.find('\x1b') != std::string_view::npos) return true;
  size_t continuation = 0;
  size_t i = bytes.size();
  while (i > 0 && continuation < 3 && (static_cast<unsigned char>(bytes[i - 1]) & 0xC0) == 0x80) {
    --i;
    ++continuation;
  }
  if (i == 0) return continuation > 0;
  const auto lead = static_cast<unsigned char>(bytes[i - 1]);
  if (lead < 0xC0) return false;
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return continuation + 1 < length;
}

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
  const std::string_view bytes(buffer, static_cast<size_t>(n));
  decoder_.feed(bytes);
  if (unfinished_ || mayLeaveUnfinished(bytes)) {
    unfinished_ = true;
    unfinishedSince_ = RealClock::now();
  }
  return true;
}

bool TerminalInput::keyWaiting() {
  if (ahead_) return true;
  ahead_ = decoder_.next(false);
  if (ahead_) return true;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&input, 1, 0);
  } while (ready < 0 && errno == EINTR);
  // A hang-up or an error is left to next(), which reports it: the end of
  // the input stays where it is and is found again there.
  if (ready <= 0 || (input.revents & POLLIN) == 0) return false;
  try {
    if (!takeBytes()) return false;
  } catch (const console::InputEnded&) {
    return false;
  }
  ahead_ = decoder_.next(false);
  return static_cast<bool>(ahead_);
}

std::optional<TerminalInput::Event> TerminalInput::next(int timeoutMs) {
  // A key already decoded, with no signal to report first, needs no wait
  // and so no blocking of the signals.
  if (ahead_ && realtime::pendingSignal() == 0) {
    if (takeStopRequest()) return Event{Event::Kind::StopRequested, {}};
    if (takeResized()) return Event{Event::Kind::Resized, {}};
    const console::Key key = ahead_;
    ahead_ = console::Key::none();
    return Event{Event::Kind::Key, key};
  }
  const console::Nanos deadline = RealClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    // The flags are looked at with the signals blocked, so one that comes
    // after the look still ends the wait below.
    const realtime::SignalsBlocked blocked;
    realtime::throwIfSignalled();
    if (takeStopRequest()) return Event{Event::Kind::StopRequested, {}};
    if (takeResized()) return Event{Event::Kind::Resized, {}};
    if (ahead_) {
      const console::Key key = ahead_;
      ahead_ = console::Key::none();
      return Event{Event::Kind::Key, key};
    }
    if (const console::Key key = decoder_.next(false)) return Event{Event::Kind::Key, key};
    if (unfinished_ && RealClock::now() - unfinishedSince_ >= kEscapeDelay) {
      unfinished_ = false;
      if (const console::Key key = decoder_.next(true)) return Event{Event::Kind::Key, key};
    }
    int wait = timeoutMs < 0 ? -1 : RealClock::msUntil(deadline);
    if (unfinished_) {
      const int escape = RealClock::msUntil(unfinishedSince_ + kEscapeDelay);
      wait = wait < 0 ? escape : std::min(wait, escape);
    }
    const bool got = readSome(blocked, wait);
    if (!got && timeoutMs >= 0 && RealClock::now() >= deadline) return std::nullopt;
  }
}

}  // namespace kelvora::terminal
