/*
 * Converts text between UTF-8 and CP932 and checks bytes for being CP932; pure ASCII passes
 * through unchanged, and the console converter decides the rest.
 */
#include "racelog/cp932.h"

#include <stdexcept>

#include "console/cp932.h"

namespace kelvora::racelog {

std::string toCp932(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  std::optional<std::string> bytes = console::encodeCp932(utf8);
  if (!bytes) throw std::logic_error("text without a CP932 form: " + std::string(utf8));
  return std::move(*bytes);
}

bool Cp932Check::operator()(std::string_view bytes) {
  for (size_t i = singleBytePrefix(bytes); i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
      ++i;
      continue;
    }
    // A lead byte at the very end is refused here, before its missing trail byte would be read.
    if (!isLeadByte(bytes[i]) || i + 1 == bytes.size()) return false;
    // 0x82 0xA0 gives 0x02 << 8 | 0xA0 = 0x2A0.
    const size_t key = static_cast<size_t>(b - 0x80) << 8 | static_cast<unsigned char>(bytes[i + 1]);
    if (!valid_[key]) {
      if (!console::decodeCp932(bytes.substr(i, 2))) return false;
      // Only accepted pairs are remembered.
      valid_[key] = true;
    }
    i += 2;
  }
  return true;
}

std::optional<std::string> fromCp932(std::string_view bytes) {
  if (isAscii(bytes)) return std::string(bytes);
  return console::decodeCp932(bytes);
}

}  // namespace kelvora::racelog
