#include "console/text_width.h"

namespace kelvora::console {

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out.push_back(decodeNext(text, i));
  return out;
}

namespace {

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
    return;
  }
  char bytes[4];
  putUtf8(ch, bytes);
  out.append(bytes, utf8Length(ch));
}

}  // namespace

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

int textWidth(std::string_view text) {
  int width = 0;
  for (size_t i = 0; i < text.size();) width += charWidth(decodeNext(text, i));
  return width;
}

std::string toHalfWidth(std::string_view text) {
  std::u32string out = decodeUtf8(text);
  for (char32_t& ch : out) ch = halfWidthForm(ch);
  return encodeUtf8(out);
}

}  // namespace kelvora::console
