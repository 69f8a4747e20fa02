// Taking a typed line apart: one number, an empty line, or a refusal.
#include "console/number_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora::console {
namespace {

using Kind = ParsedLine::Kind;

// Each row is parsed on its own, and a failed expectation does not stop the loop, so one run
// reports every wrong row.
TEST(NumberLine, OneNumberEmptyOrRefused) {
  struct Case {
    const char* line;
    Kind kind;
    // Rows that leave this out expect zero, which for an empty line is a checked result.
    Figure value = 0;
  };
  // Range is judged on the whole value, not the exponent alone: "0.01E41" is 1E39 and overflows,
  // while "0.001E-44" is 1E-47 and becomes zero.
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
      {"-1E-400", Kind::Number, 0},
      {".000000000000000000000000000000000000000000000000001", Kind::Number, 0},
      {"0.001E-44", Kind::Number, 0},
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
      {"1E400", Kind::Overflow},
      {"1000000000000000000000000000000000000000", Kind::Overflow},
      {"0.01E41", Kind::Overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("line '") + c.line + "'");
    const ParsedLine parsed = parseNumberLine(c.line);
    EXPECT_EQ(parsed.kind, c.kind);
    // A refused or overflowing line promises nothing about its value, so only its kind is checked.
    if (c.kind == Kind::Number || c.kind == Kind::Empty) {
      // The comparison is exact, without tolerance, but -0 equals 0, so "-1E-400" passes with
      // either sign of zero.
      EXPECT_EQ(parsed.value, c.value);
    }
  }
}

}  // namespace
}  // namespace kelvora::console

// The short whole numbers read without the number reader: the texts they
// take it reads alike, and they leave it every other text.
namespace kelvora::console {
namespace {

TEST(ShortWholeNumber, ReadsWhatTheNumberReaderReadsAlikeAndNothingElse) {
  struct Case {
    const char* text;
    bool taken;
    Figure value = 0;
  };
  const Case cases[] = {
      {"0", true, 0},       {"7", true, 7},        {"18", true, 18},   {"-36", true, -36},
      {"1234567", true, 1234567},                  {"-9999999", true, -9999999},
      {"12345678", false},  {"", false},           {"-", false},       {"+7", false},
      {" 7", false},        {"7 ", false},         {"2.5", false},     {"１２", false},
      {"--1", false},       {"1e3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Figure value = 42;
    EXPECT_EQ(readShortWhole(c.text, value), c.taken);
    if (!c.taken) continue;
    EXPECT_EQ(value, c.value);
    const ParsedLine parsed = parseNumberLine(c.text);
    EXPECT_EQ(parsed.kind, Kind::Number);
    EXPECT_EQ(parsed.value, c.value);
    // At the start of a longer text, up to a comma.
    const std::string line = std::string(c.text) + ",5";
    Figure taken = 42;
    EXPECT_EQ(takeShortWhole(line, taken), std::string_view(c.text).size());
    EXPECT_EQ(taken, c.value);
  }
  Figure value = 0;
  EXPECT_EQ(takeShortWhole("12345678,1", value), 0u);
  EXPECT_EQ(takeShortWhole("x", value), 0u);
  EXPECT_EQ(takeShortWhole("-,1", value), 0u);
}

}  // namespace
}  // namespace kelvora::console
