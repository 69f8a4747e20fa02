// CP932 both ways through tables generated from glibc's converter, for a C
// library without one (the web page's). It answers as iconv does: a text
// with one character or byte sequence that has no counterpart gives nothing.
#include "console/cp932.h"

#include <algorithm>

#include "console/utf8.h"
#include "console/web/cp932_tables.h"

namespace kelvora::console {

using namespace cp932_tables;

std::optional<std::string> encodeCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const Encoding* begin = kEncodings;
  const Encoding* end = kEncodings + kEncodingCount;
  for (size_t at = 0; at < utf8.size();) {
    const char32_t ch = decodeNext(utf8, at);
    const Encoding* found =
        std::lower_bound(begin, end, ch, [](const Encoding& e, char32_t c) { return e.ch < c; });
    if (found == end || found->ch != ch) return std::nullopt;
    if (found->length == 2) out += static_cast<char>(found->bytes >> 8);
    if (found->length >= 1) out += static_cast<char>(found->bytes & 0xFF);
  }
  return out;
}

std::optional<std::string> decodeCp932(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  const Pair* begin = kPairs;
  const Pair* end = kPairs + kPairCount;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (kSingle[lead] != kNoCharacter) {
      appendUtf8(out, kSingle[lead]);
      continue;
    }
    if (i + 1 == bytes.size()) return std::nullopt;
    const auto code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(bytes[++i]));
    const Pair* found =
        std::lower_bound(begin, end, code, [](const Pair& p, std::uint16_t c) { return p.bytes < c; });
    if (found == end || found->bytes != code) return std::nullopt;
    appendUtf8(out, found->ch);
  }
  return out;
}

}  // namespace kelvora::console
