// One tone at a time, and the run's only sense of time: a tone asked for
// while another still sounds waits for its end, then starts, and the call
// returns while it sounds. Before any wait the caller's beforeWait runs (the
// console shows the screen), so what was drawn is seen while the tone plays.
#pragma once

#include "console/platform.h"

namespace kelvora::console {

// One tick of the tone generator: 1/18.2 second.
Nanos ticksToNanos(int ticks);

class ToneQueue {
 public:
  explicit ToneQueue(Platform& platform) : platform_(platform) {}

  template <typename BeforeWait>
  void play(int hertz, int ticks, BeforeWait beforeWait) {
    const Nanos start = waitForTheLast(beforeWait);
    platform_.startTone(hertz, ticks);
    busyUntil_ = start + ticksToNanos(ticks);
  }

  // Waits until the last tone has ended.
  template <typename BeforeWait>
  void drain(BeforeWait beforeWait) {
    waitForTheLast(beforeWait);
  }
  void drain() {
    drain([] {});
  }

 private:
  // Returns when the last tone has ended: its end, or now if it had already.
  template <typename BeforeWait>
  Nanos waitForTheLast(BeforeWait beforeWait) {
    const Nanos now = platform_.now();
    if (now >= busyUntil_) return now;
    beforeWait();
    platform_.sleepUntil(busyUntil_);
    return busyUntil_;
  }

  Platform& platform_;
  Nanos busyUntil_{0};
};

}  // namespace kelvora::console
