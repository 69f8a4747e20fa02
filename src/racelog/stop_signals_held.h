// INT, TERM, HUP and QUIT held while a writer changes the log (a block of
// records being written, a rewrite's temporary file), so that no signal
// ends the process in the middle of it. One that came meanwhile is let
// through when the hold ends.
#pragma once

#include <signal.h>

namespace kelvora::racelog {

class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  // A held signal waits to be let through. One that the process ignores
  // (nohup, a background job's INT and QUIT) stays pending while it is
  // held, but is nothing once let through.
  bool signalWaiting() const;

 private:
  sigset_t held_{};
  sigset_t saved_{};
};

}  // namespace kelvora::racelog
