/*
 * Blocks the stop signals for an object's lifetime and puts the previous mask back at the end;
 * signalWaiting tells meanwhile whether one is pending that will then take effect.
 */
#include "racelog/stop_signals_held.h"

namespace kelvora::racelog {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
  sigemptyset(&held_);
  for (const int signal : kStopSignals) sigaddset(&held_, signal);
  sigprocmask(SIG_BLOCK, &held_, &saved_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

bool StopSignalsHeld::signalWaiting() const {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (const int signal : kStopSignals) {
    // A signal that was blocked before the hold stays blocked after it, so it does not count as
    // waiting.
    if (!sigismember(&pending, signal) || sigismember(&saved_, signal)) continue;
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    return true;
  }
  return false;
}

}  // namespace kelvora::racelog
