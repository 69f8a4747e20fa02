/*
 * Catches the stop signals with a handler that only stores the signal's number; normal code then
 * reads it through pendingSignal or throwIfSignalled. The flag, the hold and the saved handlers
 * are globals, so only one SignalFlags may live at a time.
 */
#include "realtime/signal_flags.h"

#include <array>

#include "console/platform.h"

namespace kelvora::realtime {
namespace {

constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Holds the latest signal only, and nothing here sets it back to 0, so once one has arrived each
// unheld throwIfSignalled throws again.
volatile std::sig_atomic_t gPending = 0;
bool gHeld = false;
std::array<struct sigaction, kSignals.size()> gPrevious{};
bool gKeepIgnored = false;

extern "C" void raiseFlag(int signal) { gPending = signal; }

void install(bool keepPrevious) {
  struct sigaction action {};
  action.sa_handler = raiseFlag;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in poll ends early and looks again.
  action.sa_flags = 0;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    // Only the constructor's call saves the handlers, so after reinstall the destructor still puts
    // back those found at the start.
    if (keepPrevious) sigaction(kSignals[i], nullptr, &gPrevious[i]);
    if (gKeepIgnored && gPrevious[i].sa_handler == SIG_IGN) continue;
    sigaction(kSignals[i], &action, nullptr);
  }
}

sigset_t runSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  return set;
}

}  // namespace

SignalFlags::SignalFlags(bool keepIgnored) {
  gKeepIgnored = keepIgnored;
  install(true);
}

SignalFlags::~SignalFlags() {
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
}

void SignalFlags::reinstall() { install(false); }

int pendingSignal() { return gPending; }

void throwIfSignalled() {
  if (gHeld) return;
  if (const int signal = gPending; signal != 0) throw console::Interrupted{signal};
}

void holdSignals(bool hold) { gHeld = hold; }

SignalsBlocked::SignalsBlocked() {
  const sigset_t block = runSignals();
  sigprocmask(SIG_BLOCK, &block, &saved_);
}

SignalsBlocked::~SignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

int SignalsBlocked::poll(pollfd* fds, nfds_t count, const timespec* timeout) const {
#ifdef __EMSCRIPTEN__
  // WebAssembly has no ppoll, and no signal ever reaches it: a plain poll
  // waits alike.
  const int ms = timeout == nullptr ? -1 : static_cast<int>(timeout->tv_sec * 1000 + timeout->tv_nsec / 1000000);
  return ::poll(fds, count, ms);
#else
  // saved_ is the mask from before the block. ppoll puts it in place and starts waiting as one
  // step, so a signal that became pending after the check, and that this mask lets in, ends the
  // wait at once.
  return ::ppoll(fds, count, timeout, &saved_);
#endif
}

}  // namespace kelvora::realtime
