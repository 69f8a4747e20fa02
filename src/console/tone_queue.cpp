#include "console/tone_queue.h"

#include <cassert>

namespace kelvora::console {

// ticks * 10^9 / 18.2 ns, that is ticks * 10^10 / 182, to the nearest
// nanosecond: never a tie, as ticks * 10^10 is even and 91 is odd.
Nanos ticksToNanos(int ticks) {
  assert(ticks >= 0);
  return Nanos((static_cast<long long>(ticks) * 10'000'000'000LL + 91) / 182);
}

}  // namespace kelvora::console
