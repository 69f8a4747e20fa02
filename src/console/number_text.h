// The one text form of a number, shared by the screens and the log, and the
// "#" templates of the review table and the prediction screen.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "console/figure.h"

namespace kelvora::console {

// A blank or "-", then at most seven significant digits (half up), no zero
// before the point, exponent form when fixed notation would need more places.
std::string numberText(Figure value);

// numberText without its leading blank: the log's bare number form.
std::string bareNumberText(Figure value);

// The same texts appended to out.
void appendNumberText(std::string& out, Figure value);
void appendBareNumber(std::string& out, Figure value);

// The same texts written at `at`, which has room for kNumberTextRoom bytes
// (the longest text, "-1.234568E+07", takes 13); the end of the text.
inline constexpr size_t kNumberTextRoom = 16;
char* putNumberText(char* at, Figure value);
char* putBareNumber(char* at, Figure value);

// Each run of "#" takes the next number, rounded half away from zero and
// right-aligned; a number too wide for its field is shown as "%" and its text.
std::string formatTemplate(std::string_view templ, std::span<const Figure> numbers);

}  // namespace kelvora::console
