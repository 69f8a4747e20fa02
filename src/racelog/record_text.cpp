/*
 * Turns a record's CP932 bytes into text for display. appendPairs writes pure ASCII pairs straight
 * into the output, and sends the pairs through shownLogText when one of them holds other bytes.
 */
#include "racelog/record_text.h"

#include <optional>

#include "racelog/cp932.h"

namespace kelvora::racelog {

std::string shownLogText(std::string_view bytes) {
  if (std::optional<std::string> utf8 = fromCp932(bytes)) return std::move(*utf8);
  std::string ascii;
  // A two-byte character may have an ASCII second byte: 0x83 0x5C shows as a question mark and a
  // backslash.
  for (char c : bytes) ascii.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
  return ascii;
}

void appendPairs(std::string& out, const LogRecord& record) {
  // Each pair as logged, " 6 - 2", without its blanks, a blank between two.
  size_t room = 0;
  bool ascii = true;
  for (const BetPairText& pair : record.pairs) {
    // An upper bound, since blanks inside the pairs are dropped; the string is cut to fit at the
    // end.
    room += pair.text.size() + 1;
    ascii = ascii && isAscii(pair.text);
  }
  if (!ascii) {
    for (const BetPairText& pair : record.pairs) {
      if (&pair != record.pairs.data()) out += ' ';
      for (const char c : shownLogText(pair.text)) {
        if (c != ' ') out += c;
      }
    }
    return;
  }
  const size_t start = out.size();
  out.resize(start + room);
  char* at = out.data() + start;
  for (const BetPairText& pair : record.pairs) {
    if (at != out.data() + start) *at++ = ' ';
    for (const char c : pair.text) {
      *at = c;
      // A blank is written but not stepped over, so the next byte replaces it.
      at += c != ' ' ? 1 : 0;
    }
  }
  out.resize(static_cast<size_t>(at - out.data()));
}

std::string pairsText(const LogRecord& record) {
  std::string out;
  appendPairs(out, record);
  return out;
}

}  // namespace kelvora::racelog
