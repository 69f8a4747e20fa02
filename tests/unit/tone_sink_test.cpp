// The sinks through SDL: the disk driver records what the device would have
// played, paced by the console's tone queue on the real steady clock; a
// driver that does not exist shows how On, Auto and Off differ.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/tone_renderer.h"
#include "audio/tone_sink.h"
#include "console/platform.h"
#include "console/tone_queue.h"
#include "unit/tone_wave.h"

namespace kelvora::audio {
namespace {

using hearing::Tone;

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string tempPath(const char* stem) {
  return ::testing::TempDir() + stem + std::to_string(::getpid()) + ".raw";
}

std::vector<std::int16_t> readSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  return samples;
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

void (*handlerOf(int signal))(int) {
  struct sigaction action {};
  ::sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

// The terminal front end's arrangement: the queue keeps time on the steady
// clock and hands each tone to the sink when it may start.
class SteadyClockPlatform : public console::Platform {
 public:
  explicit SteadyClockPlatform(ToneSink& sink) : sink_(sink) {}
  void present(const console::Screen&) override {}
  console::Key readKey(int) override { return console::Key::none(); }
  void startTone(int hertz, int ticks) override { sink_.start(hertz, ticks); }
  console::Nanos now() override { return std::chrono::steady_clock::now() - origin_; }
  void sleepUntil(console::Nanos time) override { std::this_thread::sleep_until(origin_ + time); }
  console::Date today() override { return {}; }

 private:
  ToneSink& sink_;
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

struct DiskCase {
  const char* name;
  SoundMode mode;
  bool closeFirst;  // close() before the sink goes, or leave it to the destructor
};

void PrintTo(const DiskCase& disk, std::ostream* out) { *out << disk.name; }

class DiskDriverTest : public ::testing::TestWithParam<DiskCase> {};

TEST_P(DiskDriverTest, RecordedRunHoldsEveryToneWithoutHoles) {
  const std::string path = tempPath("kelvora_tones_");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", path);
  const auto intHandler = handlerOf(SIGINT);
  const auto termHandler = handlerOf(SIGTERM);

  std::unique_ptr<ToneSink> sink = openToneSink(GetParam().mode);
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(handlerOf(SIGINT), intHandler) << "SDL took over SIGINT";
  EXPECT_EQ(handlerOf(SIGTERM), termHandler) << "SDL took over SIGTERM";

  const std::vector<Tone> asked{{300, 2}, {600, 1}, {1000, 1}, {450, 2}};
  {
    SteadyClockPlatform platform(*sink);
    console::ToneQueue queue(platform);
    for (const Tone& tone : asked) queue.play(tone.hertz, tone.ticks, [] {});
  }
  if (GetParam().closeFirst) {
    sink->close();
    sink->close();
  }
  sink.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio left running";

  const std::vector<std::int16_t> samples = readSamples(path);
  std::remove(path.c_str());
  // Whatever the driver wrote before and after the run is silence.
  hearing::expectRun(hearing::hearRun(samples, ToneRenderer::kDefaultRate), asked, ToneRenderer::kDefaultRate);
}

INSTANTIATE_TEST_SUITE_P(Modes, DiskDriverTest,
                         ::testing::Values(DiskCase{"OnClosed", SoundMode::On, true},
                                           DiskCase{"AutoDropped", SoundMode::Auto, false}),
                         [](const ::testing::TestParamInfo<DiskCase>& disk) { return disk.param.name; });

TEST(ToneSinkTest, WithoutADriverOnFailsAndAutoFallsSilent) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");

  try {
    openToneSink(SoundMode::On);
    ADD_FAILURE() << "--sound on opened a sink without a driver";
  } catch (const console::CannotStart& refusal) {
    const std::string reason = refusal.what();
    EXPECT_NE(reason, "");
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  }

  std::unique_ptr<ToneSink> sink = openToneSink(SoundMode::Auto);
  ASSERT_NE(sink, nullptr);
  sink->start(300, 2);
  sink->close();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Off must not even start SDL audio: with the disk driver at hand any device
// opened would leave its file behind.
TEST(ToneSinkTest, OffNeverStartsAudio) {
  const std::string path = tempPath("kelvora_off_");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", path);

  std::unique_ptr<ToneSink> sink = openToneSink(SoundMode::Off);
  ASSERT_NE(sink, nullptr);
  sink->start(600, 1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  sink->close();
  EXPECT_FALSE(fileExists(path));
}

}  // namespace
}  // namespace kelvora::audio
