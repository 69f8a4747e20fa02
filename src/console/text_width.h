// Texts are kept as UTF-8 inside the program; their widths follow Shift_JIS,
// where a text is as many columns wide as it has bytes.
#pragma once

#include <string>
#include <string_view>

#include "console/utf8.h"

namespace kelvora::console {

// One column for ASCII and half-width katakana (one Shift_JIS byte), two for
// every other character (two Shift_JIS bytes).
constexpr int charWidth(char32_t ch) {
  if (ch < 0x80) return 1;
  if (ch >= 0xFF61 && ch <= 0xFF9F) return 1;
  return 2;
}

int textWidth(std::string_view text);

// The half-width form of a full-width character: the ideographic space is a
// blank, U+FF01 to U+FF5E their ASCII characters; any other stays itself.
constexpr char32_t halfWidthForm(char32_t ch) {
  if (ch >= 0xFF01 && ch <= 0xFF5E) return ch - 0xFEE0;
  if (ch == 0x3000) return U' ';
  return ch;
}

// Every character of the text in its half-width form.
std::string toHalfWidth(std::string_view text);

}  // namespace kelvora::console
