#include "batch/text_encoding.h"

#include "console/cp932.h"

namespace kelvora::batch {

// Overlong forms, surrogates and code points above U+10FFFF are refused by
// narrowing the range of the byte after the lead byte.
void Utf8Validator::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (!valid_) return;
    const auto b = static_cast<unsigned char>(c);
    if (pending_ > 0) {
      if (b < lowest_ || b > highest_) {
        valid_ = false;
        return;
      }
      --pending_;
      lowest_ = 0x80;
      highest_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    if (b >= 0xC2 && b <= 0xDF) {
      pending_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      pending_ = 2;
      if (b == 0xE0) lowest_ = 0xA0;
      if (b == 0xED) highest_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      pending_ = 3;
      if (b == 0xF0) lowest_ = 0x90;
      if (b == 0xF4) highest_ = 0x8F;
    } else {
      valid_ = false;
    }
  }
}

std::optional<std::string> cp932ToUtf8(std::string_view bytes) {
  // Plain ASCII reads the same in both encodings.
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(bytes);
  return console::decodeCp932(bytes);
}

}  // namespace kelvora::batch
