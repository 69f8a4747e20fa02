// std::from_chars for float and double, for a C++ library that lacks it
// (Emscripten 3.1.6 ships libc++ 13): the general format as libstdc++ reads
// it. The number is matched by the grammar, then read by the C library's
// correctly rounded strtof/strtod; a magnitude that rounds to zero or to
// infinity is out of range and leaves the value as it was.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace kelvora::compat {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool startsWithWord(const char* first, const char* last, const char* word) {
  for (; *word != '\0'; ++word, ++first) {
    if (first == last || (*first | 0x20) != *word) return false;
  }
  return true;
}

// The end of the longest number at first, or first itself when there is
// none; nonzero says whether a digit other than 0 came before the exponent.
inline const char* numberEnd(const char* first, const char* last, bool& nonzero, bool& special) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  special = false;
  nonzero = false;
  if (startsWithWord(p, last, "inf")) {
    special = true;
    return startsWithWord(p, last, "infinity") ? p + 8 : p + 3;
  }
  if (startsWithWord(p, last, "nan")) {
    special = true;
    const char* q = p + 3;
    if (q != last && *q == '(') {
      const char* r = q + 1;
      while (r != last && (isDigit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_')) ++r;
      if (r != last && *r == ')') return r + 1;
    }
    return q;
  }
  int digits = 0;
  for (; p != last && isDigit(*p); ++p, ++digits) nonzero = nonzero || *p != '0';
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && isDigit(*p); ++p, ++digits) nonzero = nonzero || *p != '0';
  }
  if (digits == 0) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

template <typename T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
  bool nonzero = false;
  bool special = false;
  const char* end = numberEnd(first, last, nonzero, special);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  const int savedErrno = errno;
  T read;
  if constexpr (sizeof(T) == sizeof(float)) {
    read = std::strtof(text.c_str(), nullptr);
  } else {
    read = std::strtod(text.c_str(), nullptr);
  }
  errno = savedErrno;
  if (!special && (std::isinf(read) || (read == 0 && nonzero))) return {end, std::errc::result_out_of_range};
  value = read;
  return {end, std::errc{}};
}

}  // namespace kelvora::compat
