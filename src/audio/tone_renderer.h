// The tone generator without a device: a tone becomes 16-bit mono samples of
// a quiet square wave that fades in and out over a few milliseconds, so that
// tones neither click nor blur into each other.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvora::audio {

class ToneRenderer {
 public:
  static constexpr int kDefaultRate = 48000;
  // About 18% of full scale: a beep, not an alarm.
  static constexpr std::int16_t kPeak = 5900;
  static constexpr int kFadeMicros = 2500;

  explicit ToneRenderer(int sampleRate = kDefaultRate);

  int sampleRate() const { return rate_; }
  // round(ticks / 18.2 * rate): the length of a tone, or of a rest.
  int sampleCount(int ticks) const;
  // Linear fade at each end of a tone of n samples (at most half of it).
  int fadeSamples(int n) const;
  // A square wave of this frequency for this many ticks; hertz <= 0 gives
  // silence of that length.
  std::vector<std::int16_t> render(int hertz, int ticks) const;

 private:
  int rate_;
};

}  // namespace kelvora::audio
