// The terminal front end: Kelvora in the current terminal. The platform
// joins the rooms of one job each: the session (the terminal taken and given
// back), the painter (the one writer of what it shows), the input (keys and
// the terminal's events), the real clock, and the tone sink.
#pragma once

#include <memory>
#include <optional>

#include "audio/sound_mode.h"
#include "audio/tone_sink.h"
#include "console/platform.h"
#include "terminal/painter.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_session.h"

namespace kelvora::terminal {

struct TerminalOptions {
  audio::SoundMode sound = audio::SoundMode::Auto;
  std::optional<console::Date> date;
};

class TerminalPlatform final : public console::Platform {
 public:
  // Takes the terminal over. Throws console::CannotStart without a terminal
  // it can drive or without the sound device asked for.
  explicit TerminalPlatform(const TerminalOptions& options);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  void present(const console::Screen& model) override;
  // Throws InputEnded when the terminal hung up, Interrupted on a signal.
  console::Key readKey(int timeoutMs) override;
  void startTone(int hertz, int ticks) override { sink_->start(hertz, ticks); }
  console::Nanos now() override;
  void sleepUntil(console::Nanos time) override;
  console::Date today() override;
  void holdSignals(bool hold) override;
  // Gives the terminal back. After a run that came to its end, its last
  // screen is shown again in the terminal's own screen, cleared first, each
  // row in its place, and the shell's prompt comes back below it (the
  // alternate screen vanished with it).
  void runEnded(const console::Screen& last, bool cameToItsEnd) override;

 private:
  class SinkCloser {
   public:
    explicit SinkCloser(audio::ToneSink& sink) : sink_(sink) {}
    ~SinkCloser() { sink_.close(); }
    SinkCloser(const SinkCloser&) = delete;
    SinkCloser& operator=(const SinkCloser&) = delete;

   private:
    audio::ToneSink& sink_;
  };

  bool fits() const;
  // Shows the too-small message and drops keys until the terminal fits.
  void waitUntilItFits();
  // Handles a terminal event; true when it was one.
  bool handled(const TerminalInput::Event& event);
  void repaint();

  std::optional<console::Date> date_;
  StderrAside stderrAside_;
  std::unique_ptr<audio::ToneSink> sink_;
  SinkCloser sinkCloser_;
  TerminalSession session_;
  Painter painter_;
  TerminalInput input_;
  TerminalSize size_;
  const console::Screen* lastModel_ = nullptr;
};

}  // namespace kelvora::terminal
