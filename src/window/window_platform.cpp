#include "window/window_platform.h"

#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "realtime/real_clock.h"
#include "sdlmodule/sdl_module.h"

namespace kelvora::window {
namespace {

using console::CannotStart;
using console::Key;
using console::Nanos;

// The farewell stays in the window this long before it closes; closing the
// window ends the wait.
constexpr auto kFarewellPause = std::chrono::milliseconds(1500);
// A display without a descriptor to wait on is looked at this often.
constexpr Nanos kLookAgain = std::chrono::milliseconds(10);

bool offscreenAllowed() {
  const char* value = std::getenv(kAllowOffscreenVariable);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

std::unique_ptr<WindowDevice> openDevice(WindowSettings settings) {
  settings.allowOffscreen = settings.allowOffscreen || offscreenAllowed();
  const auto open =
      sdlmodule::find<sdlmodule::OpenWindowDeviceFunction>(sdlmodule::kModuleName, sdlmodule::kOpenWindowDeviceSymbol);
  if (open.function == nullptr) throw CannotStart(CannotStart::Cause::Device, "window: " + open.reason);
  bool setting = false;
  char reason[512] = "";
  WindowDevice* device = open.function(&settings, &setting, reason, sizeof reason);
  if (device == nullptr) throw CannotStart(setting ? CannotStart::Cause::Setting : CannotStart::Cause::Device, reason);
  return std::unique_ptr<WindowDevice>(device);
}

timespec asTimespec(Nanos span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

}  // namespace

// The sound device is opened once the title shows (see show): looking for
// one can take a tenth of a second, and a run without a display says so
// whatever the sound.
WindowPlatform::WindowPlatform(const WindowOptions& options)
    : device_(openDevice(options.settings)), sound_(options.sound), date_(options.date) {
  char reason[512] = "";
  if (!device_->open(reason, sizeof reason)) throw CannotStart(CannotStart::Cause::Device, reason);
  signals_.reinstall();
}

WindowPlatform::WindowPlatform(std::unique_ptr<WindowDevice> device, std::unique_ptr<audio::ToneSink> sink,
                               std::optional<console::Date> date)
    : device_(std::move(device)), sink_(std::move(sink)), date_(date) {}

// The tones play out before the window goes.
WindowPlatform::~WindowPlatform() {
  if (sink_) sink_->close();
}

// Every present is shown at once, as in the terminal.
void WindowPlatform::present(const console::Screen& model) {
  if (closed_) return;
  lastModel_ = &model;
  show(model);
}

// After the first screen shown, the sound; a device asked for that does not
// open (--sound on) ends the run there.
void WindowPlatform::show(const console::Screen& model) {
  device_->present(model, now());
  if (sink_) return;
  sink_ = audio::openToneSink(sound_);
  // Over any handlers the sound's libraries put in while they started.
  signals_.reinstall();
}

void WindowPlatform::startTone(int hertz, int ticks) {
  if (!sink_ && lastModel_ != nullptr) show(*lastModel_);
  if (sink_) sink_->start(hertz, ticks);
}

Key WindowPlatform::readKey(int timeoutMs) {
  const Nanos deadline = timeoutMs < 0 ? Nanos::max() : now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    takeEvents();
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    // No key can come any more, held or not.
    if (closed_) throw console::InputEnded{};
    if (now() >= deadline) return Key::none();
    waitUntil(deadline);
  }
}

Nanos WindowPlatform::now() { return realtime::RealClock::now(); }

void WindowPlatform::sleepUntil(Nanos time) {
  for (;;) {
    takeEvents();
    if (closed_ && !held_) throw console::InputEnded{};
    if (now() >= time) return;
    waitUntil(time);
  }
}

console::Date WindowPlatform::today() { return realtime::todayOr(date_); }

void WindowPlatform::holdSignals(bool hold) {
  held_ = hold;
  realtime::holdSignals(hold);
}

void WindowPlatform::runEnded(const console::Screen& /*last*/, bool cameToItsEnd) {
  if (!cameToItsEnd) return;
  const Nanos end = now() + kFarewellPause;
  for (;;) {
    takeEvents();
    if (closed_ || now() >= end) return;
    waitUntil(end);
  }
}

// Ctrl-C in the window is raised as the signal a terminal would send, so
// that it takes the signal's own way: its flag, the hold, its status.
void WindowPlatform::takeEvents() {
  realtime::throwIfSignalled();
  for (;;) {
    const WindowEvent event = device_->nextEvent(now());
    switch (event.kind) {
      case WindowEvent::Kind::None: realtime::throwIfSignalled(); return;
      case WindowEvent::Kind::Key: keys_.push_back(event.key); break;
      case WindowEvent::Kind::Closed: closed_ = true; break;
      case WindowEvent::Kind::Signal: std::raise(event.signal); break;
    }
  }
}

// The signals are let in only for the wait itself, so one that comes after
// the look at the flags still ends it.
void WindowPlatform::waitUntil(Nanos deadline) {
  const Nanos until = std::min(deadline, device_->dueAt());
  const int fd = device_->eventFd();
  const realtime::SignalsBlocked blocked;
  realtime::throwIfSignalled();
  Nanos left = until == Nanos::max() ? Nanos::max() : until - now();
  if (left <= Nanos::zero()) return;
  if (fd < 0) left = std::min(left, kLookAgain);
  const timespec pause = asTimespec(left == Nanos::max() ? Nanos::zero() : left);
  pollfd input{fd, POLLIN, 0};
  blocked.poll(fd >= 0 ? &input : nullptr, fd >= 0 ? 1 : 0, left == Nanos::max() ? nullptr : &pause);
}

}  // namespace kelvora::window
