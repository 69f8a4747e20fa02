/*
 * Measures texts in columns and narrows full-width characters; a broken piece decodes to U+FFFD
 * and so counts two columns.
 */
#include "console/text_width.h"

namespace kelvora::console {

int textWidth(std::string_view text) {
  int width = 0;
  for (size_t at = 0; at < text.size();) width += charWidth(decodeNext(text, at));
  return width;
}

std::string toHalfWidth(std::string_view text) {
  std::u32string out = decodeUtf8(text);
  for (char32_t& ch : out) ch = halfWidthForm(ch);
  return encodeUtf8(out);
}

}  // namespace kelvora::console
