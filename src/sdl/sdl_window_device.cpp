#include "sdl/sdl_window_device.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>

#include "console/text_width.h"
#include "picture/png_file.h"
#include "picture/screenshot.h"
#include "render/renderer.h"
#include "sdl/quiet_stderr.h"
#include "sdlmodule/sdl_module.h"
#include "sdl/window_icon.h"
#include "sdl/window_scale.h"

namespace kelvora::sdl {
namespace {

using console::Key;
using console::Nanos;
using console::Screen;
using window::WindowEvent;

// A picture's name stays in the window's title this long.
constexpr auto kTitleNotice = std::chrono::seconds(2);
constexpr const char* kTitle = "Kelvora";

std::string sdlError() {
  const char* text = SDL_GetError();
  return text != nullptr && *text != '\0' ? text : "no reason given";
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The display SDL will try first: X11's, else Wayland's.
std::string displayName() {
  const std::string x11 = environment("DISPLAY");
  return x11.empty() ? environment("WAYLAND_DISPLAY") : x11;
}

NoDisplay cannotOpen(const std::string& display, const std::string& why) {
  return NoDisplay("cannot open the display \"" + display + "\"" + (why.empty() ? "" : " (" + why + ")") +
                   "; run without --window to use the terminal");
}

std::optional<Key> editingKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::of(Key::Kind::Return);
    case SDLK_BACKSPACE: return Key::of(Key::Kind::Backspace);
    case SDLK_DELETE: return Key::of(Key::Kind::Delete);
    case SDLK_LEFT: return Key::of(Key::Kind::Left);
    case SDLK_RIGHT: return Key::of(Key::Kind::Right);
    case SDLK_UP: return Key::of(Key::Kind::Up);
    case SDLK_DOWN: return Key::of(Key::Kind::Down);
    case SDLK_ESCAPE: return Key::of(Key::Kind::Escape);
    default: return std::nullopt;  // characters come as text input
  }
}

WindowEvent keyEvent(Key key) { return {WindowEvent::Kind::Key, key, 0}; }

void setIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kIconPixels), kIconSize,
                                                         kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The socket of the X display, which is readable when events wait. Other
// displays give none.
int connectionFd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

Size usableArea(SDL_Window* window) {
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) {
    return {Screen::kWidth, Screen::kHeight};
  }
  return {area.w, area.h};
}

}  // namespace

// Interrupts stay with the program, which has its own flags for them; no
// OpenGL (SDL would otherwise probe it to back the window's surface, and
// load a software GL with its worker threads); the screen saver and a
// desktop compositor are left alone, as any other window leaves them (SDL
// would turn both off, as for a game).
SdlWindowDevice::Video::Video(bool allowOffscreen) {
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  const std::string display = displayName();
  if (display.empty() && !allowOffscreen) {
    throw NoDisplay("no display (DISPLAY is not set); run without --window to use the terminal");
  }
  int started = 0;
  {
    const QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) throw cannotOpen(display, sdlError());
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  if (!allowOffscreen && (name == "offscreen" || name == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw cannotOpen(display, "");
  }
}

SdlWindowDevice::Video::~Video() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

SdlWindowDevice::SdlWindowDevice(const window::WindowSettings& settings)
    : settings_(settings),
      fontRead_(std::async(std::launch::async, [] { return render::Font(); })),
      video_(settings.allowOffscreen),
      palette_(render::paletteFor(settings.colours)),
      font_(fontRead_.get()) {}

SdlWindowDevice::~SdlWindowDevice() {
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
}

bool SdlWindowDevice::open(char* error, std::size_t errorSize) noexcept {
  try {
    openWindow();
    return true;
  } catch (const std::exception& failure) {
    sdlmodule::copyReason(failure.what(), error, errorSize);
  }
  return false;
}

// The window is mapped first at the size the usable area allows without a
// frame; once the window manager has framed it, the frame's size is known
// and the scale is chosen again with it.
void SdlWindowDevice::openWindow() {
  const int given = settings_.scale;
  int scale = given;
  if (scale == 0) {
    SDL_Rect area{};
    const bool known = SDL_GetDisplayUsableBounds(0, &area) == 0;
    scale = known ? defaultScale({area.w, area.h}, {}, 1.0f) : 1;
  }
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Screen::kWidth * scale,
                             Screen::kHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) throw std::runtime_error("cannot open the window: " + sdlError());
  SDL_SetWindowMinimumSize(window_, Screen::kWidth, Screen::kHeight);
  setIcon(window_);
  SDL_ShowWindow(window_);
  visible_ = true;
  if (given == 0) fitTheDesktop();
  eventFd_ = connectionFd(window_);
  SDL_StartTextInput();
}

void SdlWindowDevice::fitTheDesktop() {
  Size points;
  Size pixels;
  SDL_GetWindowSize(window_, &points.width, &points.height);
  SDL_GetWindowSizeInPixels(window_, &pixels.width, &pixels.height);
  const float ratio = points.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width) : 1.0f;
  SDL_PumpEvents();
  Borders frame;
  if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = {};
  const Size usable = usableArea(window_);
  const Size wanted = windowSizeFor(defaultScale(usable, frame, ratio), ratio);
  if (wanted == points) return;
  SDL_SetWindowSize(window_, wanted.width, wanted.height);
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(display, &area) != 0) return;
  // The client area's place, so that the frame is centred too.
  const int x = area.x + (area.w - wanted.width - frame.left - frame.right) / 2 + frame.left;
  const int y = area.y + (area.h - wanted.height - frame.top - frame.bottom) / 2 + frame.top;
  SDL_SetWindowPosition(window_, std::max(x, area.x + frame.left), std::max(y, area.y + frame.top));
}

// The model is the console's own screen, which lives as long as the run.
// The blink draws the rows that blink in the other phase, made with the
// frame, and so never a screen the console has not shown yet.
void SdlWindowDevice::present(const Screen& model, Nanos now) noexcept {
  if (window_ == nullptr || closed_) return;
  try {
    if (model_ == &model && model.version() == modelVersion_) {
      followBlink(now);
      return;
    }
    model_ = &model;
    modelVersion_ = model.version();
    blink_.shown(model, now);
    draw(false, render::kAllTextRows);
  } catch (const std::bad_alloc&) {
    lostMemory();
  }
}

// Without the memory to draw (or to keep an event), the window shows what
// it showed; the whole frame is made and drawn again at the next chance.
void SdlWindowDevice::lostMemory() noexcept {
  blink_.makeAgain();
  drawAll_ = true;
}

void SdlWindowDevice::followBlink(Nanos now) {
  if (visible_ && blink_.follow(now)) draw(false, blink_.blinking());
}

WindowEvent SdlWindowDevice::nextEvent(Nanos now) noexcept {
  if (window_ == nullptr) return {};
  try {
    followBlink(now);
    if (now >= titleUntil_) {
      titleUntil_ = Nanos::max();
      SDL_SetWindowTitle(window_, kTitle);
    }
    // Looking for an event reads what the display sent: none is returned
    // until all it sent is dealt with, drawing included.
    SDL_Event event;
    while (pending_.empty() && SDL_PollEvent(&event) != 0) handle(event, now);
  } catch (const std::bad_alloc&) {
    lostMemory();
  }
  if (pending_.empty()) return {};
  const WindowEvent next = pending_.front();
  pending_.pop_front();
  return next;
}

Nanos SdlWindowDevice::dueAt() const noexcept {
  const Nanos blink = visible_ && !closed_ ? blink_.nextChange() : Nanos::max();
  return std::min(blink, titleUntil_);
}

void SdlWindowDevice::handle(const SDL_Event& event, Nanos now) {
  if (closed_) return;
  switch (event.type) {
    case SDL_QUIT: closed(); return;
    case SDL_WINDOWEVENT: handleWindowEvent(event, now); return;
    case SDL_TEXTINPUT:
      for (char32_t ch : console::decodeUtf8(event.text.text)) pending_.push_back(keyEvent(Key::character(ch)));
      return;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = event.key.keysym.sym;
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
      const bool first = event.key.repeat == 0;
      if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        if (first) toggleFullscreen();
      } else if (sym == SDLK_F12) {
        if (first) savePicture(now);
      } else if (ctrl && sym == SDLK_c) {
        pending_.push_back({WindowEvent::Kind::Signal, Key::none(), SIGINT});
      } else if (ctrl && sym == SDLK_BACKSLASH) {
        pending_.push_back({WindowEvent::Kind::Signal, Key::none(), SIGQUIT});
      } else if (const std::optional<Key> key = editingKey(sym)) {
        pending_.push_back(keyEvent(*key));
      }
      return;
    }
    default: return;
  }
}

void SdlWindowDevice::handleWindowEvent(const SDL_Event& event, Nanos now) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: closed(); return;
    case SDL_WINDOWEVENT_EXPOSED:
      seenAgain(now);
      draw(true, render::kAllTextRows);
      return;
    case SDL_WINDOWEVENT_SIZE_CHANGED: draw(true, render::kAllTextRows); return;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (!visible_) {
        seenAgain(now);
        draw(true, render::kAllTextRows);
      }
      return;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED: visible_ = false; return;
    default: return;
  }
}

// Visible again after a time unseen: the blink goes on from now.
void SdlWindowDevice::seenAgain(Nanos now) {
  if (visible_) return;
  visible_ = true;
  blink_.resume(now);
}

// Closed, the window goes at once; the run ends at its next wait.
void SdlWindowDevice::closed() {
  closed_ = true;
  visible_ = false;
  SDL_HideWindow(window_);
  pending_.push_back({WindowEvent::Kind::Closed, Key::none(), 0});
}

void SdlWindowDevice::draw(bool whole, render::TextRows rows) {
  if (!visible_ || closed_ || model_ == nullptr) return;
  whole = whole || drawAll_;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  if (surface != surface_) {
    const bool direct = surface->format->BytesPerPixel == 4;
    staging_.assign(direct ? 0 : static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h), 0);
    for (size_t code = 0; code < colours_.size(); ++code) {
      const render::Rgb c = palette_[code];
      colours_[code] = direct ? SDL_MapRGB(surface->format, c.r, c.g, c.b)
                              : 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
    surface_ = surface;
    whole = true;
  }
  if (!blink_.made()) {
    blink_.make(*model_, font_);
    rows = render::kAllTextRows;
  }
  const render::Frame& frame = blink_.frame();
  const Placement at = placeFrame({surface->w, surface->h});
  const std::vector<DotRows> runs =
      whole ? std::vector<DotRows>{{0, render::Frame::kHeight}} : changedRows(shown_, frame, rows);
  if (runs.empty()) return;

  const bool direct = staging_.empty();
  // Nothing is allocated while the surface is locked.
  std::vector<SDL_Rect> rects;
  rects.reserve(runs.size());
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const Pixels pixels{direct ? static_cast<std::uint32_t*>(surface->pixels) : staging_.data(),
                      direct ? surface->pitch : surface->w * 4, {surface->w, surface->h}};
  if (whole) clearMargins(pixels, at);
  for (const DotRows& run : runs) {
    drawRows(frame, run, at, colours_, pixels);
    const size_t from = static_cast<size_t>(run.begin) * render::Frame::kWidth;
    const size_t to = static_cast<size_t>(run.end) * render::Frame::kWidth;
    std::copy(frame.dots.begin() + static_cast<std::ptrdiff_t>(from),
              frame.dots.begin() + static_cast<std::ptrdiff_t>(to),
              shown_.dots.begin() + static_cast<std::ptrdiff_t>(from));
    SDL_Rect rect{at.x, at.y + run.begin * at.scale, render::Frame::kWidth * at.scale,
                  (run.end - run.begin) * at.scale};
    if (whole) rect = {0, 0, surface->w, surface->h};
    SDL_IntersectRect(&rect, &surface->clip_rect, &rect);
    if (!direct) {
      const auto* source = reinterpret_cast<const std::uint8_t*>(pixels.data) +
                           static_cast<std::ptrdiff_t>(rect.y) * pixels.pitch + rect.x * 4;
      auto* target = static_cast<std::uint8_t*>(surface->pixels) +
                     static_cast<std::ptrdiff_t>(rect.y) * surface->pitch + rect.x * surface->format->BytesPerPixel;
      SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_ARGB8888, source, pixels.pitch, surface->format->format,
                        target, surface->pitch);
    }
    rects.push_back(rect);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  drawAll_ = false;
}

// Black around the frame, where a window larger than the frame shows it.
void SdlWindowDevice::clearMargins(const Pixels& pixels, const Placement& at) const {
  const int right = std::min(pixels.size.width, at.x + render::Frame::kWidth * at.scale);
  const int bottom = std::min(pixels.size.height, at.y + render::Frame::kHeight * at.scale);
  for (int y = 0; y < pixels.size.height; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels.data) +
                                                  static_cast<std::ptrdiff_t>(y) * pixels.pitch);
    if (y < at.y || y >= bottom) {
      std::fill_n(line, pixels.size.width, colours_[0]);
    } else {
      std::fill_n(line, at.x, colours_[0]);
      std::fill(line + right, line + pixels.size.width, colours_[0]);
    }
  }
}

std::vector<std::uint32_t> SdlWindowDevice::shownPixels(int& width, int& height) const {
  width = surface_ != nullptr ? surface_->w : 0;
  height = surface_ != nullptr ? surface_->h : 0;
  std::vector<std::uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (!argb.empty()) {
    SDL_ConvertPixels(width, height, surface_->format->format, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4);
  }
  return argb;
}

void SdlWindowDevice::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  draw(true, render::kAllTextRows);
}

// A picture that cannot be written leaves the race as it is: a line on
// stderr and the window's title say so, nothing else.
void SdlWindowDevice::savePicture(Nanos now) {
  if (model_ == nullptr) return;
  std::string notice;
  try {
    const std::string name = picture::saveNewScreenshot(*model_, font_, settings_.colours, std::time(nullptr));
    std::fprintf(stderr, "kelvora: saved %s\n", name.c_str());
    notice = std::string(kTitle) + " - saved " + name;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "kelvora: %s\n", failure.what());
    notice = std::string(kTitle) + " - the picture was not saved";
  }
  SDL_SetWindowTitle(window_, notice.c_str());
  titleUntil_ = now + kTitleNotice;
}

}  // namespace kelvora::sdl
