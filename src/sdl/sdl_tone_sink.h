// The tones on the audio device through SDL, queued with SDL_QueueAudio.
// Part of kelvora-sdl.so; the program reaches it by audio::openToneSink.
#pragma once

#include <memory>

#include "audio/tone_sink.h"

namespace kelvora::sdl {

// The device; throws std::runtime_error with a one-line reason when none
// opens.
std::unique_ptr<audio::ToneSink> openSdlToneSink();

}  // namespace kelvora::sdl
