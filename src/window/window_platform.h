// The console's platform in an SDL2 window: the screen dot for dot from the
// renderer, scaled by a whole number; keys from SDL's text input and key
// events; tones through the audio sink; real time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "audio/tone_sink.h"
#include "console/platform.h"
#include "render/font.h"
#include "render/frame.h"
#include "render/palette.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace kelvora::window {

struct WindowSettings {
  int scale = 0;  // 0: the largest whole scale that fits the display, at most 3
  render::ColourMode colours = render::ColourMode::Eight;
  std::optional<console::Date> date;
  // SDL picks its offscreen driver by itself when there is no display, and
  // the window would then be invisible: those drivers are refused unless a
  // test asks for them.
  bool allowOffscreen = false;
};

// No display to open a window on.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class WindowPlatform final : public console::Platform {
 public:
  // Opens the window; throws NoDisplay, or std::runtime_error when SDL
  // cannot make the window.
  WindowPlatform(const WindowSettings& settings, const render::Font& font);
  ~WindowPlatform() override;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  void present(const console::Screen& model) override;
  // Throws InputEnded once the window has been closed.
  console::Key readKey(int timeoutMs) override;
  // Tones go to the sink once one is attached; silent before.
  void attachSink(audio::ToneSink& sink) { sink_ = &sink; }
  void startTone(int hertz, int ticks) override {
    if (sink_ != nullptr) sink_->start(hertz, ticks);
  }
  console::Nanos now() override;
  void sleepUntil(console::Nanos time) override;
  console::Date today() override;

  // What the window shows, read back from its renderer (ARGB8888, one value
  // per pixel of the window), and the phase its frame was drawn in.
  std::vector<std::uint32_t> readPixels(int& width, int& height);
  render::BlinkPhase shownPhase() const { return phase_; }

 private:
  // Handles the events that arrive within waitMs (negative: until one does).
  void pump(int waitMs);
  void handle(const SDL_Event& event);
  void followBlink();
  void upload();
  void compose();
  void draw();
  void savePicture();
  void toggleFullscreen();
  // Closes the window and lets SDL's video go; safe to call again.
  void release();

  const render::Font& font_;
  audio::ToneSink* sink_ = nullptr;
  std::optional<console::Date> date_;
  render::ColourMode colours_;
  render::Palette palette_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool fullscreen_ = false;
  bool released_ = false;

  console::Screen model_;
  bool haveModel_ = false;
  std::uint64_t modelVersion_ = 0;
  bool animates_ = false;  // the frame changes with the blink phase
  render::BlinkPhase phase_ = render::BlinkPhase::Shown;
  render::Frame frame_;
  std::vector<std::uint32_t> argb_;
  std::deque<console::Key> keys_;
};

}  // namespace kelvora::window
