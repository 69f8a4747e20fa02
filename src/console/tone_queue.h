// One tone at a time: a tone asked for while another still sounds waits for
// its end, then starts, and the call returns while it sounds.
#pragma once

#include "console/platform.h"

namespace kelvora::console {

// One tick of the tone generator: 1/18.2 second.
Nanos ticksToNanos(int ticks);

class ToneQueue {
 public:
  explicit ToneQueue(Platform& platform) : platform_(platform) {}

  // beforeWait runs only when the call has to wait for an earlier tone.
  template <typename BeforeWait>
  void play(int hertz, int ticks, BeforeWait beforeWait) {
    Nanos start = platform_.now();
    if (start < busyUntil_) {
      beforeWait();
      platform_.sleepUntil(busyUntil_);
      start = busyUntil_;
    }
    platform_.startTone(hertz, ticks);
    busyUntil_ = start + ticksToNanos(ticks);
  }

  // Waits until the last tone has ended.
  void drain();
  Nanos busyUntil() const { return busyUntil_; }

 private:
  Platform& platform_;
  Nanos busyUntil_{0};
};

}  // namespace kelvora::console
