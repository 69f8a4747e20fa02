// The headless machine: keys from a file descriptor, a virtual clock, tones
// written as lines of "<frequency> <ticks>".
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "console/platform.h"
#include "headless/key_decoder.h"

namespace kelvora::headless {

class HeadlessPlatform : public console::Platform {
 public:
  HeadlessPlatform(int inputFd, std::optional<console::Date> date, const std::string& tonesPath);
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  void present(const console::Screen&) override {}
  // Throws InputEnded once the input has ended and no key is left.
  std::optional<console::Key> readKey(int timeoutMs) override;
  void startTone(int hertz, int ticks) override;
  console::Nanos now() override { return clock_; }
  void sleepUntil(console::Nanos time) override;
  console::Date today() override;

 private:
  bool inputReady() const;

  int inputFd_;
  bool inputEnded_ = false;
  KeyDecoder decoder_;
  std::optional<console::Date> date_;
  std::FILE* tones_ = nullptr;
  console::Nanos clock_{0};
};

}  // namespace kelvora::headless
