// Whether the terminal front end sounds its tones on the audio device.
#pragma once

namespace kelvora::audio {

enum class SoundMode {
  Auto,  // the device when there is one, silence otherwise
  On,    // the device, or a clear error
  Off,   // never open a device
};

}  // namespace kelvora::audio
