// Keys from the bytes a terminal in raw mode sends: UTF-8, one character one
// key; CR and LF are Return; DEL and BS are Backspace; ESC sequences for the
// cursor keys and Delete; any other ESC is the Escape key.
//
// The UTF-8 is read by the program's one strict decoder (console/utf8.h):
// an overlong form, a surrogate, a code point above U+10FFFF, a stray
// continuation byte or a sequence cut short becomes one U+FFFD key per
// broken piece, which the number reader refuses like any letter. No broken
// sequence ever gives a digit or any other real character. What the decoder
// adds is the streaming: a key cut short at the end of the bytes so far
// waits for the next ones.
//
// A CSI or SS3 sequence is at most kLongestEscape bytes long; one that has
// not ended by then is dropped and the bytes after it are keys again, so the
// decoder looks at every byte a bounded number of times.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/key.h"

namespace kelvora::console {

class KeyDecoder {
 public:
  static constexpr size_t kLongestEscape = 16;

  void feed(std::string_view bytes);
  // The next whole key; with atEnd, an unfinished sequence is decoded as far
  // as it goes instead of waiting for more bytes.
  Key next(bool atEnd);
  // Whether bytes are left that next(false) could not make a key of yet:
  // the start of a key cut short, which more bytes may finish.
  bool holdsUnfinished() const { return start_ < pending_.size(); }

 private:
  std::string_view rest() const { return std::string_view(pending_).substr(start_); }
  void consume(size_t n) { start_ += n; }

  std::string pending_;
  size_t start_ = 0;  // bytes of pending_ already decoded
};

}  // namespace kelvora::console
