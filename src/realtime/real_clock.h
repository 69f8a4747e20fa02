// Real time for the front ends that run in it: the machine's steady clock, a
// sleep that a signal cuts short, and today's date (or the one the user set).
#pragma once

#include <optional>

#include "console/platform.h"

namespace kelvora::realtime {

class RealClock {
 public:
  static console::Nanos now();
  // Sleeps in one wait that a signal cuts short: throws
  // console::Interrupted when one has arrived (unless signals are held).
  static void sleepUntil(console::Nanos time);
  // Milliseconds left until the deadline, rounded up so that a wait for the
  // last fraction of one does not turn into a spin; 0 once it has passed.
  static int msUntil(console::Nanos deadline);
};

// The date set on the command line, else today by the machine's calendar.
console::Date todayOr(const std::optional<console::Date>& fixed);

}  // namespace kelvora::realtime
