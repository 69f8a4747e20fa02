// The log's bytes: Shift_JIS in its CP932 form (console/cp932.h converts).
// The log is read as bytes and its texts are decoded only to be shown.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::racelog {

// Every text the system writes has a CP932 form; one that has none is a
// program error (std::logic_error).
std::string toCp932(std::string_view utf8);

// The UTF-8 of CP932 bytes; nullopt when they are not CP932.
std::optional<std::string> fromCp932(std::string_view bytes);

// A byte that starts a two-byte character: walking CP932 bytes by these, a
// trail byte is never taken for a character of its own.
constexpr bool isLeadByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// ASCII and the half-width katakana are one byte each and decode on their
// own; only the bytes from the first other one on need the converter.
constexpr size_t singleBytePrefix(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80 && (b < 0xA1 || b > 0xDF)) break;
    ++i;
  }
  return i;
}

constexpr bool isAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Tells whether bytes are CP932 text, as decoding them would find. CP932
// keeps no state, so the single-byte characters before the first other byte
// are valid whatever follows them. The converter is
// asked about each two-byte character once; the ones it took are
// remembered by this checker.
class Cp932Check {
 public:
  bool operator()(std::string_view bytes);

 private:
  // By lead byte (0x81 to 0xFC, less 0x80) and trail byte.
  std::bitset<size_t{0x80} << 8> valid_;
};

}  // namespace kelvora::racelog
