#include "console/tone_queue.h"

#include <cmath>

namespace kelvora::console {

Nanos ticksToNanos(int ticks) {
  return Nanos(std::llround(static_cast<double>(ticks) * 1e9 / 18.2));
}

void ToneQueue::drain() {
  if (platform_.now() < busyUntil_) platform_.sleepUntil(busyUntil_);
}

}  // namespace kelvora::console
