#include "console/number_text.h"

#include <array>
#include <bit>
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

// Built by appending: GCC 12 warns falsely (-Wrestrict) on the sums of
// temporary strings here at -O3.
std::string fixedForm(const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  std::string out;
  if (d.exponent < 0) {
    out.push_back('.');
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    out.append(d.digits);
    return out;
  }
  if (count <= d.exponent + 1) {
    out.append(d.digits);
    out.append(static_cast<size_t>(d.exponent + 1 - count), '0');
    return out;
  }
  const auto point = static_cast<size_t>(d.exponent + 1);
  out.append(d.digits, 0, point);
  out.push_back('.');
  out.append(d.digits, point);
  return out;
}

std::string exponentForm(const Decimal& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  out.append(buffer);
  return out;
}

// The same rule by integer arithmetic on the binary value m * 2^e, exact and
// far cheaper than printing every digit. It covers magnitudes from about
// 1E-21 up to the largest float; the rest takes the slow path.
using Wide = unsigned __int128;

constexpr int kMaxPowerOfFive = 27;  // 5^27 * 2^24 still fits 128 bits
constexpr std::uint32_t kSevenDigits = 10'000'000;
constexpr std::uint32_t kSixDigits = 1'000'000;

constexpr std::array<Wide, 39> kPowersOfTen = [] {
  std::array<Wide, 39> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr std::array<std::uint64_t, kMaxPowerOfFive + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kMaxPowerOfFive + 1> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

struct Scaled {
  std::uint64_t whole = 0;
  bool halfOrMore = false;  // the part after the point is at least one half
};

// m * 2^e * 10^k split at the point; false when it does not fit.
bool scale(std::uint32_t m, int e, int k, Scaled& out) {
  if (k >= 0) {
    if (k > kMaxPowerOfFive) return false;
    const Wide a = Wide{m} * kPowersOfFive[static_cast<size_t>(k)];  // below 2^87
    const int shift = e + k;
    if (shift >= 0) {
      if (shift > 40) return false;
      const Wide w = a << shift;
      if (w >> 64 != 0) return false;
      out = {static_cast<std::uint64_t>(w), false};
    } else {
      const int t = -shift;
      if (t > 100) {
        out = {0, false};
      } else {
        const Wide w = a >> t;
        if (w >> 64 != 0) return false;
        out = {static_cast<std::uint64_t>(w), ((a >> (t - 1)) & 1) != 0};
      }
    }
    return true;
  }
  const int j = -k;
  if (e < 0 || j >= static_cast<int>(kPowersOfTen.size())) return false;
  const Wide b = Wide{m} << e;  // a float is below 2^128
  const Wide p = kPowersOfTen[static_cast<size_t>(j)];
  const Wide q = b / p;
  if (q >> 64 != 0) return false;
  const Wide r = b - q * p;
  out = {static_cast<std::uint64_t>(q), r >= p - r};
  return true;
}

struct ShortDecimal {
  std::uint32_t digits = 0;  // no trailing zeros
  int count = 1;             // how many digits
  int exponent = 0;          // power of ten of the first digit
};

// The nonzero, finite magnitude to seven significant digits, half up.
bool roundedMagnitudeFast(Figure value, ShortDecimal& out) {
  const auto bits = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
  const auto field = static_cast<int>(bits >> 23);
  if (field == 0 || field == 255) return false;  // subnormal, or not finite
  const std::uint32_t m = (bits & 0x7fffffu) | 0x800000u;
  const int e = field - 150;
  // floor(log10(2^b)) for the magnitude's binary exponent b: the decimal
  // exponent or one below it.
  const int b = field - 127;
  int exponent = (b * 1233) >> 12;
  Scaled s;
  for (int attempt = 0;; ++attempt) {
    if (attempt == 3 || !scale(m, e, kSignificantDigits - 1 - exponent, s)) return false;
    if (s.whole >= kSevenDigits) {
      ++exponent;
    } else if (s.whole < kSixDigits) {
      --exponent;
    } else {
      break;
    }
  }
  auto n = static_cast<std::uint32_t>(s.whole) + (s.halfOrMore ? 1u : 0u);
  if (n == kSevenDigits) {
    n = kSixDigits;
    ++exponent;
  }
  int count = kSignificantDigits;
  while (n % 10 == 0) {
    n /= 10;
    --count;
  }
  out = {n, count, exponent};
  return true;
}

// Every text the shortcuts write is shorter than this. A string made of the
// first kShortRoom bytes of a buffer, then cut to the text's length, costs a
// few moves: a copy of a length known when compiling.
constexpr size_t kShortRoom = 15;

inline std::string shortString(const char* buffer, const char* end) {
  std::string out(buffer, kShortRoom);
  out.erase(static_cast<size_t>(end - buffer));  // only ever shortens
  return out;
}

// Writes the text after the sign, as fixedForm and exponentForm do.
std::string shortText(bool negative, const ShortDecimal& d) {
  char digits[kSignificantDigits];
  std::to_chars(digits, digits + sizeof digits, d.digits);
  char buffer[24]{};
  char* p = buffer;
  *p++ = negative ? '-' : ' ';
  const int lastPlace = d.exponent - d.count + 1;
  if (d.exponent < kSignificantDigits && lastPlace >= -kSignificantDigits) {
    if (d.exponent < 0) {
      *p++ = '.';
      for (int i = 0; i < -d.exponent - 1; ++i) *p++ = '0';
      for (int i = 0; i < d.count; ++i) *p++ = digits[i];
    } else if (d.count <= d.exponent + 1) {
      for (int i = 0; i < d.count; ++i) *p++ = digits[i];
      for (int i = d.count; i <= d.exponent; ++i) *p++ = '0';
    } else {
      for (int i = 0; i <= d.exponent; ++i) *p++ = digits[i];
      *p++ = '.';
      for (int i = d.exponent + 1; i < d.count; ++i) *p++ = digits[i];
    }
  } else {
    *p++ = digits[0];
    if (d.count > 1) {
      *p++ = '.';
      for (int i = 1; i < d.count; ++i) *p++ = digits[i];
    }
    *p++ = 'E';
    *p++ = d.exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(d.exponent);
    if (magnitude < 10) *p++ = '0';
    p = std::to_chars(p, buffer + sizeof buffer, magnitude).ptr;
  }
  return shortString(buffer, p);
}

}  // namespace

std::string exactNumberText(Figure value) {
  assert(std::isfinite(value));
  // Whole values below 10^7 are their own seven digits: no rounding can
  // apply, and every score, index and horse number takes this way.
  if (std::fabs(value) < 1e7f && std::floor(value) == value) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<long>(std::fabs(value)));
    std::string out(1, value < 0 ? '-' : ' ');
    out.append(digits, end);
    return out;
  }
  const Decimal d = roundedMagnitude(value);
  const int lastPlace = d.exponent - static_cast<int>(d.digits.size()) + 1;
  const bool fixed = d.exponent < kSignificantDigits && lastPlace >= -kSignificantDigits;
  std::string out(1, value < 0 ? '-' : ' ');
  out.append(fixed ? fixedForm(d) : exponentForm(d));
  return out;
}

std::string numberText(Figure value) {
  // No figure of the system is infinite: the reader refuses an overflow.
  assert(std::isfinite(value));
  const bool negative = value < 0;
  const Figure magnitude = std::fabs(value);
  // A whole magnitude below 10^7 is its own seven digits, exactly.
  if (magnitude < 1e7f) {
    const auto whole = static_cast<std::int32_t>(magnitude);
    if (static_cast<Figure>(whole) == magnitude) {
      char buffer[kShortRoom]{};
      buffer[0] = negative ? '-' : ' ';
      char* end = std::to_chars(buffer + 1, buffer + sizeof buffer, whole).ptr;
      return shortString(buffer, end);
    }
  }
  ShortDecimal d;
  if (roundedMagnitudeFast(value, d)) return shortText(negative, d);
  return exactNumberText(value);
}

std::string bareNumberText(Figure value) {
  std::string text = numberText(value);
  if (text.front() == ' ') text.erase(0, 1);
  return text;
}

namespace {

// A field's number rounded half away from zero (std::round), where it is
// below 10^7 in magnitude: cut into its whole part and the rest, both exact,
// and rounded by the rest. 9999999.5 rounds to 10^7, which takes the
// exponent form, so that is false as well.
bool roundedWhole(Figure number, std::int32_t& whole) {
  if (!(std::fabs(number) < 1e7f)) return false;
  whole = static_cast<std::int32_t>(number);
  const Figure rest = number - static_cast<Figure>(whole);
  if (rest >= 0.5f) ++whole;
  if (rest <= -0.5f) --whole;
  constexpr auto kLimit = static_cast<std::int32_t>(kSevenDigits);
  return whole > -kLimit && whole < kLimit;
}

// A field's text: bareNumberText of the number rounded half away from zero;
// the text of a whole value below 10^7 is its digits, as numberText writes
// them, written to buffer.
std::string_view fieldText(Figure number, std::span<char, kShortRoom> buffer, std::string& slow) {
  std::int32_t whole = 0;
  if (roundedWhole(number, whole)) {
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole).ptr;
    return {buffer.data(), static_cast<size_t>(end - buffer.data())};
  }
  slow = bareNumberText(static_cast<Figure>(std::round(number)));
  return slow;
}

constexpr int kSmallNumbers = 1000;

// " n " for n from 0 to 999, each in a slot of its own.
constexpr size_t kShownSlot = 8;
constexpr std::array<char, kSmallNumbers * kShownSlot> kShownNumbers = [] {
  std::array<char, kSmallNumbers * kShownSlot> table{};
  for (int n = 0; n < kSmallNumbers; ++n) {
    char* p = &table[static_cast<size_t>(n) * kShownSlot];
    *p++ = ' ';
    if (n >= 100) *p++ = static_cast<char>('0' + n / 100);
    if (n >= 10) *p++ = static_cast<char>('0' + n / 10 % 10);
    *p++ = static_cast<char>('0' + n % 10);
    *p = ' ';
  }
  return table;
}();

constexpr size_t shownLength(int n) { return n >= 100 ? 5 : n >= 10 ? 4 : 3; }

// n from 0 to 999 right-aligned in three columns; a narrower field is the
// slot's last columns.
constexpr size_t kFieldSlot = 3;
constexpr std::array<char, kSmallNumbers * kFieldSlot> kFieldNumbers = [] {
  std::array<char, kSmallNumbers * kFieldSlot> table{};
  for (int n = 0; n < kSmallNumbers; ++n) {
    char* p = &table[static_cast<size_t>(n) * kFieldSlot];
    p[0] = n >= 100 ? static_cast<char>('0' + n / 100) : ' ';
    p[1] = n >= 10 ? static_cast<char>('0' + n / 10 % 10) : ' ';
    p[2] = static_cast<char>('0' + n % 10);
  }
  return table;
}();

constexpr std::array<std::int32_t, kFieldSlot + 1> kFieldLimits = {1, 10, 100, 1000};

}  // namespace

std::string formatTemplate(std::string_view templ, std::span<const Figure> numbers) {
  std::string out;
  out.reserve(templ.size() + 8);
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
    char buffer[kShortRoom];
    std::string slow;
    const std::string_view text = fieldText(next < numbers.size() ? numbers[next] : 0.0f, buffer, slow);
    ++next;
    if (text.size() > width) {
      out += '%';
    } else {
      out.append(width - text.size(), ' ');
    }
    out += text;
  }
  return out;
}

std::string_view smallNumberShown(Figure value) {
  // -0 is shown as 0, as numberText shows it.
  if (!(value >= 0.0f && value < static_cast<Figure>(kSmallNumbers))) return {};
  const auto whole = static_cast<int>(value);
  if (static_cast<Figure>(whole) != value) return {};
  return {&kShownNumbers[static_cast<size_t>(whole) * kShownSlot], shownLength(whole)};
}

std::string_view smallFieldText(Figure value, size_t width) {
  assert(width >= 1 && width <= kFieldSlot);
  std::int32_t whole = 0;
  if (!roundedWhole(value, whole) || whole < 0 || whole >= kFieldLimits[width]) return {};
  return {&kFieldNumbers[static_cast<size_t>(whole) * kFieldSlot + kFieldSlot - width], width};
}

}  // namespace kelvora::console
