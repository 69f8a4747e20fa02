// The headless machine: keys from a file descriptor, a virtual clock, tones
// written as lines of "<frequency> <ticks>", and at the end the text screen
// written to a file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "console/platform.h"
#include "console/key_decoder.h"

namespace kelvora::headless {

class HeadlessPlatform : public console::Platform {
 public:
  // Empty paths: no tones file, no screen file. Throws CannotStart when the
  // tones file cannot be written (a missing folder, not a regular file).
  HeadlessPlatform(int inputFd, std::optional<console::Date> date, const std::string& tonesPath,
                   std::string screenPath = {});
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // Nothing is shown while the run goes: the screen is read once, at the end.
  void present(const console::Screen&) override {}
  // Throws InputEnded once the input has ended and no key is left.
  console::Key readKey(int timeoutMs) override;
  void startTone(int hertz, int ticks) override;
  console::Nanos now() override { return clock_; }
  void sleepUntil(console::Nanos time) override;
  console::Date today() override;
  // Writes the screen file and completes the tones file, however the run
  // ended; a file that could not be written is one line on stderr.
  void runEnded(const console::Screen& last, bool cameToItsEnd) override;
  bool outputFailed() const override { return outputFailed_; }

 private:
  console::Key readMore(int timeoutMs);
  bool inputReady() const;
  // The tones so far to the file; a failure is kept for the end of the run.
  void flushTones();
  void closeTones();

  int inputFd_;
  bool inputEnded_ = false;
  console::KeyDecoder decoder_;
  std::optional<console::Date> date_;
  std::string screenPath_;
  std::string tonesPath_;
  std::FILE* tones_ = nullptr;
  int tonesError_ = 0;  // the first failed write of the tones, 0 for none
  bool outputFailed_ = false;
  console::Nanos clock_{0};
};

}  // namespace kelvora::headless
