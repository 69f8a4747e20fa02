#include "console/shown_text.h"

#include "console/text_width.h"

namespace kelvora::console {
namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

// The character at text[at] when its bytes are well-formed UTF-8, with
// their count in length; length 0 for a byte that starts no character.
char32_t characterAt(std::string_view text, size_t at, size_t& length) {
  size_t next = at;
  const char32_t ch = decodeNext(text, next);
  length = next - at;
  // decodeNext reads a broken sequence as U+FFFD and takes overlong forms
  // and surrogates; a message shows them as bytes.
  const bool broken = (ch == U'\uFFFD' && text.substr(at, length) != "\xEF\xBF\xBD") || length != utf8Length(ch) ||
                      (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF;
  if (broken) length = 0;
  return ch;
}

}  // namespace

std::string shownText(std::string_view utf8, size_t maxCharacters) {
  std::string out;
  size_t characters = 0;
  for (size_t at = 0; at < utf8.size();) {
    if (characters == maxCharacters) {
      out += "…";
      break;
    }
    ++characters;
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      ++at;
      switch (byte) {
        case '\0': out += "\\0"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
          if (byte < 0x20 || byte == 0x7F) {
            appendHex(out, "\\x", byte, 2);
          } else {
            out.push_back(static_cast<char>(byte));
          }
      }
      continue;
    }
    size_t length = 0;
    const char32_t ch = characterAt(utf8, at, length);
    if (length == 0) {
      appendHex(out, "\\x", byte, 2);
      ++at;
      continue;
    }
    if (ch <= 0x9F) {
      appendHex(out, "\\u", static_cast<unsigned>(ch), 4);
    } else {
      out.append(utf8.substr(at, length));
    }
    at += length;
  }
  return out;
}

bool hasControlCharacters(std::string_view utf8) {
  for (size_t k = 0; k < utf8.size(); ++k) {
    const auto byte = static_cast<unsigned char>(utf8[k]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0080 to U+009F
    if (byte == 0xC2 && k + 1 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) <= 0x9F) return true;
  }
  return false;
}

}  // namespace kelvora::console
