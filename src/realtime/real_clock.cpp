#include "realtime/real_clock.h"

#include <time.h>

#include <algorithm>

#include "realtime/signal_flags.h"

namespace kelvora::realtime {

console::Nanos RealClock::now() {
  return std::chrono::duration_cast<console::Nanos>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// One wait to the end; a signal cuts it short (then, while signals are
// held, it goes on waiting for the rest).
// A time already past needs no wait and so no blocking of the signals; a
// wait that ran its full length ends without looking again.
void RealClock::sleepUntil(console::Nanos time) {
  throwIfSignalled();
  if (time <= now()) return;
  for (;;) {
    const SignalsBlocked blocked;
    throwIfSignalled();
    const console::Nanos left = time - now();
    if (left <= console::Nanos::zero()) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec pause{static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
    if (blocked.poll(nullptr, 0, &pause) == 0 && now() >= time) return;
  }
}

int RealClock::msUntil(console::Nanos deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

console::Date todayOr(const std::optional<console::Date>& fixed) {
  return fixed ? *fixed : console::localDate();
}

}  // namespace kelvora::realtime
