/*
 * Sets up the font, then the window that draws with it, then attaches the tone sink, and turns
 * failures of the first two into CannotStart with a cause the caller can tell apart. The end goes
 * in a fixed order: sink, window, SDL. A run that came to its end first holds the window open for
 * the farewell.
 */
#include "window/window_front_end.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>


namespace kelvora::window {
namespace {

using console::CannotStart;

// The farewell stays in the window this long before it closes; closing the
// window ends the wait.
constexpr auto kFarewellPause = std::chrono::milliseconds(1500);

bool offscreenAllowed() {
  const char* value = std::getenv(kAllowOffscreenVariable);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

WindowFrontEnd::WindowFrontEnd(const WindowOptions& options, std::unique_ptr<audio::ToneSink> sink)
    : sink_(std::move(sink)) {
  try {
    font_ = std::make_unique<render::Font>();
  } catch (const render::FontMissing& missing) {
    throw CannotStart(CannotStart::Cause::Device, missing.what());
  }
  WindowSettings settings = options.settings;
  settings.allowOffscreen = settings.allowOffscreen || offscreenAllowed();
  try {
    window_ = std::make_unique<WindowPlatform>(settings, *font_);
  } catch (const NoDisplay& none) {
    // A constructor that throws never gets its destructor run, so SDL is shut down here and in the
    // handler below.
    SDL_Quit();
    throw CannotStart(CannotStart::Cause::Setting,
                      std::string("no display for a window (") + none.what() +
                          "); run without --window to use the terminal");
  } catch (const std::runtime_error& failure) {
    SDL_Quit();
    throw CannotStart(CannotStart::Cause::Device, failure.what());
  }
  window_->attachSink(*sink_);
}

WindowFrontEnd::~WindowFrontEnd() {
  if (sink_) sink_->close();
  // Reset by hand because members are destroyed only after this body, which would be after
  // SDL_Quit.
  window_.reset();
  SDL_Quit();
}

void WindowFrontEnd::runEnded(const console::Screen& /*last*/, bool cameToItsEnd) {
  if (!cameToItsEnd) return;
  try {
    window_->sleepUntil(window_->now() + kFarewellPause);
  } catch (const console::InputEnded&) {
    // Closed during the farewell: the program's own status stands.
  }
}

}  // namespace kelvora::window
