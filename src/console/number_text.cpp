#include "console/number_text.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kelvora::console {
namespace {

constexpr int kSignificantDigits = 7;

struct Decimal {
  std::string digits;  // significant digits, no trailing zeros, at least "0"
  int exponent = 0;    // power of ten of the first digit
};

// The magnitude to seven significant digits, the seventh rounded half up on
// the exact binary value. A float has at most 112 significant decimal digits;
// printing all of them keeps the half-up decision exact.
Decimal roundedMagnitude(Figure magnitude) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(magnitude));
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

// Built by appending: GCC 12 warns falsely (-Wrestrict) on the sums of
// temporary strings here at -O3.
void appendFixed(std::string& out, const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    out.push_back('.');
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    out.append(d.digits);
  } else if (count <= d.exponent + 1) {
    out.append(d.digits);
    out.append(static_cast<size_t>(d.exponent + 1 - count), '0');
  } else {
    const auto point = static_cast<size_t>(d.exponent + 1);
    out.append(d.digits, 0, point);
    out.push_back('.');
    out.append(d.digits, point);
  }
}

void appendExponent(std::string& out, const Decimal& d) {
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  out.append(buffer);
}

// The digits of a magnitude at `at`: a whole one below 10^7 is its own
// seven digits or fewer, with nothing to round (every score, index, horse
// number and payout is one); any other is rounded to seven significant
// digits.
char* putMagnitude(char* at, Figure magnitude) {
  // No figure of the system is infinite: the reader refuses an overflow.
  assert(std::isfinite(magnitude));
  if (magnitude < 1e7f) {
    const auto whole = static_cast<std::int32_t>(magnitude);
    if (static_cast<Figure>(whole) == magnitude) return std::to_chars(at, at + 7, whole).ptr;
  }
  const Decimal d = roundedMagnitude(magnitude);
  const int lastPlace = d.exponent - static_cast<int>(d.digits.size()) + 1;
  std::string text;
  if (d.exponent < kSignificantDigits && lastPlace >= -kSignificantDigits) {
    appendFixed(text, d);
  } else {
    appendExponent(text, d);
  }
  assert(text.size() < kNumberTextRoom);
  return std::copy(text.begin(), text.end(), at);
}

}  // namespace

char* putNumberText(char* at, Figure value) {
  *at++ = value < 0 ? '-' : ' ';
  return putMagnitude(at, std::fabs(value));
}

char* putBareNumber(char* at, Figure value) {
  if (value < 0) *at++ = '-';
  return putMagnitude(at, std::fabs(value));
}

void appendNumberText(std::string& out, Figure value) {
  char text[kNumberTextRoom];
  out.append(text, putNumberText(text, value));
}

void appendBareNumber(std::string& out, Figure value) {
  char text[kNumberTextRoom];
  out.append(text, putBareNumber(text, value));
}

std::string numberText(Figure value) {
  std::string out;
  appendNumberText(out, value);
  return out;
}

std::string bareNumberText(Figure value) {
  std::string out;
  appendBareNumber(out, value);
  return out;
}

// A field shows its number rounded half away from zero (std::round), so -0.4
// shows as 0.
std::string formatTemplate(std::string_view templ, std::span<const Figure> numbers) {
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
    const std::string text = bareNumberText(std::round(number));
    if (text.size() > width) {
      out.push_back('%');
    } else {
      out.append(width - text.size(), ' ');
    }
    out.append(text);
  }
  return out;
}

}  // namespace kelvora::console
