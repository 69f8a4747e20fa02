// INT, TERM and HUP only raise a flag here: the run notices it at its next
// wait and ends through the normal path, so the terminal is restored there
// and never from inside a handler.
#pragma once

#include <csignal>

namespace kelvora::realtime {

class SignalFlags {
 public:
  // Installs the handlers; the ones found are put back on destruction.
  SignalFlags();
  ~SignalFlags();
  SignalFlags(const SignalFlags&) = delete;
  SignalFlags& operator=(const SignalFlags&) = delete;

  // Installs the handlers again, over any that a library put in meanwhile.
  void reinstall();
};

// The signal that arrived, or 0.
int pendingSignal();
// Throws console::Interrupted when a signal has arrived.
void throwIfSignalled();

}  // namespace kelvora::realtime
