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

bool TerminalInput::readSome(int ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = ::poll(&input, 1, ms);
  if (ready < 0) {
    if (errno == EINTR) return false;
    throw console::InputEnded{};
  }
  if (ready == 0) return false;
  if ((input.revents & POLLIN) == 0) throw console::InputEnded{};  // hung up
  char buffer[256];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) throw console::InputEnded{};
  decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
  unfinished_ = true;
  unfinishedSince_ = RealClock::now();
  return true;
}

std::optional<TerminalInput::Event> TerminalInput::next(int timeoutMs) {
  const console::Nanos deadline = RealClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    realtime::throwIfSignalled();
    if (takeStopRequest()) return Event{Event::Kind::StopRequested, {}};
    if (takeResized()) return Event{Event::Kind::Resized, {}};
    if (std::optional<console::Key> key = decoder_.next(false)) return Event{Event::Kind::Key, *key};
    if (unfinished_ && RealClock::now() - unfinishedSince_ >= kEscapeDelay) {
      unfinished_ = false;
      if (std::optional<console::Key> key = decoder_.next(true)) return Event{Event::Kind::Key, *key};
    }
    int slice = realtime::kSliceMs;
    if (timeoutMs >= 0) slice = std::min(slice, RealClock::msUntil(deadline));
    if (unfinished_) {
      slice = std::min(slice, RealClock::msUntil(unfinishedSince_ + kEscapeDelay));
    }
    const bool got = readSome(slice);
    if (!got && timeoutMs >= 0 && RealClock::now() >= deadline) return std::nullopt;
  }
}

}  // namespace kelvora::terminal
