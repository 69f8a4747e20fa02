// Where the terminal front end's tones go: the audio device, or nowhere.
// The console's tone queue keeps the timing on its own clock; a sink only
// turns each tone into sound, queued right behind the one before.
#pragma once

#include <memory>

#include "audio/sound_mode.h"

namespace kelvora::audio {

class ToneSink {
 public:
  virtual ~ToneSink() = default;
  // Queue a square wave of this frequency for ticks/18.2 seconds and return.
  virtual void start(int hertz, int ticks) = 0;
  // Stop sounding and let the device go (after the queue has played out).
  virtual void close() = 0;
};

// Auto: the device if one opens, else a silent sink. On: the device, or
// console::CannotStart with the reason in one line. Off: a silent sink, no
// device opened. The device is reached through kelvora-sdl.so, loaded on
// the first call that is not Off.
std::unique_ptr<ToneSink> openToneSink(SoundMode mode);

}  // namespace kelvora::audio
