// Keys from the bytes a terminal in raw mode sends: UTF-8, one character one
// key; CR and LF are Return; DEL and BS are Backspace; ESC sequences for the
// cursor keys and Delete; any other ESC is the Escape key.
//
// The UTF-8 is read strictly: an overlong form, a surrogate, a code point
// above U+10FFFF, a stray continuation byte or a sequence cut short becomes
// one U+FFFD key per broken piece (the longest start of a sequence that could
// still have been valid), which the number reader refuses like any letter.
// No broken sequence ever gives a digit or any other real character.
//
// A CSI or SS3 sequence is at most kLongestEscape bytes long; one that has
// not ended by then is dropped and the bytes after it are keys again, so the
// decoder looks at every byte a bounded number of times.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/key.h"

namespace kelvora::headless {

class KeyDecoder {
 public:
  static constexpr size_t kLongestEscape = 16;

  void feed(std::string_view bytes);
  // The next whole key; with atEnd, an unfinished sequence is decoded as far
  // as it goes instead of waiting for more bytes.
  console::Key next(bool atEnd) {
    // A printable ASCII byte or the end of a line, most of what is typed,
    // is one key by itself; decode takes every other byte.
    if (start_ < pending_.size()) {
      const auto lead = static_cast<unsigned char>(pending_[start_]);
      if (lead >= 0x20 && lead < 0x7F) {
        ++start_;
        ++examined_;
        return console::Key::character(lead);
      }
      if (lead == '\r' || lead == '\n') {
        ++start_;
        ++examined_;
        return console::Key::of(console::Key::Kind::Return);
      }
    }
    return decode(atEnd);
  }

  // Bytes looked at so far, summed over all calls: the work done, for
  // checking that decoding stays linear in the input.
  size_t bytesExamined() const { return examined_; }

 private:
  console::Key decode(bool atEnd);
  std::string_view rest() const { return std::string_view(pending_).substr(start_); }
  void consume(size_t n) { start_ += n; }

  std::string pending_;
  size_t start_ = 0;  // bytes of pending_ already decoded
  size_t examined_ = 0;
};

}  // namespace kelvora::headless
