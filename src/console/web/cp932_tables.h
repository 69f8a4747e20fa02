// The CP932 conversion as tables, generated at build time from a C library
// that has it (tools/cp932_table.cpp), for a build whose C library has not.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvora::console::cp932_tables {

inline constexpr std::uint32_t kNoCharacter = 0xFFFFFFFF;

struct Pair {
  std::uint16_t bytes;  // lead byte << 8 | trail byte
  std::uint32_t ch;
};

struct Encoding {
  std::uint32_t ch;
  std::uint16_t bytes;  // the byte, or lead << 8 | trail
  std::uint8_t length;  // 1 or 2; 0 for a character dropped without a byte
};

// The character of each byte alone, kNoCharacter where it is none (a lead
// byte, or a byte without a meaning).
extern const std::uint32_t kSingle[256];
// Every byte pair that is one character, by its bytes.
extern const size_t kPairCount;
extern const Pair kPairs[];
// Every character that has a CP932 form, by the character.
extern const size_t kEncodingCount;
extern const Encoding kEncodings[];

}  // namespace kelvora::console::cp932_tables
