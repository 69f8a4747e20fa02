#include "console/number_text.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kelvora::console {
namespace {

constexpr int kSignificantDigits = 7;

struct Decimal {
  std::string digits;  // significant digits, no trailing zeros, at least "0"
  int exponent = 0;    // power of ten of the first digit
};

// The value's magnitude to seven significant digits, the seventh rounded half
// up on the exact binary value.
Decimal roundedMagnitude(Figure value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude == 0.0) return {"0", 0};
  // A float has at most 112 significant decimal digits; printing all of them
  // keeps the half-up decision exact.
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%.120e", magnitude);
  std::string all;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') all.push_back(*p);
  }
  int exponent = std::atoi(p + 1);
  std::string digits = all.substr(0, kSignificantDigits);
  if (all[kSignificantDigits] >= '5') {
    int i = kSignificantDigits - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
      digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

std::string fixedForm(const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    return "." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
  }
  if (count <= d.exponent + 1) {
    return d.digits + std::string(static_cast<size_t>(d.exponent + 1 - count), '0');
  }
  const auto point = static_cast<size_t>(d.exponent + 1);
  return d.digits.substr(0, point) + "." + d.digits.substr(point);
}

std::string exponentForm(const Decimal& d) {
  std::string out = d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return out + buffer;
}

}  // namespace

std::string numberText(Figure value) {
  // No figure of the system is infinite: the reader refuses an overflow.
  assert(std::isfinite(value));
  // Whole values below 10^7 are their own seven digits: no rounding can
  // apply, and every score, index and horse number takes this way.
  if (std::fabs(value) < 1e7f && std::floor(value) == value) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<long>(std::fabs(value)));
    return (value < 0 ? "-" : " ") + std::string(digits, end);
  }
  const Decimal d = roundedMagnitude(value);
  const int lastPlace = d.exponent - static_cast<int>(d.digits.size()) + 1;
  const bool fixed = d.exponent < kSignificantDigits && lastPlace >= -kSignificantDigits;
  const std::string sign = value < 0 ? "-" : " ";
  return sign + (fixed ? fixedForm(d) : exponentForm(d));
}

std::string bareNumberText(Figure value) {
  std::string text = numberText(value);
  if (text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string formatTemplate(std::string_view templ, const std::vector<Figure>& numbers) {
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < templ.size()) {
    if (templ[i] != '#') {
      out.push_back(templ[i]);
      ++i;
      continue;
    }
    size_t width = 0;
    while (i < templ.size() && templ[i] == '#') {
      ++width;
      ++i;
    }
    const Figure number = next < numbers.size() ? numbers[next] : 0.0f;
    ++next;
    const auto whole = static_cast<Figure>(std::round(number));
    const std::string text = bareNumberText(whole);
    if (text.size() > width) {
      out += "%" + text;
    } else {
      out += std::string(width - text.size(), ' ') + text;
    }
  }
  return out;
}

}  // namespace kelvora::console
