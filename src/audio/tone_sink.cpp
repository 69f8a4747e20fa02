// Silence here; the device's sink is in kelvora-sdl.so, loaded only when a
// run asks for sound, so a run without it never maps SDL.
#include "audio/tone_sink.h"

#include <array>

#include "console/platform.h"
#include "sdlmodule/sdl_module.h"

namespace kelvora::audio {
namespace {

class SilentToneSink final : public ToneSink {
 public:
  void start(int, int) override {}
  void close() override {}
};

std::unique_ptr<ToneSink> openDeviceSink(std::string& error) {
  const auto open = sdlmodule::find<sdlmodule::OpenToneSinkFunction>(sdlmodule::kOpenToneSinkSymbol, error);
  if (open == nullptr) {
    error = "sound: " + error;
    return nullptr;
  }
  std::array<char, 512> reason{};
  std::unique_ptr<ToneSink> sink(open(reason.data(), reason.size()));
  if (!sink) error = reason.data();
  return sink;
}

}  // namespace

std::unique_ptr<ToneSink> openToneSink(SoundMode mode, std::string& error) {
  if (mode == SoundMode::Off) return std::make_unique<SilentToneSink>();
  std::string reason;
  std::unique_ptr<ToneSink> sink = openDeviceSink(reason);
  if (sink) return sink;
  if (mode == SoundMode::On) {
    error = reason;
    return nullptr;
  }
  return std::make_unique<SilentToneSink>();
}

std::unique_ptr<ToneSink> openFrontEndSink(SoundMode mode) {
  std::string error;
  std::unique_ptr<ToneSink> sink = openToneSink(mode, error);
  if (!sink) throw console::CannotStart(console::CannotStart::Cause::Device, error);
  return sink;
}

}  // namespace kelvora::audio
