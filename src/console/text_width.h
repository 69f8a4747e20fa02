// Texts are kept as UTF-8 inside the program; their widths follow Shift_JIS,
// where a text is as many columns wide as it has bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora::console {

// The character at text[at], at < text.size(); at moves past it. A byte that
// cannot start a character, or a sequence cut short by the end or by a byte
// that cannot continue it, is one U+FFFD; the byte that cut it is read afresh.
constexpr char32_t decodeNext(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int extra = 0;
  char32_t ch = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    ++at;
    return U'\uFFFD';
  }
  size_t k = 1;
  while (k <= static_cast<size_t>(extra) && at + k < text.size()) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) break;
    ch = (ch << 6) | (next & 0x3F);
    ++k;
  }
  at += k;
  return k > static_cast<size_t>(extra) ? ch : U'\uFFFD';
}

// The bytes of the character in UTF-8, as encodeUtf8 writes it.
constexpr size_t utf8Length(char32_t ch) {
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  return 4;
}

// Writes those utf8Length(ch) bytes to out.
constexpr void putUtf8(char32_t ch, char* out) {
  if (ch < 0x80) {
    out[0] = static_cast<char>(ch);
  } else if (ch < 0x800) {
    out[0] = static_cast<char>(0xC0 | (ch >> 6));
    out[1] = static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (ch >> 12));
    out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out[0] = static_cast<char>(0xF0 | (ch >> 18));
    out[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Invalid UTF-8 bytes decode to U+FFFD, as decodeNext reads them.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t ch);
std::string encodeUtf8(std::u32string_view text);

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
