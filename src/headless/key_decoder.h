// Keys from the bytes a terminal in raw mode sends: UTF-8, one character one
// key; CR and LF are Return; DEL and BS are Backspace; ESC sequences for the
// cursor keys and Delete; any other ESC is the Escape key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"

namespace kelvora::headless {

class KeyDecoder {
 public:
  void feed(std::string_view bytes) { pending_.append(bytes); }
  // The next whole key; with atEnd, an unfinished sequence is decoded as far
  // as it goes instead of waiting for more bytes.
  std::optional<console::Key> next(bool atEnd);

 private:
  std::string pending_;
};

}  // namespace kelvora::headless
