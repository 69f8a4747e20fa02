// The window run from start to end: the font, the window, the tone sink,
// the program, and everything given back on every way out.
#include "window/window_run.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "audio/tone_sink.h"
#include "render/font.h"
#include "window/quiet_stderr.h"

namespace kelvora::window {
namespace {

constexpr int kFailureStatus = 1;
constexpr int kClosedStatus = 1;  // as when the terminal goes away
constexpr int kNoDisplayStatus = 2;
// The farewell stays in the window this long before it closes; closing the
// window ends the wait.
constexpr auto kFarewellPause = std::chrono::milliseconds(1500);

class SinkCloser {
 public:
  explicit SinkCloser(audio::ToneSink& sink) : sink_(sink) {}
  ~SinkCloser() { sink_.close(); }
  SinkCloser(const SinkCloser&) = delete;
  SinkCloser& operator=(const SinkCloser&) = delete;

 private:
  audio::ToneSink& sink_;
};

std::unique_ptr<audio::ToneSink> openSinkQuietly(audio::SoundMode mode, std::string& error) {
  QuietStderr quiet;
  return audio::openToneSink(mode, error);
}

bool offscreenAllowed() {
  const char* value = std::getenv(kAllowOffscreenVariable);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

int runWindow(const WindowOptions& options, Program program) {
  std::unique_ptr<render::Font> font;
  try {
    font = std::make_unique<render::Font>();
  } catch (const render::FontMissing& missing) {
    std::fprintf(stderr, "kelvora: %s\n", missing.what());
    return kFailureStatus;
  }

  WindowSettings settings = options.settings;
  settings.allowOffscreen = settings.allowOffscreen || offscreenAllowed();
  std::unique_ptr<WindowPlatform> platform;
  try {
    platform = std::make_unique<WindowPlatform>(settings, *font);
  } catch (const NoDisplay& none) {
    std::fprintf(stderr,
                 "kelvora: no display for a window (%s); run without --window to use the "
                 "terminal\n",
                 none.what());
    SDL_Quit();
    return kNoDisplayStatus;
  } catch (const std::runtime_error& failure) {
    std::fprintf(stderr, "kelvora: %s\n", failure.what());
    SDL_Quit();
    return kFailureStatus;
  }

  std::string error;
  std::unique_ptr<audio::ToneSink> sink = openSinkQuietly(options.sound, error);
  if (!sink) {
    platform.reset();
    SDL_Quit();
    std::fprintf(stderr, "kelvora: %s\n", error.c_str());
    return kFailureStatus;
  }
  int status = kClosedStatus;
  {
    SinkCloser sinkCloser(*sink);
    platform->attachSink(*sink);
    try {
      console::Console console(*platform);
      status = program(console);
      platform->sleepUntil(platform->now() + kFarewellPause);
    } catch (const console::InputEnded&) {
      // Closed during the run (status stays kClosedStatus) or during the
      // farewell (the program's own status stands).
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelvora: %s\n", e.what());
      status = kFailureStatus;
    }
  }
  platform.reset();
  SDL_Quit();
  return status;
}

}  // namespace kelvora::window
