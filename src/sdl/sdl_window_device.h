// The window through SDL2 without OpenGL: the renderer's frame scaled by a
// whole number into the window's own surface, only the dot rows that
// changed sent to the display, nothing drawn while the window cannot be
// seen. Keys from SDL's text input and key events. Built into kelvora-sdl.so.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/blinking_frame.h"
#include "render/font.h"
#include "render/frame.h"
#include "render/palette.h"
#include "render/renderer.h"
#include "sdl/frame_pixels.h"
#include "window/window_device.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace kelvora::sdl {

// No display to open a window on; what() names it and says what to do.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SdlWindowDevice final : public window::WindowDevice {
 public:
  // Starts SDL's video on the display and reads the font. Throws NoDisplay,
  // or render::FontMissing.
  explicit SdlWindowDevice(const window::WindowSettings& settings);
  ~SdlWindowDevice() override;
  SdlWindowDevice(const SdlWindowDevice&) = delete;
  SdlWindowDevice& operator=(const SdlWindowDevice&) = delete;

  bool open(char* error, std::size_t errorSize) noexcept override;
  void present(const console::Screen& model, console::Nanos now) noexcept override;
  window::WindowEvent nextEvent(console::Nanos now) noexcept override;
  console::Nanos dueAt() const noexcept override;
  int eventFd() const noexcept override { return eventFd_; }

  // What the window shows (ARGB8888, one value per pixel of its surface).
  std::vector<std::uint32_t> shownPixels(int& width, int& height) const;

 private:
  // SDL's video for as long as the device lives.
  struct Video {
    explicit Video(bool allowOffscreen);
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
  };

  void openWindow();
  // The default scale once the window manager's frame is known.
  void fitTheDesktop();
  // The program's events go to pending_.
  void handle(const SDL_Event& event, console::Nanos now);
  void handleWindowEvent(const SDL_Event& event, console::Nanos now);
  void seenAgain(console::Nanos now);
  void followBlink(console::Nanos now);
  // The frame onto the window: of these text rows, the dot rows that differ
  // from what it shows; everything when whole (or when the surface is new).
  void draw(bool whole, render::TextRows rows);
  void clearMargins(const Pixels& pixels, const Placement& at) const;
  void savePicture(console::Nanos now);
  void toggleFullscreen();
  void closed();
  void lostMemory() noexcept;

  const window::WindowSettings settings_;
  // The font is read while SDL's video starts: each takes about as long.
  std::future<render::Font> fontRead_;
  Video video_;
  render::Palette palette_;
  render::Font font_;
  SDL_Window* window_ = nullptr;
  int eventFd_ = -1;
  bool visible_ = false;
  bool closed_ = false;
  bool fullscreen_ = false;

  const console::Screen* model_ = nullptr;  // the console's, as last shown
  std::uint64_t modelVersion_ = 0;

  console::Nanos titleUntil_ = console::Nanos::max();

  // The model in the phase (made when the window is seen), and what the
  // window's pixels hold.
  render::BlinkingFrame blink_;
  render::Frame shown_;
  bool drawAll_ = false;  // what the window shows is not known to be shown_
  SDL_Surface* surface_ = nullptr;
  PixelColours colours_{};
  // For a surface of another depth than 32 bits: the pixels drawn here in
  // ARGB8888 and converted into it.
  std::vector<std::uint32_t> staging_;
  std::deque<window::WindowEvent> pending_;
};

}  // namespace kelvora::sdl
