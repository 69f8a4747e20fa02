// The terminal's input: the bytes on standard input decoded into keys, in
// one wait that ends with a key, a signal (a resize and a stop request
// among them) or a hang-up, so nothing wakes while the user thinks.
#pragma once

#include <optional>

#include "console/key.h"
#include "console/platform.h"
#include "headless/key_decoder.h"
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
  // Reads what comes within ms (negative: without limit); false when
  // nothing came.
  bool readSome(const realtime::SignalsBlocked& blocked, int ms);

  headless::KeyDecoder decoder_;
  // Bytes were taken that may leave a sequence unfinished (a lone Escape
  // stays one once nothing follows within the escape delay).
  bool unfinished_ = false;
  console::Nanos unfinishedSince_{0};
};

}  // namespace kelvora::terminal
