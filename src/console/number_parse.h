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
// figure holds exactly. takeShortWhole reads one at the start of text and
// returns the bytes it takes, 0 when text does not start with one (or
// goes on with an eighth digit); readShortWhole reads a text that is one
// and nothing else.
constexpr size_t takeShortWhole(std::string_view text, Figure& value) {
  const size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
  size_t end = sign;
  int whole = 0;
  while (end < text.size() && end - sign < 8 && text[end] >= '0' && text[end] <= '9') {
    whole = whole * 10 + (text[end++] - '0');
  }
  const size_t digits = end - sign;
  if (digits == 0 || digits > 7) return 0;
  value = static_cast<Figure>(sign != 0 ? -whole : whole);
  return end;
}

constexpr bool readShortWhole(std::string_view text, Figure& value) {
  Figure read = 0;
  if (text.empty() || takeShortWhole(text, read) != text.size()) return false;
  value = read;
  return true;
}

}  // namespace kelvora::console
