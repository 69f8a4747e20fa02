// Taking a typed line apart: one number, an empty line, or a refusal.
#include "console/number_parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora::console {
namespace {

using Kind = ParsedLine::Kind;

TEST(NumberLine, OneNumberEmptyOrRefused) {
  struct Case {
    const char* line;
    Kind kind;
    Figure value = 0;
  };
  const Case cases[] = {
      {"", Kind::Empty},
      {"   ", Kind::Empty},
      {"　", Kind::Empty},
      {"　１２", Kind::Number, 12},
      {"－３．５", Kind::Number, -3.5f},
      {"＋７", Kind::Number, 7},
      {"-5", Kind::Number, -5},
      {"2.5", Kind::Number, 2.5f},
      {"+3", Kind::Number, 3},
      {" 7 ", Kind::Number, 7},
      {"1E3", Kind::Number, 1000},
      {"1e-2", Kind::Number, 0.01f},
      {".5", Kind::Number, 0.5f},
      {"5.", Kind::Number, 5},
      {"0", Kind::Number, 0},
      {"1E-50", Kind::Number, 0},  // too small to hold is zero, not an overflow
      {"3.4E38", Kind::Number, 3.4e38f},
      {"abc", Kind::Refused},
      {"12a", Kind::Refused},
      {"1,2", Kind::Refused},
      {"1 2", Kind::Refused},
      {"E5", Kind::Refused},
      {"1E", Kind::Refused},
      {"-", Kind::Refused},
      {".", Kind::Refused},
      {"+-1", Kind::Refused},
      {"1E39", Kind::Overflow},
      {"-4E38", Kind::Overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("line '") + c.line + "'");
    const ParsedLine parsed = parseNumberLine(c.line);
    EXPECT_EQ(parsed.kind, c.kind);
    if (c.kind == Kind::Number || c.kind == Kind::Empty) {
      EXPECT_EQ(parsed.value, c.value);
    }
  }
}

// Short plain numbers take a shortcut around the standard reader; the value
// must be the float that from_chars reads, bit for bit, wherever the point
// stands, with leading zeros, either sign and up to seven digits.
TEST(NumberLine, ShortNumbersReadAsTheStandardReaderReadsThem) {
  std::vector<std::uint32_t> wholes = {0, 1, 5, 9, 10, 99, 8'388'607, 8'388'608, 9'999'999};
  for (std::uint32_t w = 3; w < 10'000'000; w = w * 7 / 5 + 11) wholes.push_back(w);
  for (std::uint32_t w = 1'000'000; w < 10'000'000; w += 99'991) wholes.push_back(w);
  int mismatches = 0;
  for (const std::uint32_t whole : wholes) {
    const std::string digits = std::to_string(whole);
    for (size_t zeros = 0; digits.size() + zeros <= 7; ++zeros) {
      const std::string padded = std::string(zeros, '0') + digits;
      // Every place of the point, none, and after the last digit.
      for (size_t point = 0; point <= padded.size() + 1; ++point) {
        std::string number = padded;
        if (point <= padded.size()) number.insert(point, ".");
        Figure expected = 0;
        std::from_chars(number.data(), number.data() + number.size(), expected);
        for (const char* sign : {"", "-", "+"}) {
          const std::string line = sign + number;
          const ParsedLine parsed = parseNumberLine(line);
          const Figure want = sign[0] == '-' ? -expected : expected;
          if ((parsed.kind != Kind::Number || std::bit_cast<std::uint32_t>(parsed.value) !=
                                                  std::bit_cast<std::uint32_t>(want)) &&
              ++mismatches <= 10) {
            ADD_FAILURE() << "'" << line << "' read as " << parsed.value << ", not " << want;
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace kelvora::console
