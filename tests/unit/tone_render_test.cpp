// The tone generator without a device: lengths, frequencies, fades, and runs
// of tones that join without holes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/tone_renderer.h"
#include "unit/tone_wave.h"

namespace kelvora::audio {
namespace {

using hearing::expectRun;
using hearing::hearRun;
using hearing::HeardRun;
using hearing::Tone;
// Largest 16-bit sample value; the level bounds below are integer percentages of it.
constexpr int kFullScale = 32767;

// The whole length is rounded once, not tick by tick: two ticks at 48000 Hz are 5274.73 samples,
// so 5275, where doubling the rounded single tick would give 5274.
TEST(ToneRendererTest, LengthIsTicksOver18Point2SecondsRounded) {
  struct Case {
    int rate, ticks, samples;
  };
  // 48000 / 18.2 = 2637.36, 44100 / 18.2 = 2423.08
  for (const Case& c : {Case{48000, 1, 2637}, Case{48000, 2, 5275}, Case{44100, 1, 2423}, Case{44100, 2, 4846},
                        Case{48000, 0, 0}}) {
    const ToneRenderer renderer(c.rate);
    EXPECT_EQ(renderer.sampleCount(c.ticks), c.samples) << c.rate << " Hz, " << c.ticks << " ticks";
    EXPECT_EQ(renderer.render(600, c.ticks).size(), static_cast<size_t>(c.samples));
  }
}

// Zero hertz still takes its full time, so a rest keeps later tones in place; a start of -1 means
// no tone was heard.
TEST(ToneRendererTest, RestIsSilence) {
  const std::vector<std::int16_t> rest = ToneRenderer().render(0, 1);
  EXPECT_EQ(rest.size(), 2637u);
  EXPECT_EQ(hearRun(rest, ToneRenderer::kDefaultRate).start, -1);
}

// Quiet, and faded in and out: no step from silence to the full level at
// either end, the full level reached within 3 ms.
TEST(ToneRendererTest, EachToneFadesInAndOutAtAModestLevel) {
  const ToneRenderer renderer;
  const int rate = renderer.sampleRate();
  const int threeMs = rate * 3 / 1000;
  for (auto [hertz, ticks] : {std::pair{300, 1}, std::pair{1200, 2}, std::pair{450, 1}}) {
    SCOPED_TRACE(::testing::Message() << hertz << " Hz, " << ticks << " ticks");
    const std::vector<std::int16_t> s = renderer.render(hertz, ticks);
    const int n = static_cast<int>(s.size());
    // Magnitude without sign, so a wave that flips between plus and minus the same value reads as
    // one constant level.
    auto level = [&](int i) { return std::abs(static_cast<int>(s[static_cast<size_t>(i)])); };

    EXPECT_LE(level(0), kFullScale / 100);
    EXPECT_LE(level(n - 1), kFullScale / 100);
    // Both ends are walked at once, mirrored: i = 1 compares sample 1 with 0, and sample n - 2
    // with n - 1.
    for (int i = 1; i < threeMs; ++i) {
      ASSERT_GE(level(i), level(i - 1)) << "fade-in at " << i;
      ASSERT_GE(level(n - 1 - i), level(n - i)) << "fade-out at " << n - 1 - i;
    }
    // Stays 0 if the loop never runs, which then fails the lower bound (4915) below.
    int peak = 0;
    for (int i = threeMs; i < n - threeMs; ++i) {
      ASSERT_EQ(level(i), level(threeMs)) << "steady level at " << i;
      peak = level(i);
    }
    EXPECT_GE(peak, kFullScale * 15 / 100);
    EXPECT_LE(peak, kFullScale * 20 / 100);
  }
}

TEST(ToneRendererTest, RunOfTonesIsHeardAsAsked) {
  const std::vector<Tone> asked{{300, 1}, {600, 1}, {1000, 1}, {300, 2}, {450, 1}};
  const ToneRenderer renderer;
  std::vector<std::int16_t> samples;
  // Tones are rendered separately and simply appended, so the fades at each joint must not be
  // heard as a hole.
  for (const Tone& tone : asked) {
    const std::vector<std::int16_t> s = renderer.render(tone.hertz, tone.ticks);
    samples.insert(samples.end(), s.begin(), s.end());
  }
  const HeardRun run = hearRun(samples, renderer.sampleRate());
  EXPECT_EQ(run.start, 0);
  EXPECT_EQ(run.end, static_cast<int>(samples.size()));
  expectRun(run, asked, renderer.sampleRate());
}

}  // namespace
}  // namespace kelvora::audio
