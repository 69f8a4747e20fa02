// The terminal's input: the bytes on standard input decoded into keys, in
// one wait that ends with a key, a signal (a resize and a stop request
// among them) or a hang-up, so nothing wakes while the user thinks.
#pragma once

#include <optional>

#include "console/key.h"
#include "console/platform.h"
#include "console/key_decoder.h"
#include "realtime/signal_flags.h"

namespace kelvora::terminal {

class TerminalInput {
 public:
  struct Event {
    enum class Kind { Key, Resized, StopRequested };
    Kind kind = Kind::Key;
    console::Key key;
  };

  // The next key or event, waiting at most timeoutMs (negative: without
  // limit); nullopt when none came in time. Throws console::InputEnded when
  // the terminal has hung up, console::Interrupted on INT, TERM or HUP.
  std::optional<Event> next(int timeoutMs);

 private:
  // A stop request, a resize or a whole key, taken without a wait.
  std::optional<Event> atHand();
  // Takes the bytes a read gives; false when there were none.
  bool takeBytes();
  // Reads what comes within ms (negative: without limit); false when
  // nothing came.
  bool readSome(const realtime::SignalsBlocked& blocked, int ms);

  console::KeyDecoder decoder_;
  // When the latest bytes came: a key they leave unfinished (a lone Escape,
  // or the start of a sequence) is taken as far as it goes once nothing has
  // followed for the escape delay.
  console::Nanos lastBytesAt_{0};
};

}  // namespace kelvora::terminal
