// Taking a typed line apart into one number.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/figure.h"

namespace kelvora::console {

struct ParsedLine {
  enum class Kind { Number, Empty, Refused, Overflow };
  Kind kind = Kind::Refused;
  Figure value = 0;  // 0 for Empty
};

// Full-width digits, signs, point and blanks count as their half-width forms;
// blanks around the number are ignored; a blank line is 0.
ParsedLine parseNumberLine(std::string_view line);

// The commonest number of all, read without parseNumberLine (which reads
// it alike): an optional "-" and one to seven ASCII digits, whose value a
// figure holds exactly. readShortWhole reads a text that is one and nothing
// else; takeShortWhole reads one at the start of text and returns the
// bytes it takes, 0 when text does not start with one.
constexpr bool readShortWhole(std::string_view text, Figure& value) {
  const bool negative = !text.empty() && text.front() == '-';
  const size_t first = negative ? 1 : 0;
  if (text.size() == first || text.size() - first > 7) return false;
  int whole = 0;
  size_t i = first;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') whole = whole * 10 + (text[i++] - '0');
  if (i != text.size()) return false;
  value = static_cast<Figure>(negative ? -whole : whole);
  return true;
}

// One walk over the digits, for the lines of numbers (an eighth digit is
// taken only to refuse the number).
constexpr size_t takeShortWhole(std::string_view text, Figure& value) {
  const size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
  size_t end = sign;
  int whole = 0;
  while (end < text.size() && end - sign <= 7) {
    const auto digit = static_cast<unsigned char>(text[end] - '0');
    if (digit > 9) break;
    whole = whole * 10 + digit;
    ++end;
  }
  if (end == sign || end - sign > 7) return 0;
  value = static_cast<Figure>(sign != 0 ? -whole : whole);
  return end;
}

}  // namespace kelvora::console
