#include "console/number_parse.h"

#include <charconv>
#include <cmath>
#include <string>

#include "console/text_width.h"

namespace kelvora::console {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// sign? (digits (. digits?)? | . digits) ((E|e) sign? digits)?
bool isDecimalNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

ParsedLine parseNumberLine(std::string_view line) {
  std::string plain;
  for (char32_t ch : decodeUtf8(line)) {
    const char32_t half = halfWidthForm(ch);
    if (half >= 0x80) return {ParsedLine::Kind::Refused, 0};
    plain.push_back(static_cast<char>(half));
  }
  const size_t first = plain.find_first_not_of(' ');
  if (first == std::string::npos) return {ParsedLine::Kind::Empty, 0};
  const size_t last = plain.find_last_not_of(' ');
  std::string number = plain.substr(first, last - first + 1);
  if (!isDecimalNumber(number)) return {ParsedLine::Kind::Refused, 0};

  const bool negative = number.front() == '-';
  if (number.front() == '+' || number.front() == '-') number.erase(0, 1);
  Figure value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small a magnitude reads as 0; too large cannot be held.
    double wide = 0;
    const auto wideResult = std::from_chars(number.data(), number.data() + number.size(), wide);
    const bool tiny = wideResult.ec == std::errc{} ? std::fabs(wide) < 1.0
                                                   : number.find_first_of("eE") != std::string::npos &&
                                                         number.find("-", number.find_first_of("eE")) !=
                                                             std::string::npos;
    if (!tiny) return {ParsedLine::Kind::Overflow, 0};
    value = 0;
  } else if (error != std::errc{} || end != number.data() + number.size()) {
    return {ParsedLine::Kind::Refused, 0};
  }
  if (std::isinf(value)) return {ParsedLine::Kind::Overflow, 0};
  return {ParsedLine::Kind::Number, negative ? -value : value};
}

}  // namespace kelvora::console
