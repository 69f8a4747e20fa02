// The text form of numbers and the "#" templates.
#include "console/number_text.h"

#include <gtest/gtest.h>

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
  }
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

}  // namespace
}  // namespace kelvora::console
