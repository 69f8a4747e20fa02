#include "console/number_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "console/text_width.h"

// libc++ before 14 (Emscripten's, for the web page) has no from_chars for
// floats; web/compat has one that reads as libstdc++'s does.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include "float_from_chars.h"
#endif

namespace kelvora::console {
namespace {

std::from_chars_result floatFromChars(const char* first, const char* last, Figure& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  return compat::fromChars(first, last, value);
#else
  return std::from_chars(first, last, value);
#endif
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// digits (. digits?)? | . digits, then ((E|e) sign? digits)?, after an
// optional sign that the caller has taken off. exponent gets the value of
// the exponent, held at ±10^6 (far beyond what a float holds either way).
bool isDecimalNumber(std::string_view s, int& exponent) {
  size_t i = 0;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++exponentDigits) {
      exponent = std::min(exponent * 10 + (s[i] - '0'), 1'000'000);
    }
    if (exponentDigits == 0) return false;
    if (negative) exponent = -exponent;
  }
  return i == s.size();
}

// Whether a number written in the usual decimal way is below one in
// magnitude: where its first digit that is not 0 stands, moved by the
// exponent.
bool belowOne(std::string_view number, int exponent) {
  int place = 0;  // power of ten of the first digit that is not 0, before the exponent
  size_t i = 0;
  int wholeDigits = 0;
  while (i < number.size() && isDigit(number[i])) {
    if (wholeDigits > 0 || number[i] != '0') ++wholeDigits;
    ++i;
  }
  if (wholeDigits > 0) {
    place = wholeDigits - 1;
  } else if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && number[i] == '0'; ++i) --place;
    --place;
  }
  return place + exponent < 0;
}

}  // namespace

ParsedLine parseNumberLine(std::string_view line) {
  // Every character in its half-width form: a line with any other is refused.
  std::string plain;
  plain.reserve(line.size());
  for (size_t at = 0; at < line.size();) {
    const char32_t half = halfWidthForm(decodeNext(line, at));
    if (half >= 0x80) return {ParsedLine::Kind::Refused, 0};
    plain.push_back(static_cast<char>(half));
  }
  const size_t first = plain.find_first_not_of(' ');
  if (first == std::string::npos) return {ParsedLine::Kind::Empty, 0};
  std::string_view number = std::string_view(plain).substr(first, plain.find_last_not_of(' ') - first + 1);

  const bool negative = number.front() == '-';
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  int exponent = 0;
  if (!isDecimalNumber(number, exponent)) return {ParsedLine::Kind::Refused, 0};
  Figure value = 0;
  const auto [end, error] = floatFromChars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small a magnitude to hold reads as 0; too large is an overflow.
    if (!belowOne(number, exponent)) return {ParsedLine::Kind::Overflow, 0};
    value = 0;
  } else if (error != std::errc{} || end != number.data() + number.size()) {
    return {ParsedLine::Kind::Refused, 0};
  }
  if (std::isinf(value)) return {ParsedLine::Kind::Overflow, 0};
  return {ParsedLine::Kind::Number, negative ? -value : value};
}

}  // namespace kelvora::console
