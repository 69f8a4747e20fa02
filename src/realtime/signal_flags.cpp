#include "realtime/signal_flags.h"

#include <array>

#include "console/platform.h"

namespace kelvora::realtime {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t gPending = 0;
std::array<struct sigaction, kSignals.size()> gPrevious{};

extern "C" void raiseFlag(int signal) { gPending = signal; }

void install(bool keepPrevious) {
  struct sigaction action {};
  action.sa_handler = raiseFlag;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in poll or nanosleep ends early and looks again.
  action.sa_flags = 0;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &action, keepPrevious ? &gPrevious[i] : nullptr);
  }
}

}  // namespace

SignalFlags::SignalFlags() { install(true); }

SignalFlags::~SignalFlags() {
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
}

void SignalFlags::reinstall() { install(false); }

int pendingSignal() { return gPending; }

void throwIfSignalled() {
  if (const int signal = gPending; signal != 0) throw console::Interrupted{signal};
}

}  // namespace kelvora::realtime
