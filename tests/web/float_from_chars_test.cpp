// The web build's from_chars for float and double reads as libstdc++'s
// does: what it takes, what it gives, and when it is out of range.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "compat/float_from_chars.h"

namespace {

// Both results start at 42, because the library leaves its value untouched when it fails, and the
// converter must leave 42 there too. The error and the stopping point are compared before the
// value.
template <typename T>
void expectSameAsLibrary(const std::string& text) {
  T ours = 42;
  T theirs = 42;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto a = kelvora::compat::fromChars(first, last, ours);
  const auto b = std::from_chars(first, last, theirs);
  ASSERT_EQ(a.ec, b.ec) << text;
  ASSERT_EQ(a.ptr - first, b.ptr - first) << text;
  // A NaN has many bit patterns, so being one is enough here.
  if (std::isnan(theirs)) {
    ASSERT_TRUE(std::isnan(ours)) << text;
  } else {
    // Bytes are compared because == would take -0 for 0.
    ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << text << ": " << ours << " " << theirs;
  }
}

TEST(WebFloatFromChars, EdgesOfTheFormAndTheRange) {
  // Several texts straddle a rounding edge: half the smallest float is about 0.7006e-45, so
  // 0.7e-45 falls just below it and 0.71e-45 just above.
  const char* const texts[] = {
      "0", "-0", "12", "12.5", ".5", "5.", ".", "-", "", "e5", "1e", "1e+", "1e-", "+1", " 1", "0x10", "00012",
      "1e-40", "1e-45", "1e-46", "1e-50", "0.7e-45", "0.71e-45", "1.5e-45", "1e39", "3.4028235e38",
      "3.4028236e38", "3.40282357e38", "1e308", "1e309", "2.4703282292062328e-324", "1e-400",
      "inf", "-inf", "Infinity", "infin", "nan", "NaN(123)", "nan(", "12a", "1.2.3", "1e5e5", "１２",
      "340282346638528859811704183484516925440", "0.000000000000000000000000000000000000000000001",
      "1e-0000000000000000000000000040", "123456789012345678901234567890e-20", "16777217", "0.1",
  };
  for (const char* text : texts) {
    expectSameAsLibrary<float>(text);
    expectSameAsLibrary<double>(text);
  }
}

TEST(WebFloatFromChars, RandomNumbersReadTheSame) {
  // The fixed seed gives the same texts on each run.
  std::mt19937 random(25);
  const std::string alphabet = "0123456789.e-+";
  for (int n = 0; n < 100000; ++n) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i) {
      // One draw in four uses the whole alphabet, which keeps signs, points and exponents sparse.
      text += random() % 4 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>('0' + random() % 10);
    }
    expectSameAsLibrary<float>(text);
    expectSameAsLibrary<double>(text);
  }
}

}  // namespace
