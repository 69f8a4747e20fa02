// The text form of numbers and the "#" templates.
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora::console {
namespace {

struct TextCase {
  Figure value;
  const char* text;
};

TEST(NumberText, SignDigitsPointAndExponent) {
  const TextCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},  // not a negative value
      {30.0f, " 30"},
      {-5.0f, "-5"},
      {2.5f, " 2.5"},
      {22.5f, " 22.5"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {0.1f, " .1"},  // the binary value's tail is rounded off, not shown
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {9999999.0f, " 9999999"},
      {1e7f, " 1E+07"},
      {-12345678.0f, "-1.234568E+07"},
      {1e-7f, " .0000001"},      // last digit in the seventh place: fixed
      {1.5e-7f, " 1.5E-07"},     // one place further: exponent form
      {1e-12f, " 1E-12"},
      {3.4e38f, " 3.4E+38"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberText(c.value), c.text) << "value " << c.value;
    EXPECT_EQ(exactNumberText(c.value), c.text) << "value " << c.value;
  }
}

// Half up on the exact binary value, so a tie never goes to the even digit,
// and a carry out of the seventh digit moves the point or the exponent.
TEST(NumberText, SeventhDigitRoundsHalfUp) {
  const TextCase cases[] = {
      {1234567.5f, " 1234568"},
      {1234568.5f, " 1234569"},
      {-1234568.5f, "-1234569"},
      {1234567.8f, " 1234568"},  // held as 1234567.75
      {1e-5f, " .00001"},        // held as 9.99999974...E-06
      {1e-6f, " .000001"},       // held as 9.99999997...E-07
      {1e11f, " 1E+11"},         // held as 99999997952
      {-1e12f, "-1E+12"},        // held as 999999995904
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberText(c.value), c.text) << "value " << c.value;
    EXPECT_EQ(exactNumberText(c.value), c.text) << "value " << c.value;
  }
}

// numberText takes shortcuts around printing every digit; they must give the
// same text as the slow rule for every float they might meet. Compared: every
// float within 2^11 steps of each power of ten the type holds (where the
// digit count, the form and the carry change), every float of [1, 1 + 2^-5)
// (all low mantissa bits), and every 8191st float of the whole range, both
// signs. Under the sanitizers, where a comparison costs ten times as much,
// every 16th float of the same spans.
TEST(NumberText, ShortcutsAgreeWithTheExactRuleOnEveryFloatOfTheRanges) {
  int mismatches = 0;
  auto check = [&mismatches](std::uint32_t bits) {
    const auto value = std::bit_cast<Figure>(bits);
    if (!std::isfinite(value)) return;
    const std::string fast = numberText(value);
    const std::string exact = exactNumberText(value);
    if (fast != exact && ++mismatches <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << bits << ": " << fast << " but exactly " << exact;
    }
  };
#if defined(__SANITIZE_ADDRESS__)
  constexpr std::uint32_t kThinning = 16;
#else
  constexpr std::uint32_t kThinning = 1;
#endif
  auto checkSpan = [&check](std::uint32_t from, std::uint32_t to, std::uint32_t step) {
    for (std::uint64_t bits = from; bits <= to; bits += step * kThinning) check(static_cast<std::uint32_t>(bits));
  };
  constexpr std::uint32_t kNear = 1u << 11;
  for (int p = -45; p <= 38; ++p) {
    const auto power = std::bit_cast<std::uint32_t>(static_cast<Figure>(std::pow(10.0, p)));
    checkSpan(power > kNear ? power - kNear : 0, power + kNear, 1);
  }
  const auto one = std::bit_cast<std::uint32_t>(1.0f);
  checkSpan(one, one + (1u << 18) - 1, 1);
  checkSpan(0, 0x7f7fffffu, 8191);
  checkSpan(0x80000000u, 0xff7fffffu, 8191);
  EXPECT_EQ(mismatches, 0);
}

TEST(NumberText, BareFormDropsOnlyTheLeadingBlank) {
  const TextCase cases[] = {
      {5.0f, "5"}, {-5.0f, "-5"}, {0.5f, ".5"}, {0.0f, "0"}, {1e7f, "1E+07"},
  };
  for (const auto& c : cases) EXPECT_EQ(bareNumberText(c.value), c.text) << "value " << c.value;
}

struct TemplateCase {
  const char* templ;
  std::vector<Figure> numbers;
  const char* text;
};

TEST(FormatTemplate, RoundsAlignsAndMarksOverflow) {
  const TemplateCase cases[] = {
      {"##", {7}, " 7"},
      {"##", {12}, "12"},
      {"##", {-4}, "-4"},
      {"##", {0}, " 0"},
      {"##", {0.4f}, " 0"},
      {"##", {-0.4f}, " 0"},  // rounds to zero, shown without a sign
      {"##", {2.5f}, " 3"},
      {"##", {-2.5f}, "-3"},
      {"##", {1.5f}, " 2"},
      {"##", {123}, "%123"},
      {"##", {100}, "%100"},
      {"##", {99.5f}, "%100"},  // rounded before it is measured
      {"###", {-36}, "-36"},
      {"###", {-100}, "%-100"},
      {"## － ##", {3, 11}, " 3 － 11"},
      {"## － ##", {1, 2}, " 1 －  2"},
      {"## － ##", {123, 4}, "%123 －  4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatTemplate(c.templ, c.numbers), c.text)
        << "template \"" << c.templ << "\" first number " << c.numbers.front();
  }
}

// A field rounds by a shortcut of its own below 10^7; it must show what
// bareNumberText shows of std::round's value, for the halves and their
// neighbouring floats, up to and past the carry into 10^7.
TEST(FormatTemplate, FieldsShowTheTextOfTheRoundedValue) {
  std::vector<Figure> values;
  auto withNeighbours = [&values](Figure x) {
    for (Figure v : {std::nextafter(x, -1e30f), x, std::nextafter(x, 1e30f)}) {
      values.push_back(v);
      values.push_back(-v);
    }
  };
  for (int n = 0; n <= 2000; ++n) withNeighbours(static_cast<Figure>(n) + 0.5f);
  for (Figure x : {0.0f, 0.25f, 0.49999997f, 4194303.5f, 4194304.5f, 8388607.5f, 8388608.0f, 9999998.5f, 9999999.0f,
                   9999999.5f, 1e7f, 1.5e7f, 1e30f}) {
    withNeighbours(x);
  }
  for (std::uint32_t bits = 0; bits < 0x4b800000u; bits += 65'537) values.push_back(std::bit_cast<Figure>(bits));
  int mismatches = 0;
  for (Figure value : values) {
    const std::string text = bareNumberText(std::round(value));
    const std::string expected = text.size() > 3 ? "%" + text : std::string(3 - text.size(), ' ') + text;
    const std::string shown = formatTemplate("###", std::span<const Figure>(&value, 1));
    if (shown != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "value " << value << " shown as '" << shown << "', not '" << expected << "'";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The tables of small numbers must give what the texts made for them give,
// or nothing: every whole number from -1 to 1001, the halves and their
// neighbours, and a sweep of floats of every size and both signs.
TEST(SmallNumberTexts, AreTheTextsOfThoseNumbersOrNothing) {
  std::vector<Figure> values = {-0.0f, 1e-30f, -1e-30f, 999.99994f, 1e7f, 1e30f};
  for (int n = -1; n <= 1001; ++n) {
    const Figure whole = static_cast<Figure>(n);
    const Figure half = whole + 0.5f;
    for (Figure x : {whole, half}) {
      values.push_back(std::nextafter(x, -1e30f));
      values.push_back(x);
      values.push_back(std::nextafter(x, 1e30f));
    }
  }
  for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 4'099) {
    values.push_back(std::bit_cast<Figure>(bits));
    values.push_back(-std::bit_cast<Figure>(bits));
  }
  int mismatches = 0;
  auto check = [&mismatches](Figure value, std::string_view small, const std::string& text, const char* what) {
    if (!small.empty() && small != text && ++mismatches <= 10) {
      ADD_FAILURE() << what << " of " << value << ": '" << small << "', not '" << text << "'";
    }
  };
  int shown = 0;
  for (Figure value : values) {
    const std::string_view small = smallNumberShown(value);
    check(value, small, numberText(value) + " ", "shown number");
    if (!small.empty()) ++shown;
    for (const std::string templ : {"#", "##", "###"}) {
      check(value, smallFieldText(value, templ.size()), formatTemplate(templ, std::span<const Figure>(&value, 1)),
            "field");
    }
  }
  EXPECT_EQ(mismatches, 0);
  // Every whole number from 0 to 999 is in the table (-0 is shown as 0).
  for (int n = 0; n < 1000; ++n) {
    EXPECT_FALSE(smallNumberShown(static_cast<Figure>(n)).empty()) << n;
    EXPECT_EQ(smallFieldText(static_cast<Figure>(n), 3).size(), 3u) << n;
  }
  EXPECT_EQ(smallNumberShown(-0.0f), " 0 ");
  EXPECT_EQ(smallFieldText(99.4f, 2), "99");
  EXPECT_EQ(smallFieldText(99.5f, 2), "");  // 100 takes the "%" form
  EXPECT_EQ(smallFieldText(-0.4f, 1), "0");
  EXPECT_GT(shown, 1000);
}

}  // namespace
}  // namespace kelvora::console
