// The tone queue on a virtual clock: one tone at a time, a call waits only
// while an earlier tone still sounds, and a run of tones has no gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/platform.h"
#include "console/tone_queue.h"

namespace kelvora::console {
namespace {

using std::chrono::milliseconds;

// 1/18.2 s and 2/18.2 s, rounded to the nanosecond.
constexpr long long kOneTickNs = 54'945'055;
constexpr long long kTwoTicksNs = 109'890'110;
constexpr long long kSlackNs = 1'000;

struct StartedTone {
  int hertz;
  int ticks;
  Nanos at;
};

// Time moves only when the queue sleeps or the test says so.
class FakeClockPlatform : public Platform {
 public:
  void present(const Screen&) override {}
  Key readKey(int) override {
    ADD_FAILURE() << "the tone queue must not touch the keyboard";
    return Key::none();
  }
  void startTone(int hertz, int ticks) override { tones.push_back({hertz, ticks, clock}); }
  Nanos now() override { return clock; }
  void sleepUntil(Nanos time) override {
    EXPECT_GT(time, clock) << "slept without need";
    ++sleeps;
    if (time > clock) clock = time;
  }
  Date today() override { return {}; }

  Nanos clock{0};
  int sleeps = 0;
  std::vector<StartedTone> tones;
};

TEST(ToneQueueTest, TickLengths) {
  EXPECT_NEAR(ticksToNanos(1).count(), kOneTickNs, kSlackNs);
  EXPECT_NEAR(ticksToNanos(2).count(), kTwoTicksNs, kSlackNs);
  EXPECT_EQ(ticksToNanos(0).count(), 0);
}

TEST(ToneQueueTest, ThreeOneTickTonesReturnAfterTwoTicksAndTheLastEndsOneTickLater) {
  FakeClockPlatform platform;
  ToneQueue queue(platform);
  int waits = 0;
  std::vector<Nanos> returnedAt;
  for (int hertz : {300, 600, 1000}) {
    queue.play(hertz, 1, [&] { ++waits; });
    returnedAt.push_back(platform.clock);
  }
  EXPECT_EQ(returnedAt[0].count(), 0);
  EXPECT_NEAR(returnedAt[1].count(), kOneTickNs, kSlackNs);
  EXPECT_NEAR(returnedAt[2].count(), kTwoTicksNs, kSlackNs);
  EXPECT_EQ(waits, 2);  // the first call had nothing to wait for

  ASSERT_EQ(platform.tones.size(), 3u);
  EXPECT_EQ(platform.tones[2].hertz, 1000);
  EXPECT_EQ(platform.tones[2].at, returnedAt[2]);  // started, then returned at once
  queue.drain();
  EXPECT_NEAR((platform.clock - returnedAt[2]).count(), kOneTickNs, kSlackNs);
}

struct RunCase {
  const char* name;
  std::vector<std::pair<int, int>> tones;  // hertz, ticks
  milliseconds workBetween;                // what the caller does between calls
};

void PrintTo(const RunCase& run, std::ostream* out) { *out << run.name; }

class ToneRunTest : public ::testing::TestWithParam<RunCase> {};

// Each tone starts exactly when the one before ends, however long the caller
// worked meanwhile (as long as it was shorter than the tone).
TEST_P(ToneRunTest, TonesFollowEachOtherWithoutGapOrOverlap) {
  const RunCase& run = GetParam();
  FakeClockPlatform platform;
  ToneQueue queue(platform);
  for (auto [hertz, ticks] : run.tones) {
    queue.play(hertz, ticks, [] {});
    platform.clock += run.workBetween;
  }
  ASSERT_EQ(platform.tones.size(), run.tones.size());
  EXPECT_EQ(platform.tones[0].at.count(), 0);
  for (size_t k = 1; k < platform.tones.size(); ++k) {
    const StartedTone& before = platform.tones[k - 1];
    const long long endBefore = (before.at + ticksToNanos(before.ticks)).count();
    EXPECT_NEAR(platform.tones[k].at.count(), endBefore, kSlackNs) << "tone " << k;
    EXPECT_EQ(platform.tones[k].hertz, run.tones[k].first);
    EXPECT_EQ(platform.tones[k].ticks, run.tones[k].second);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ToneRunTest,
    ::testing::Values(RunCase{"PromptThenAnswer", {{300, 2}, {600, 1}}, milliseconds(0)},
                    RunCase{"MixedLengths", {{1000, 1}, {300, 2}, {1200, 2}, {450, 1}, {800, 1}}, milliseconds(0)},
                    RunCase{"CallerDrawsMeanwhile", {{500, 1}, {550, 2}, {700, 1}, {400, 2}}, milliseconds(20)}),
    [](const ::testing::TestParamInfo<RunCase>& run) { return run.param.name; });

TEST(ToneQueueTest, ACallAfterAPauseStartsAtOnce) {
  FakeClockPlatform platform;
  ToneQueue queue(platform);
  queue.play(300, 2, [] {});
  platform.clock = milliseconds(1000);
  bool waited = false;
  queue.play(600, 1, [&] { waited = true; });
  EXPECT_FALSE(waited);
  EXPECT_EQ(platform.sleeps, 0);
  ASSERT_EQ(platform.tones.size(), 2u);
  EXPECT_EQ(platform.tones[1].at, milliseconds(1000));
  queue.drain();
  EXPECT_NEAR((platform.clock - milliseconds(1000)).count(), kOneTickNs, kSlackNs);
}

TEST(ToneQueueTest, DrainWaitsForTheLastToneOnlyWhileItSounds) {
  FakeClockPlatform platform;
  ToneQueue queue(platform);
  queue.drain();  // nothing sounds yet
  EXPECT_EQ(platform.sleeps, 0);

  queue.play(300, 2, [] {});
  platform.clock = milliseconds(30);
  queue.drain();
  EXPECT_NEAR(platform.clock.count(), kTwoTicksNs, kSlackNs);
  queue.drain();
  EXPECT_EQ(platform.sleeps, 1);
}

}  // namespace
}  // namespace kelvora::console
