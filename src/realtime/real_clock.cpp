#include "realtime/real_clock.h"

#include <time.h>

#include <algorithm>

#include "realtime/signal_flags.h"

namespace kelvora::realtime {

console::Nanos RealClock::now() {
  return std::chrono::duration_cast<console::Nanos>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void RealClock::sleepUntil(console::Nanos time) {
  for (;;) {
    throwIfSignalled();
    const console::Nanos left = time - now();
    if (left <= console::Nanos::zero()) return;
    const console::Nanos slice = std::min<console::Nanos>(left, std::chrono::milliseconds(kSliceMs));
    timespec pause{0, static_cast<long>(slice.count())};
    ::nanosleep(&pause, nullptr);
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
