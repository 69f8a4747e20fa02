// The one UTF-8 decoder as its readers meet it: the screen's texts and
// widths, the keys, and the race files' check all take the same characters
// and the same broken pieces from the same bytes.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "batch/text_encoding.h"
#include "console/text_width.h"
#include "console/key_decoder.h"

namespace kelvora::console {
namespace {

constexpr char32_t kBad = kReplacement;

struct Case {
  const char* name;
  std::string bytes;
  std::u32string chars;  // a broken piece is one U+FFFD
  bool valid;            // as a race file's UTF-8
};

const Case kCases[] = {
    {"ascii", "a1 ", U"a1 ", true},
    {"two bytes", "\xc3\xa9", U"\u00e9", true},
    {"three bytes", "馬ｱ", U"馬ｱ", true},
    {"four bytes", "\xf0\x9f\x98\x80", U"\U0001F600", true},
    {"the highest code point", "\xf4\x8f\xbf\xbf", U"\U0010FFFF", true},
    {"a real U+FFFD", "\xef\xbf\xbd", U"\uFFFD", true},
    {"overlong two bytes", "\xc0\xb5", {kBad, kBad}, false},
    {"overlong three bytes", "\xe0\x80\xb1", {kBad, kBad, kBad}, false},
    {"overlong four bytes", "\xf0\x8f\xbf\xbf", {kBad, kBad, kBad, kBad}, false},
    {"a surrogate", "\xed\xa0\x80", {kBad, kBad, kBad}, false},
    {"above U+10FFFF", "\xf4\x90\x80\x80", {kBad, kBad, kBad, kBad}, false},
    {"a byte that starts nothing", "\xf5" "1", {kBad, U'1'}, false},
    {"a stray continuation", "\x80" "2", {kBad, U'2'}, false},
    {"broken by the next byte", "\xe3\x81" "a", {kBad, U'a'}, false},
    {"cut short by the end", "x\xe9\xa6", {U'x', kBad}, false},
};

TEST(Utf8, EveryReaderTakesTheSamePiecesFromTheSameBytes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodeUtf8(c.bytes), c.chars);

    int width = 0;
    for (char32_t ch : c.chars) width += charWidth(ch);
    EXPECT_EQ(textWidth(c.bytes), width);

    console::KeyDecoder keys;
    keys.feed(c.bytes);
    std::u32string typed;
    while (const Key key = keys.next(true)) typed.push_back(key.ch);
    EXPECT_EQ(typed, c.chars);

    batch::Utf8Validator whole;
    whole.feed(c.bytes);
    EXPECT_EQ(whole.valid(), c.valid);
  }
}

// A file is checked piece by piece as it is read: wherever the pieces are
// cut, inside a character or not, the verdict is the one for the whole.
TEST(Utf8, RaceFileCheckIsTheSameWhereverItsPiecesAreCut) {
  for (const Case& c : kCases) {
    const std::string bytes = "日付," + c.bytes + ",馬番";
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      for (size_t second = cut; second <= bytes.size(); ++second) {
        batch::Utf8Validator pieces;
        pieces.feed(bytes.substr(0, cut));
        pieces.feed(bytes.substr(cut, second - cut));
        pieces.feed(bytes.substr(second));
        EXPECT_EQ(pieces.valid(), c.valid) << c.name << ", cut at " << cut << " and " << second;
      }
    }
  }
  batch::Utf8Validator open;
  open.feed("\xe9\xa6");
  EXPECT_FALSE(open.valid());  // a character left unfinished at the end
  open.feed("\xac");
  EXPECT_TRUE(open.valid());
}

}  // namespace
}  // namespace kelvora::console
