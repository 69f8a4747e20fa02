#include "window/window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "console/text_width.h"
#include "picture/png_file.h"
#include "picture/screenshot.h"
#include "render/renderer.h"
#include "window/quiet_stderr.h"

namespace kelvora::window {
namespace {

using console::Key;
using console::Screen;

constexpr int kMaxAutoScale = 3;
// Waits shorter than this are slept through exactly, without events, so a
// tone's end is kept to the microsecond.
constexpr auto kExactSleep = std::chrono::milliseconds(2);

console::Nanos steadyNow() {
  return std::chrono::duration_cast<console::Nanos>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// Whole milliseconds until the moment, rounded up so that a wait does not
// end just before it.
int msUntil(console::Nanos moment) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(moment - steadyNow());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

std::string sdlError() {
  const char* text = SDL_GetError();
  return text != nullptr && *text != '\0' ? text : "no reason given";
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

int autoScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int fits = std::min(usable.w / Screen::kWidth, usable.h / Screen::kHeight);
  return std::clamp(fits, 1, kMaxAutoScale);
}

}  // namespace

WindowPlatform::WindowPlatform(const WindowSettings& settings, const render::Font& font)
    : font_(font),
      date_(settings.date),
      colours_(settings.colours),
      palette_(render::paletteFor(settings.colours)),
      argb_(static_cast<size_t>(Screen::kWidth * Screen::kHeight)) {
  // Interrupts stay with the process; SDL would turn them into quit events.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  int started = 0;
  {
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) throw NoDisplay(sdlError());
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driverName = driver != nullptr ? driver : "";
  if (!settings.allowOffscreen && (driverName == "offscreen" || driverName == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw NoDisplay("SDL found only its " + driverName + " video driver");
  }
  const int scale = settings.scale > 0 ? settings.scale : autoScale();
  window_ = SDL_CreateWindow("Kelvora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             Screen::kWidth * scale, Screen::kHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr && window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  // Nearest neighbour: every dot becomes a square of whole pixels.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 Screen::kWidth, Screen::kHeight);
  }
  if (texture_ == nullptr) {
    const std::string reason = sdlError();
    release();
    throw std::runtime_error("cannot open the window: " + reason);
  }
  SDL_SetWindowMinimumSize(window_, Screen::kWidth, Screen::kHeight);
  SDL_StartTextInput();
  upload();
  draw();
}

WindowPlatform::~WindowPlatform() { release(); }

void WindowPlatform::release() {
  if (released_) return;
  released_ = true;
  SDL_StopTextInput();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The model is kept as it was given, so that a change of the blink phase
// draws the same screen again and never one the console has not shown yet.
void WindowPlatform::present(const Screen& model) {
  if (haveModel_ && model.version() == modelVersion_) return;
  model_ = model;
  haveModel_ = true;
  modelVersion_ = model.version();
  animates_ = render::dependsOnBlink(model_);
  phase_ = render::blinkPhaseAt(now());
  upload();
  draw();
}

void WindowPlatform::followBlink() {
  if (!animates_) return;
  const render::BlinkPhase phase = render::blinkPhaseAt(now());
  if (phase == phase_) return;
  phase_ = phase;
  upload();
  draw();
}

void WindowPlatform::upload() {
  render::renderInto(frame_, model_, font_, {phase_, /*cursor=*/true});
  for (size_t i = 0; i < frame_.dots.size(); ++i) {
    const render::Rgb& c = palette_[frame_.dots[i] & 15];
    argb_[i] = 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 |
               static_cast<std::uint32_t>(c.g) << 8 | c.b;
  }
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), Screen::kWidth * 4);
}

// The frame at the largest whole scale that fits, centred on black; not yet
// presented.
void WindowPlatform::compose() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const int scale = std::max(1, std::min(width / Screen::kWidth, height / Screen::kHeight));
  const SDL_Rect target{(width - Screen::kWidth * scale) / 2, (height - Screen::kHeight * scale) / 2,
                        Screen::kWidth * scale, Screen::kHeight * scale};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void WindowPlatform::draw() {
  compose();
  SDL_RenderPresent(renderer_);
}

std::vector<std::uint32_t> WindowPlatform::readPixels(int& width, int& height) {
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width * height));
  compose();
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
  SDL_RenderPresent(renderer_);
  return pixels;
}

void WindowPlatform::pump(int waitMs) {
  followBlink();
  int limit = waitMs;
  if (animates_) {
    const int untilBlink = msUntil(render::nextBlinkChange(now()));
    limit = waitMs < 0 ? untilBlink : std::min(waitMs, untilBlink);
  }
  SDL_Event event;
  int got = 0;
  if (limit == 0) {
    got = SDL_PollEvent(&event);
  } else if (limit < 0) {
    got = SDL_WaitEvent(&event);
  } else {
    got = SDL_WaitEventTimeout(&event, limit);
  }
  if (got != 0) {
    handle(event);
    while (SDL_PollEvent(&event) != 0) handle(event);
  }
  followBlink();
}

void WindowPlatform::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: throw console::InputEnded{};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw console::InputEnded{};
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        draw();
      }
      return;
    case SDL_TEXTINPUT:
      for (char32_t ch : console::decodeUtf8(event.text.text)) keys_.push_back(Key::character(ch));
      return;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = event.key.keysym.sym;
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        if (event.key.repeat == 0) toggleFullscreen();
      } else if (sym == SDLK_F12) {
        if (event.key.repeat == 0) savePicture();
      } else if (const std::optional<Key> key = editingKey(sym)) {
        keys_.push_back(*key);
      }
      return;
    }
    default: return;
  }
}

void WindowPlatform::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  draw();
}

// A picture that cannot be written leaves the race as it is: no message on
// the screen, no tone, only a line on stderr.
void WindowPlatform::savePicture() {
  const std::string name = picture::screenshotName();
  try {
    picture::saveScreenshot(name, model_, font_, colours_);
    std::fprintf(stderr, "kelvora: saved %s\n", name.c_str());
  } catch (const picture::PictureError& failure) {
    std::fprintf(stderr, "kelvora: %s\n", failure.what());
  }
}

Key WindowPlatform::readKey(int timeoutMs) {
  const console::Nanos deadline = now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    pump(0);
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (timeoutMs >= 0 && now() >= deadline) return Key::none();
    pump(timeoutMs < 0 ? -1 : std::max(msUntil(deadline), 1));
  }
}

console::Nanos WindowPlatform::now() { return steadyNow(); }

// Keys typed meanwhile wait; the window goes on blinking and redrawing.
void WindowPlatform::sleepUntil(console::Nanos time) {
  for (;;) {
    const console::Nanos left = time - now();
    if (left <= console::Nanos::zero()) return;
    if (left < kExactSleep) {
      const timespec pause{0, static_cast<long>(left.count())};
      ::nanosleep(&pause, nullptr);
      return;
    }
    pump(std::max(msUntil(time - kExactSleep), 1));
  }
}

console::Date WindowPlatform::today() {
  if (date_) return *date_;
  return console::localDate();
}

}  // namespace kelvora::window
