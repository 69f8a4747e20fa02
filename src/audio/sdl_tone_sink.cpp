// The SDL audio device fed by SDL_QueueAudio. Built into kelvora-sdl.so.
#include "audio/sdl_tone_sink.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "audio/tone_renderer.h"

namespace kelvora::audio {
namespace {

// 10 ms at 48 kHz. Drivers that pace themselves by whole milliseconds keep
// true time with it; a buffer of 512 runs them a few percent fast.
constexpr int kBufferFrames = 480;
// Silence queued ahead of a tone that starts on an idle device. The console
// asks for the next tone of a run exactly when the last one ends on its own
// clock; without this lead the device would already have run dry by then
// and filled a part of its buffer with silence, a hole between the tones.
constexpr int kLeadMicros = 25000;
constexpr auto kDrainPoll = std::chrono::milliseconds(5);
// How long close() waits beyond what the queue itself still holds.
constexpr auto kDrainSlack = std::chrono::milliseconds(500);

class SdlToneSink final : public ToneSink {
 public:
  SdlToneSink(SDL_AudioDeviceID device, int rate)
      : device_(device),
        renderer_(rate),
        lead_(static_cast<size_t>(static_cast<long long>(rate) * kLeadMicros / 1000000), 0) {}
  ~SdlToneSink() override { close(); }
  SdlToneSink(const SdlToneSink&) = delete;
  SdlToneSink& operator=(const SdlToneSink&) = delete;

  void start(int hertz, int ticks) override {
    if (device_ == 0) return;
    if (SDL_GetQueuedAudioSize(device_) == 0) queue(lead_);
    queue(renderer_.render(hertz, ticks));
  }

  void close() override {
    if (device_ == 0) return;
    waitForQueue();
    SDL_CloseAudioDevice(device_);  // lets the device play the buffer in hand
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  void queue(const std::vector<std::int16_t>& samples) {
    // A tone that cannot be queued is left out; the run goes on without it.
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  }

  void waitForQueue() {
    const Uint32 bytesPerSecond = static_cast<Uint32>(renderer_.sampleRate()) * sizeof(std::int16_t);
    const auto queued = std::chrono::milliseconds(SDL_GetQueuedAudioSize(device_) * 1000ULL / bytesPerSecond);
    const auto deadline = std::chrono::steady_clock::now() + queued + kDrainSlack;
    while (SDL_GetQueuedAudioSize(device_) > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kDrainPoll);
    }
  }

  SDL_AudioDeviceID device_;
  ToneRenderer renderer_;
  std::vector<std::int16_t> lead_;
};

std::string oneLine(const char* text) {
  std::string line = text != nullptr ? text : "";
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line.empty() ? "no reason given" : line;
}

}  // namespace

// The device at 48 kHz, mono, 16 bits; SDL converts for hardware that wants
// another format. Judged by return codes only: SDL_GetError may still hold a
// stale message after a good call.
std::unique_ptr<ToneSink> openSdlToneSink(std::string& error) {
  // Interrupts stay with the front end: without this SDL turns SIGINT and
  // SIGTERM into quit events that nobody reads.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = "sound: SDL audio did not start: " + oneLine(SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = ToneRenderer::kDefaultRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    const char* driver = SDL_GetCurrentAudioDriver();
    error = std::string("sound: no audio device opened (driver ") + (driver != nullptr ? driver : "none") +
            "): " + oneLine(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlToneSink>(device, want.freq);
}

}  // namespace kelvora::audio
