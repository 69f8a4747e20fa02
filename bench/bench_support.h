// What the benchmarks share: an in-memory machine fed with keys, a folder of
// their own for the log, and an 18-runner race as a user types it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "console/key_decoder.h"
#include "race_script.h"

namespace kelvora::bench {

// Keys decoded from bytes given in advance, a virtual clock, tones dropped;
// console::InputEnded once the keys are used up, as the headless mode does.
class MemoryPlatform : public console::Platform {
 public:
  explicit MemoryPlatform(std::string_view keys) { decoder_.feed(keys); }

  void present(const console::Screen&) override {}
  console::Key readKey(int /*timeoutMs*/) override {
    if (const console::Key key = decoder_.next(true)) return key;
    throw console::InputEnded{};
  }
  void startTone(int /*hertz*/, int /*ticks*/) override {}
  console::Nanos now() override { return clock_; }
  void sleepUntil(console::Nanos time) override {
    if (time > clock_) clock_ = time;
  }
  console::Date today() override { return {1996, 3, 10}; }

 private:
  console::KeyDecoder decoder_;
  console::Nanos clock_{0};
};

// A fresh temporary folder made the current one (the log is written there),
// removed with everything in it at the end.
class TempWorkFolder {
 public:
  TempWorkFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~TempWorkFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempWorkFolder(const TempWorkFolder&) = delete;
  TempWorkFolder& operator=(const TempWorkFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Eighteen runners with varied classes and figures, some rested.
inline test::RaceScript eighteenRunnerRace() {
  test::RaceScript race;
  race.raceNumber = "11";
  race.raceClass = '3';
  for (int i = 0; i < 18; ++i) {
    auto past = [i](int k) -> test::PastInput {
      if ((i + k) % 5 == 4) return test::rest();
      const int field = 10 + (i + k) % 9;
      return test::run(static_cast<char>('1' + (i * 3 + k) % 5), std::to_string(field),
                          std::to_string(1 + (i * 7 + k) % field), std::to_string(1 + (i * 5 + 2 * k) % field));
    };
    race.horses.push_back({past(0), past(1), past(2)});
  }
  race.favourites = {"4", "9", "13"};
  return race;
}

// The keys of a whole run: the title, `races` predicted 18-runner races
// (another race after all but the last), the farewell.
inline std::string eighteenRunnerRun(int races) {
  const std::string race = test::raceKeys(eighteenRunnerRace()) + "y";
  std::string keys = " ";
  for (int i = 0; i < races; ++i) keys += race + (i + 1 < races ? "y" : "n");
  return keys;
}

}  // namespace kelvora::bench
