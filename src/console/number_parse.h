// Taking a typed line apart into one number.
#pragma once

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

}  // namespace kelvora::console
