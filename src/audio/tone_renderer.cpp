#include "audio/tone_renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kelvora::audio {

ToneRenderer::ToneRenderer(int sampleRate) : rate_(sampleRate) { assert(sampleRate > 0); }

int ToneRenderer::sampleCount(int ticks) const {
  // ticks * rate / 18.2, rounded half up, in whole numbers.
  const long long tenths = static_cast<long long>(std::max(ticks, 0)) * rate_ * 10;
  return static_cast<int>((tenths + 91) / 182);
}

int ToneRenderer::fadeSamples(int n) const {
  const int fade = static_cast<int>(static_cast<long long>(rate_) * kFadeMicros / 1000000);
  return std::max(1, std::min(fade, n / 2));
}

std::vector<std::int16_t> ToneRenderer::render(int hertz, int ticks) const {
  const int n = sampleCount(ticks);
  std::vector<std::int16_t> samples(static_cast<size_t>(n), 0);
  if (hertz <= 0 || n == 0) return samples;
  const int fade = fadeSamples(n);
  for (int i = 0; i < n; ++i) {
    // Half-periods counted in whole numbers: the wave's edges stay exact
    // however long the tone, with no phase drift.
    const bool high = (2LL * hertz * i / rate_) % 2 == 0;
    // Gain (k + 0.5) / fade at the k-th sample from either end: no sample of
    // a tone is ever silent, so a run of tones has no holes at its joins.
    const int fromEdge = std::min(i, n - 1 - i);
    const float gain = fromEdge < fade ? (static_cast<float>(fromEdge) + 0.5f) / static_cast<float>(fade) : 1.0f;
    const auto level = static_cast<std::int16_t>(std::lround(gain * kPeak));
    samples[static_cast<size_t>(i)] = high ? level : static_cast<std::int16_t>(-level);
  }
  return samples;
}

}  // namespace kelvora::audio
