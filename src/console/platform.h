// The one seam between the console and the machine. A front end presents the
// screen model, delivers keys, sounds tones and keeps the time.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include "console/date.h"
#include "console/key.h"
#include "console/screen.h"

namespace kelvora::console {

using Nanos = std::chrono::nanoseconds;

// Thrown by a front end when its input has ended: the terminal hung up or
// the window went, or (keyStreamRanOut) the headless key stream ran out.
struct InputEnded {
  bool keyStreamRanOut = false;
};

// Thrown by a front end when the user interrupted the run with a signal.
struct Interrupted {
  int signal;
};

// Thrown by a front end that cannot start here; what() says why in one line.
class CannotStart : public std::runtime_error {
 public:
  enum class Cause {
    Setting,  // the command line or the place it runs in (no terminal, say)
    Device,   // a device that was asked for and does not open
  };
  CannotStart(Cause why, const std::string& message)
      : std::runtime_error(message), cause(why) {}
  Cause cause;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Show the model as it stands now. The console presents before every wait
  // (for a tone's end, for a key), so whatever the run has drawn is seen
  // while it waits; a front end that shows the screen only at the end reads
  // it in runEnded instead.
  virtual void present(const Screen& screen) = 0;
  // Wait at most timeoutMs (negative: without limit) for the next key;
  // Key::none() when none came.
  virtual Key readKey(int timeoutMs) = 0;
  // Start a tone and return at once; the console keeps the tones apart.
  virtual void startTone(int hertz, int ticks) = 0;
  // A steady clock.
  virtual Nanos now() = 0;
  // Waits until then; keys typed meanwhile stay waiting for readKey.
  virtual void sleepUntil(Nanos time) = 0;
  virtual Date today() = 0;
  // While held, a signal that would end the run does not end it yet: it
  // takes effect at the first wait after the hold is let go. Front ends
  // without such signals ignore it.
  virtual void holdSignals(bool /*hold*/) {}

  // The run is over, with the model as it was left. cameToItsEnd: the
  // program ended by itself (the farewell or a fatal stop) rather than being
  // cut short. Whatever the front end leaves behind it does here.
  virtual void runEnded(const Screen& /*last*/, bool /*cameToItsEnd*/) {}
  // After runEnded: a file the front end writes for the user (the headless
  // screen or tones) could not be written, which it has said on stderr.
  virtual bool outputFailed() const { return false; }
};

}  // namespace kelvora::console
