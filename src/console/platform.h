// The one seam between the console and the machine. A front end presents the
// screen model, delivers keys, sounds tones and keeps the time.
#pragma once

#include <chrono>
#include <optional>

#include "console/key.h"
#include "console/screen.h"

namespace kelvora::console {

using Nanos = std::chrono::nanoseconds;

struct Date {
  int year = 1996;
  int month = 1;
  int day = 1;
};

// Today by the machine's clock and time zone.
Date localDate();

// Thrown by a front end when its input has ended (the terminal hung up, or
// the headless key stream ran out).
struct InputEnded {};

// Thrown by a front end when the user interrupted the run with a signal.
struct Interrupted {
  int signal;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Show the model as it stands now.
  virtual void present(const Screen& screen) = 0;
  // Wait at most timeoutMs (negative: without limit) for the next key.
  virtual std::optional<Key> readKey(int timeoutMs) = 0;
  // Start a tone and return at once; the console keeps the tones apart.
  virtual void startTone(int hertz, int ticks) = 0;
  // A steady clock.
  virtual Nanos now() = 0;
  // Keys typed meanwhile stay waiting for readKey.
  virtual void sleepUntil(Nanos time) = 0;
  virtual Date today() = 0;
};

}  // namespace kelvora::console
