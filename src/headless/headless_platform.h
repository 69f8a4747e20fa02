// The headless machine: keys from a file descriptor, a virtual clock, tones
// written as lines of "<frequency> <ticks>", and at the end the text screen
// written to a file. INT, TERM, HUP and QUIT end the run with 128 + n at its
// next look for a key, as in the terminal, unless the run was started with
// them ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/platform.h"
#include "console/key_decoder.h"
#include "files/whole_file.h"
#include "realtime/signal_flags.h"

namespace kelvora::headless {

class HeadlessPlatform : public console::Platform {
 public:
  // Empty paths: no tones file, no screen file. Throws CannotStart when the
  // tones file cannot be opened (a missing folder, a folder).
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
  void holdSignals(bool hold) override { realtime::holdSignals(hold); }

 private:
  console::Key readMore(int timeoutMs);
  bool waitForInput() const;
  bool inputReady() const;
  // The tones so far to the file; a failure is kept for the end of the run.
  void flushTones();
  void closeTones();

  realtime::SignalFlags signals_{/*keepIgnored=*/true};
  int inputFd_;
  bool inputEnded_ = false;
  console::KeyDecoder decoder_;
  std::optional<console::Date> date_;
  std::string screenPath_;
  // The tones go out before each wait for input; a failed write is told
  // once, when the file is completed.
  std::unique_ptr<files::FileForUser> tones_;
  std::string tonesWaiting_;
  bool outputFailed_ = false;
  console::Nanos clock_{0};
};

}  // namespace kelvora::headless
