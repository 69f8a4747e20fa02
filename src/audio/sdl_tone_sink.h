// The tone sink on the audio device through SDL. It is part of kelvora-sdl.so
// (see sdlmodule/sdl_module.h); the main program reaches it by openToneSink.
#pragma once

#include <memory>
#include <string>

#include "audio/tone_sink.h"

namespace kelvora::audio {

// The device, or nullptr with the reason in one line in error.
std::unique_ptr<ToneSink> openSdlToneSink(std::string& error);

}  // namespace kelvora::audio
