// The one text form of a number, shared by the screens and the log, and the
// "#" templates of the review table and the prediction screen.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/figure.h"

namespace kelvora::console {

// A blank or "-", then at most seven significant digits (half up), no zero
// before the point, exponent form when fixed notation would need more places.
std::string numberText(Figure value);

// numberText by the slow rule alone: every decimal digit of the binary value
// printed, then rounded. The shortcuts of numberText must agree with it.
std::string exactNumberText(Figure value);

// numberText without its leading blank: the log's bare number form.
std::string bareNumberText(Figure value);

// Each run of "#" takes the next number, rounded half away from zero and
// right-aligned; a number too wide for its field is shown as "%" and its text.
std::string formatTemplate(std::string_view templ, std::span<const Figure> numbers);

// The texts of the small whole numbers that fill most of the screens, from
// tables built when compiling: the text lies in the program's memory for
// its whole run, and no string is made. Each is empty for any other value.
//
// numberText of a whole value from 0 to 999, then a blank, as a number is
// printed on the screen.
std::string_view smallNumberShown(Figure value);
// formatTemplate of a template that is one run of 1 to 3 "#", for a value
// that rounds to a whole number from 0 to below 10^width.
std::string_view smallFieldText(Figure value, size_t width);

}  // namespace kelvora::console
