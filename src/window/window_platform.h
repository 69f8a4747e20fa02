// The window front end: Kelvora in a window of its own, dot for dot. The
// window itself (SDL, the font, the drawing) is in kelvora-sdl.so; this side
// keeps the time and the waits on the real clock, with the same signal
// flags and the same hold while a record is written as the terminal, so a
// run ends the same way in either: the window closed is the terminal gone
// (status 1), Ctrl-C in the window is SIGINT, a signal n gives 128 + n.
#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "audio/sound_mode.h"
#include "audio/tone_sink.h"
#include "console/platform.h"
#include "realtime/signal_flags.h"
#include "window/window_device.h"

namespace kelvora::window {

struct WindowOptions {
  WindowSettings settings;
  audio::SoundMode sound = audio::SoundMode::Auto;
  std::optional<console::Date> date;
};

// Set to 1 in the environment, this lets the window use SDL's offscreen or
// dummy video driver (for tests: SDL_VIDEODRIVER=offscreen).
inline constexpr const char* kAllowOffscreenVariable = "KELVORA_ALLOW_OFFSCREEN_VIDEO";

class WindowPlatform final : public console::Platform {
 public:
  // Opens the window; the sound follows the first screen shown. Throws
  // console::CannotStart: no display (a setting), no module, font or window
  // (a device); present throws it too when the sound device asked for does
  // not open.
  explicit WindowPlatform(const WindowOptions& options);
  // Over a device at hand (tests), with the sound given.
  WindowPlatform(std::unique_ptr<WindowDevice> device, std::unique_ptr<audio::ToneSink> sink,
                 std::optional<console::Date> date);
  ~WindowPlatform() override;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  void present(const console::Screen& model) override;
  // Throws InputEnded once the window has been closed, Interrupted on a
  // signal (or Ctrl-C) unless signals are held.
  console::Key readKey(int timeoutMs) override;
  void startTone(int hertz, int ticks) override;
  console::Nanos now() override;
  // A window closed meanwhile ends the sleep, except while signals are held
  // (a record being written): then the record is finished first.
  void sleepUntil(console::Nanos time) override;
  console::Date today() override;
  void holdSignals(bool hold) override;
  // After the farewell the window stays a moment, then closes.
  void runEnded(const console::Screen& last, bool cameToItsEnd) override;

 private:
  void show(const console::Screen& model);
  // Takes the events that wait; throws Interrupted on a signal (not held).
  void takeEvents();
  // Waits for an event, a signal, the deadline or what the window has due.
  void waitUntil(console::Nanos deadline);

  realtime::SignalFlags signals_;
  std::unique_ptr<WindowDevice> device_;
  audio::SoundMode sound_ = audio::SoundMode::Off;
  std::unique_ptr<audio::ToneSink> sink_;
  std::optional<console::Date> date_;
  std::deque<console::Key> keys_;
  const console::Screen* lastModel_ = nullptr;
  bool closed_ = false;
  bool held_ = false;
};

}  // namespace kelvora::window
