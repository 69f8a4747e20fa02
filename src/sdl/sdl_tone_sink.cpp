#include "sdl/sdl_tone_sink.h"

#include <SDL.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "audio/tone_renderer.h"
#include "sdl/quiet_stderr.h"

namespace kelvora::sdl {
namespace {

using audio::ToneRenderer;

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

class SdlToneSink final : public audio::ToneSink {
 public:
  SdlToneSink(SDL_AudioDeviceID device, int rate)
      : device_(device),
        renderer_(rate),
        lead_(static_cast<size_t>(static_cast<long long>(rate) * kLeadMicros / 1000000), 0) {}
  ~SdlToneSink() override { close(); }
  SdlToneSink(const SdlToneSink&) = delete;
  SdlToneSink& operator=(const SdlToneSink&) = delete;

  // A tone that finds no memory for its samples is left out, as one SDL
  // cannot queue is: the run goes on without it.
  void start(int hertz, int ticks) noexcept override {
    if (device_ == 0) return;
    try {
      if (SDL_GetQueuedAudioSize(device_) == 0) queue(lead_);
      queue(renderer_.render(hertz, ticks));
    } catch (const std::bad_alloc&) {
      return;
    }
  }

  void close() noexcept override {
    if (device_ == 0) return;
    waitForQueue();
    const QuietStderr quiet;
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

bool exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

// Whether a PulseAudio server (or PipeWire's stand-in for one) may be
// there to talk to. Without one, PulseAudio's client library would still
// make a runtime folder of its own (pulse-XXXX in the temporary folder, a
// link to it in ~/.config/pulse) before it failed, and leave both behind.
bool pulseServerThere() {
  if (const char* server = std::getenv("PULSE_SERVER"); server != nullptr && *server != '\0') return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    if (exists(std::string(runtime) + "/pulse/native")) return true;
  }
  return exists("/run/pulse/native") || exists("/var/run/pulse/native");
}

// SDL's drivers in its own order, less PulseAudio when no server is there
// and less those that only ever play to a file or nowhere. An order the
// user gave in SDL_AUDIODRIVER stands.
void chooseDrivers() {
  std::string drivers;
  const bool pulse = pulseServerThere();
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (name == "disk" || name == "dummy" || (name == "pulseaudio" && !pulse)) continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
}

}  // namespace

// The device at 48 kHz, mono, 16 bits; SDL converts for hardware that wants
// another format. Judged by return codes only: SDL_GetError may still hold a
// stale message after a good call.
std::unique_ptr<audio::ToneSink> openSdlToneSink() {
  // Interrupts stay with the front end: without this SDL turns SIGINT and
  // SIGTERM into quit events that nobody reads.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  chooseDrivers();
  // The sound libraries tell stderr about every card they do not find.
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    throw std::runtime_error("sound: SDL audio did not start: " + oneLine(SDL_GetError()));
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
    std::string reason = std::string("sound: no audio device opened (driver ") + (driver != nullptr ? driver : "none") +
                         "): " + oneLine(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error(reason);
  }
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlToneSink>(device, want.freq);
}

}  // namespace kelvora::sdl
