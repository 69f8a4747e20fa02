// Writes the CP932 conversion as C++ tables, read off this machine's C
// library (glibc iconv), for a build whose C library has no CP932: every
// byte and byte pair that decodes to one character, and every character
// that encodes, with the bytes iconv gives it (some characters share
// bytes, so the two ways are two tables; a few, the tag characters, it
// drops without a byte).
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/cp932.h"
#include "console/utf8.h"

namespace {

using kelvora::console::decodeCp932;
using kelvora::console::encodeCp932;

// The one character a UTF-8 text holds, or nothing.
std::optional<char32_t> onlyCharOf(const std::string& utf8) {
  const std::u32string chars = kelvora::console::decodeUtf8(utf8);
  if (chars.size() != 1) return std::nullopt;
  return chars[0];
}

}  // namespace

// Usage: cp932_table OUTPUT.cpp
int main(int argc, char** argv) {
  if (argc != 2 || std::freopen(argv[1], "w", stdout) == nullptr) {
    std::fputs("usage: cp932_table OUTPUT.cpp\n", stderr);
    return 2;
  }
  if (!decodeCp932("A") || !encodeCp932("A")) {
    std::fputs("cp932_table: the C library has no CP932 converter\n", stderr);
    std::remove(argv[1]);
    return 1;
  }
  std::vector<std::uint32_t> single(256, 0xFFFFFFFF);
  for (int b = 0; b < 256; ++b) {
    if (const auto text = decodeCp932(std::string(1, static_cast<char>(b)))) {
      if (const auto ch = onlyCharOf(*text)) single[static_cast<size_t>(b)] = *ch;
    }
  }
  std::vector<std::pair<std::uint16_t, char32_t>> pairs;
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const auto text = decodeCp932(bytes);
      if (!text) continue;
      const auto ch = onlyCharOf(*text);
      if (!ch) continue;
      // The decoder reads a byte that is a character of its own as one, so
      // no such byte may lead a pair.
      if (single[static_cast<size_t>(lead)] != 0xFFFFFFFF) {
        std::fprintf(stderr, "cp932_table: %02X is a character and leads %02X%02X\n", lead, lead, trail);
        std::remove(argv[1]);
        return 1;
      }
      pairs.emplace_back(static_cast<std::uint16_t>(lead << 8 | trail), *ch);
    }
  }
  struct Encoded {
    char32_t ch;
    std::uint16_t code;
    size_t length;
  };
  std::vector<Encoded> encodings;
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    const auto bytes = encodeCp932(kelvora::console::encodeUtf8(ch));
    if (!bytes) continue;
    if (bytes->size() > 2) {
      std::fprintf(stderr, "cp932_table: U+%04X takes %zu bytes\n", static_cast<unsigned>(ch), bytes->size());
      std::remove(argv[1]);
      return 1;
    }
    std::uint16_t code = 0;
    for (const char b : *bytes) code = static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>(b));
    encodings.push_back({ch, code, bytes->size()});
  }

  std::puts("// Generated at build time from the C library's CP932 converter; not to be edited.");
  std::puts("#include \"console/web/cp932_tables.h\"\n");
  std::puts("namespace kelvora::console::cp932_tables {\n");
  std::puts("const std::uint32_t kSingle[256] = {");
  for (int b = 0; b < 256; ++b) std::printf("0x%X,%s", single[static_cast<size_t>(b)], b % 8 == 7 ? "\n" : " ");
  std::puts("};\n");
  std::printf("const size_t kPairCount = %zu;\n", pairs.size());
  std::puts("const Pair kPairs[] = {");
  for (const auto& [code, ch] : pairs) std::printf("{0x%04X, 0x%X},\n", code, static_cast<unsigned>(ch));
  std::puts("};\n");
  std::printf("const size_t kEncodingCount = %zu;\n", encodings.size());
  std::puts("const Encoding kEncodings[] = {");
  for (const Encoded& e : encodings) {
    std::printf("{0x%X, 0x%X, %zu},\n", static_cast<unsigned>(e.ch), e.code, e.length);
  }
  std::puts("};\n");
  std::puts("}  // namespace kelvora::console::cp932_tables");
  if (std::fclose(stdout) != 0) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
