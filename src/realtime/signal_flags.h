// INT, TERM, HUP and QUIT only raise a flag here: the run notices it at its
// next wait and ends through the normal path, so the terminal is restored
// there and never from inside a handler.
#pragma once

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <csignal>

namespace kelvora::realtime {

class SignalFlags {
 public:
  // Installs the handlers; the ones found are put back on destruction.
  // keepIgnored: a signal that the process was started ignoring (nohup, a
  // background job's INT and QUIT) stays ignored, as a script asked.
  explicit SignalFlags(bool keepIgnored = false);
  ~SignalFlags();
  SignalFlags(const SignalFlags&) = delete;
  SignalFlags& operator=(const SignalFlags&) = delete;

  // Installs the handlers again, over any that a library put in meanwhile.
  void reinstall();
};

// The signal that arrived, or 0.
int pendingSignal();
// Throws console::Interrupted when a signal has arrived, unless signals are
// held.
void throwIfSignalled();
// While held, a signal that arrives stays pending: the waits go on, and the
// first check after the hold ends throws.
void holdSignals(bool hold);

// For a wait that must not miss a signal arriving between the check of the
// flags and the wait: while one lives, the run's signals (those above, and
// the terminal's WINCH and TSTP) are blocked, so the flags can be checked,
// and poll lets them in only for the length of the wait itself.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  // ppoll with the signals let in; timeout nullptr: without limit. A signal
  // ends it with -1 and EINTR.
  int poll(pollfd* fds, nfds_t count, const timespec* timeout) const;

 private:
  sigset_t saved_{};
};

}  // namespace kelvora::realtime
