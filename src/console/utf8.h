// UTF-8, the program's own encoding for texts and for what the front ends
// read: the one decoder, strict, and the encoder. Every reader of UTF-8 (the
// screen, the widths, the key decoder, the race files' check, the messages'
// escaping) takes its characters from firstUtf8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora::console {

inline constexpr char32_t kReplacement = U'\uFFFD';

// The first character of some bytes, or the broken piece they start with.
struct Utf8Piece {
  enum class Kind {
    Whole,     // a character
    Broken,    // no character: ch is U+FFFD
    CutShort,  // the bytes end inside a sequence that more bytes could finish
  };
  Kind kind = Kind::Whole;
  char32_t ch = 0;
  size_t length = 1;  // the bytes it takes; all of them when cut short
};

// Strict: an overlong form, a surrogate, a code point above U+10FFFF, a byte
// that starts nothing or a sequence broken by a byte that cannot go on with
// it is Broken. A broken piece is the longest start of a sequence that could
// still have been valid (at least one byte), so the byte that broke it starts
// the next piece. bytes must not be empty.
constexpr Utf8Piece firstUtf8(std::string_view bytes) {
  using Kind = Utf8Piece::Kind;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Kind::Whole, lead, 1};
  // The length of the sequence and the range its second byte must lie in:
  // the ranges leave out the overlong forms (C0, C1, E0 80-9F, F0 80-8F),
  // the surrogates (ED A0-BF) and what lies above U+10FFFF (F4 90 and up,
  // F5-FF). Every later byte lies in 80-BF.
  size_t length = 4;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0xC2 || lead > 0xF4) return {Kind::Broken, kReplacement, 1};
  if (lead < 0xE0) {
    length = 2;
  } else if (lead < 0xF0) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  char32_t ch = lead & (0x7Fu >> length);
  for (size_t taken = 1; taken < length; ++taken) {
    if (taken == bytes.size()) return {Kind::CutShort, kReplacement, taken};
    const auto next = static_cast<unsigned char>(bytes[taken]);
    if (next < low || next > high) return {Kind::Broken, kReplacement, taken};
    ch = (ch << 6) | (next & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {Kind::Whole, ch, length};
}

// The character at text[at], at < text.size(); at moves past it. A broken
// piece, or one cut short by the end of the text, is one U+FFFD.
constexpr char32_t decodeNext(std::string_view text, size_t& at) {
  const Utf8Piece piece = firstUtf8(std::string_view(text.data() + at, text.size() - at));
  at += piece.length;
  return piece.ch;
}

// The bytes of the character in UTF-8.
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

inline void appendUtf8(std::string& out, char32_t ch) {
  char bytes[4];
  putUtf8(ch, bytes);
  out.append(bytes, utf8Length(ch));
}

// Every character of the text, broken pieces as U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t ch);
std::string encodeUtf8(std::u32string_view text);

}  // namespace kelvora::console
