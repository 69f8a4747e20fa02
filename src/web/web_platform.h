// The console's platform in a web page: the screen dot for dot from the
// renderer on the page's canvas, keys from the page's key and text input
// events, tones through Web Audio, real time, and the log file kept in the
// browser's storage whenever it changed. Every present is painted at once
// and every wait is a turn of the browser's event loop, so keys typed or
// pasted ahead show each screen in turn as its tones play.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/platform.h"
#include "console/screen.h"
#include "render/blinking_frame.h"
#include "render/font.h"

namespace kelvora::web {

class WebPlatform final : public console::Platform {
 public:
  WebPlatform(const render::Font& font, std::optional<console::Date> date);

  void present(const console::Screen& model) override;
  // Throws Interrupted on Ctrl-C.
  console::Key readKey(int timeoutMs) override;
  void startTone(int hertz, int ticks) override;
  console::Nanos now() override;
  void sleepUntil(console::Nanos time) override;
  console::Date today() override;
  void holdSignals(bool hold) override { held_ = hold; }
  // Shows the last screen as it stays on the page: no cursor, nothing
  // blinking away.
  void runEnded(const console::Screen& last, bool cameToItsEnd) override;

 private:
  void showChangedRows(const console::Screen& model);
  void followBlink();
  // A wait of ms (negative: no limit) from real, cut at the blink's change.
  double untilBlink(console::Nanos real, double ms) const;
  // Gives the browser its turn for at most ms (negative: no limit), waking
  // for input, and at blink changes to show them.
  void waitForInput(double ms);
  void throwIfInterrupted();
  void keepLogIfChanged();

  const render::Font& font_;
  std::optional<console::Date> date_;
  // The model last shown, its blinking rows ready in the other phase.
  render::BlinkingFrame blink_;
  // The end of the last wait for a tone: a tone started right after it
  // follows the one before without a gap (see startTone).
  console::Nanos wokeFor_{0};
  bool held_ = false;
  // The versions of the rows whose text the page was given last.
  std::array<std::uint64_t, console::Screen::kRows> rowsShown_;
};

}  // namespace kelvora::web
