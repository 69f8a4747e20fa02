/*
 * Loops over the header's decodeNext and appendUtf8, which alone settle how broken bytes and each
 * character's length are treated.
 */
#include "console/utf8.h"

namespace kelvora::console {

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  // Each piece takes at least one byte, so this is always enough.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) out.push_back(decodeNext(text, at));
  return out;
}

std::string encodeUtf8(char32_t ch) {
  std::string out;
  appendUtf8(out, ch);
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t ch : text) appendUtf8(out, ch);
  return out;
}

}  // namespace kelvora::console
