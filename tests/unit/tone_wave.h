// Listening to rendered or recorded samples: where a run of tones starts and
// ends, where one tone gives way to the next (the dip of their fades), each
// tone's frequency from its zero crossings, and any hole inside the run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kelvora::audio::hearing {

struct HeardTone {
  int start = 0;   // sample index
  int length = 0;  // samples
  float hertz = 0;
};

struct HeardRun {
  int start = -1;          // first sounding sample, -1 when all is silent
  int end = -1;            // one past the last sounding sample
  int longestSilence = 0;  // longest stretch of zero samples inside the run
  std::vector<HeardTone> tones;
};

inline float crossingHertz(const std::vector<std::int16_t>& s, int begin, int end, int rate) {
  int first = -1;
  int last = -1;
  int count = 0;
  for (int i = begin + 1; i < end; ++i) {
    if ((s[static_cast<size_t>(i - 1)] < 0) != (s[static_cast<size_t>(i)] < 0)) {
      if (first < 0) first = i;
      last = i;
      ++count;
    }
  }
  if (count < 2) return 0;
  // (count - 1) half periods between the first and the last crossing.
  return static_cast<float>(rate) * static_cast<float>(count - 1) / (2.0f * static_cast<float>(last - first));
}

inline HeardRun hearRun(const std::vector<std::int16_t>& s, int rate) {
  HeardRun run;
  const int n = static_cast<int>(s.size());
  auto at = [&](int i) { return static_cast<int>(s[static_cast<size_t>(i)]); };
  for (int i = 0; i < n; ++i) {
    if (at(i) != 0) {
      if (run.start < 0) run.start = i;
      run.end = i + 1;
    }
  }
  if (run.start < 0) return run;

  int peak = 0;
  for (int i = run.start; i < run.end; ++i) peak = std::max(peak, std::abs(at(i)));
  std::vector<int> cuts{run.start};
  int silence = 0;
  int dipFrom = -1;
  for (int i = run.start; i < run.end; ++i) {
    silence = at(i) == 0 ? silence + 1 : 0;
    run.longestSilence = std::max(run.longestSilence, silence);
    const bool dip = std::abs(at(i)) < peak / 4;
    if (dip && dipFrom < 0) dipFrom = i;
    if (!dip && dipFrom >= 0) {
      // A dip that is not the fade-in of the whole run is a join: cut in its middle.
      if (dipFrom > run.start) cuts.push_back((dipFrom + i) / 2);
      dipFrom = -1;
    }
  }
  cuts.push_back(run.end);
  for (size_t k = 1; k < cuts.size(); ++k) {
    run.tones.push_back({cuts[k - 1], cuts[k] - cuts[k - 1], crossingHertz(s, cuts[k - 1], cuts[k], rate)});
  }
  return run;
}

inline float samplesToMs(int samples, int rate) {
  return 1000.0f * static_cast<float>(samples) / static_cast<float>(rate);
}

struct Tone {
  int hertz;
  int ticks;
};

// A heard run holds the tones asked for: each at its own frequency (within
// 1%), as long as asked (within 1 ms), and no hole between them.
inline void expectRun(const HeardRun& run, const std::vector<Tone>& asked, int rate) {
  constexpr float kTickMs = 1000.0f / 18.2f;
  EXPECT_EQ(run.longestSilence, 0) << "hole inside the run";
  ASSERT_EQ(run.tones.size(), asked.size());
  for (size_t k = 0; k < asked.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "tone " << k << ": " << asked[k].hertz << " Hz");
    const auto hertz = static_cast<float>(asked[k].hertz);
    EXPECT_NEAR(run.tones[k].hertz, hertz, 0.01f * hertz);
    EXPECT_NEAR(samplesToMs(run.tones[k].length, rate), kTickMs * static_cast<float>(asked[k].ticks), 1.0f);
  }
}

}  // namespace kelvora::audio::hearing
