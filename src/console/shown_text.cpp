/*
 * Copies a text out one UTF-8 piece at a time, spelling control characters and undecodable bytes
 * as escapes, up to a character limit; a separate byte scan tells whether control characters
 * occur.
 */
#include "console/shown_text.h"

#include "console/utf8.h"

namespace kelvora::console {
namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += prefix;
  // Starts at the top digit, so leading zeros stay: 7 with two digits gives 07.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

std::string shownText(std::string_view utf8, size_t maxCharacters) {
  std::string out;
  size_t characters = 0;
  for (size_t at = 0; at < utf8.size();) {
    // Tested only while bytes remain, so a text of exactly maxCharacters characters gets no "…".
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
    // A byte of a broken or cut-short piece is shown as itself.
    const Utf8Piece piece = firstUtf8(utf8.substr(at));
    if (piece.kind != Utf8Piece::Kind::Whole) {
      appendHex(out, "\\x", byte, 2);
      // Steps one byte, not the piece's length: a final E2 82 becomes \xe2\x82 and counts as two
      // characters.
      ++at;
      continue;
    }
    // ASCII was handled above, so this catches just U+0080 to U+009F.
    if (piece.ch <= 0x9F) {
      appendHex(out, "\\u", static_cast<unsigned>(piece.ch), 4);
    } else {
      out.append(utf8.substr(at, piece.length));
    }
    at += piece.length;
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
