#include "console/number_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// The value of a plain number, digits with at most one point and no
// exponent, of at most seven digits in all: their whole value and a power of
// ten up to 10^7 are exact floats, so one division rounds the decimal value
// correctly, to the float that from_chars reads. False for anything else.
bool readShortNumber(std::string_view s, Figure& value) {
  constexpr Figure kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  std::int32_t whole = 0;
  int digits = 0;
  int afterPoint = -1;  // digits after the point; -1 with no point yet
  for (char c : s) {
    if (isDigit(c)) {
      if (++digits > 7) return false;
      whole = whole * 10 + (c - '0');
      if (afterPoint >= 0) ++afterPoint;
    } else if (c == '.' && afterPoint < 0) {
      afterPoint = 0;
    } else {
      return false;
    }
  }
  const auto exact = static_cast<Figure>(whole);
  value = afterPoint > 0 ? exact / kPowersOfTen[afterPoint] : exact;
  return true;
}

// The magnitude by the standard reader: any length, any exponent.
ParsedLine readLongNumber(std::string_view number, bool negative) {
  Figure value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small a magnitude reads as 0; too large cannot be held.
    double wide = 0;
    const auto wideResult = std::from_chars(number.data(), number.data() + number.size(), wide);
    const bool tiny = wideResult.ec == std::errc{} ? std::fabs(wide) < 1.0
                                                   : number.find_first_of("eE") != std::string_view::npos &&
                                                         number.find('-', number.find_first_of("eE")) !=
                                                             std::string_view::npos;
    if (!tiny) return {ParsedLine::Kind::Overflow, 0};
    value = 0;
  } else if (error != std::errc{} || end != number.data() + number.size()) {
    return {ParsedLine::Kind::Refused, 0};
  }
  if (std::isinf(value)) return {ParsedLine::Kind::Overflow, 0};
  return {ParsedLine::Kind::Number, negative ? -value : value};
}

// A line of ASCII characters alone.
ParsedLine parsePlainLine(std::string_view plain) {
  const size_t first = plain.find_first_not_of(' ');
  if (first == std::string_view::npos) return {ParsedLine::Kind::Empty, 0};
  const size_t last = plain.find_last_not_of(' ');
  std::string_view number = plain.substr(first, last - first + 1);
  if (!isDecimalNumber(number)) return {ParsedLine::Kind::Refused, 0};

  const bool negative = number.front() == '-';
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  Figure value = 0;
  if (readShortNumber(number, value)) return {ParsedLine::Kind::Number, negative ? -value : value};
  return readLongNumber(number, negative);
}

// Every character in its half-width form; refused when one is not ASCII.
ParsedLine parseWideLine(std::string_view line) {
  std::string plain;
  for (size_t at = 0; at < line.size();) {
    const char32_t half = halfWidthForm(decodeNext(line, at));
    if (half >= 0x80) return {ParsedLine::Kind::Refused, 0};
    plain.push_back(static_cast<char>(half));
  }
  return parsePlainLine(plain);
}

}  // namespace

// A line of ASCII alone, as typed on most keyboards, is its own half-width
// form.
ParsedLine parseNumberLine(std::string_view line) {
  // Most answers are one to seven digits and nothing else: a whole value a
  // float holds exactly, as readShortNumber reads it.
  if (!line.empty() && line.size() <= 7) {
    std::int32_t whole = 0;
    size_t i = 0;
    while (i < line.size() && isDigit(line[i])) whole = whole * 10 + (line[i++] - '0');
    if (i == line.size()) return {ParsedLine::Kind::Number, static_cast<Figure>(whole)};
  }
  const bool ascii =
      std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return ascii ? parsePlainLine(line) : parseWideLine(line);
}

}  // namespace kelvora::console
