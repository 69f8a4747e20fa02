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

}  // namespace

std::unique_ptr<ToneSink> openToneSink(SoundMode mode) {
  if (mode == SoundMode::Off) return std::make_unique<SilentToneSink>();
  const auto open = sdlmodule::find<sdlmodule::OpenToneSinkFunction>(sdlmodule::kModuleName,
                                                                    sdlmodule::kOpenToneSinkSymbol);
  std::array<char, 512> reason{};
  std::unique_ptr<ToneSink> sink;
  if (open.function != nullptr) sink.reset(open.function(reason.data(), reason.size()));
  if (sink) return sink;
  if (mode == SoundMode::Auto) return std::make_unique<SilentToneSink>();
  throw console::CannotStart(console::CannotStart::Cause::Device,
                             open.function == nullptr ? "sound: " + open.reason : std::string(reason.data()));
}

}  // namespace kelvora::audio
