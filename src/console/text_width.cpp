#include "console/text_width.h"

namespace kelvora::console {

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t ch = 0;
    if (lead < 0x80) {
      ch = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      ch = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      ch = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      ch = lead & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // A sequence cut short, by the end or by a byte that cannot continue
    // it, is one bad character; the byte that cut it is read afresh.
    size_t k = 1;
    while (k <= static_cast<size_t>(extra) && i + k < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) break;
      ch = (ch << 6) | (next & 0x3F);
      ++k;
    }
    out.push_back(k > static_cast<size_t>(extra) ? ch : U'\uFFFD');
    i += k;
  }
  return out;
}

std::string encodeUtf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t ch : text) out += encodeUtf8(ch);
  return out;
}

int textWidth(std::string_view text) {
  int width = 0;
  for (char32_t ch : decodeUtf8(text)) width += charWidth(ch);
  return width;
}

std::string toHalfWidth(std::string_view text) {
  std::u32string out = decodeUtf8(text);
  for (char32_t& ch : out) ch = halfWidthForm(ch);
  return encodeUtf8(out);
}

}  // namespace kelvora::console
