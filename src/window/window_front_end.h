// The window as the assembly sees it: one Platform that owns the font, the
// window and the tone sink, and gives them back on every way out. It lives in
// the SDL module; the program opens it through the module's factory.
#pragma once

#include <memory>
#include <optional>

#include "audio/sound_mode.h"
#include "audio/tone_sink.h"
#include "console/platform.h"
#include "render/font.h"
#include "window/window_platform.h"

namespace kelvora::window {

struct WindowOptions {
  WindowSettings settings;
  audio::SoundMode sound = audio::SoundMode::Auto;
};

// Set to 1 in the environment, this lets the window use SDL's offscreen or
// dummy video driver (for tests: SDL_VIDEODRIVER=offscreen).
inline constexpr const char* kAllowOffscreenVariable = "KELVORA_ALLOW_OFFSCREEN_VIDEO";

class WindowFrontEnd final : public console::Platform {
 public:
  // Takes the tone sink the program opened. Throws console::CannotStart: no
  // display (a setting), no font or no window (a device).
  WindowFrontEnd(const WindowOptions& options, std::unique_ptr<audio::ToneSink> sink);
  ~WindowFrontEnd() override;
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  void present(const console::Screen& screen) override { window_->present(screen); }
  console::Key readKey(int timeoutMs) override { return window_->readKey(timeoutMs); }
  void startTone(int hertz, int ticks) override { window_->startTone(hertz, ticks); }
  console::Nanos now() override { return window_->now(); }
  void sleepUntil(console::Nanos time) override { window_->sleepUntil(time); }
  console::Date today() override { return window_->today(); }
  // After the farewell the window stays a moment, then closes.
  void runEnded(const console::Screen& last, bool cameToItsEnd) override;

 private:
  std::unique_ptr<render::Font> font_;
  std::unique_ptr<WindowPlatform> window_;
  std::unique_ptr<audio::ToneSink> sink_;
};

}  // namespace kelvora::window
