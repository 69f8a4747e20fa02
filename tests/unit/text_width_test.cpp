// Column widths of texts held as UTF-8, which must match their Shift_JIS
// byte counts, and the half-width conversion.
#include "console/text_width.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace kelvora::console {
namespace {

TEST(TextWidth, EveryClassOfCharacterTheTextsUse) {
  struct Case {
    const char* text;
    int width;
  };
  const Case cases[] = {
      {"", 0},
      {"? ", 2},
      {"(ERR=6)", 7},
      {"ｵｰﾌﾟﾝ", 5},  // half-width katakana, one column each
      {"ﾚｰｽ", 3},
      {"･", 1},
      {"◎", 2},
      {"○", 2},
      {"▲", 2},
      {"－", 2},
      {"　", 2},  // the ideographic space
      {"１２", 4},
      {"馬番", 4},
      {"ファイル･ディスク", 17},
      {"I/O デバイス に異常があります(ERR=57)", 37},
  };
  for (const auto& c : cases) EXPECT_EQ(textWidth(c.text), c.width) << c.text;
}

// The rule in one sweep: for every character Shift_JIS can hold, the
// columns are its byte count in the log's encoding.
TEST(TextWidth, MatchesTheShiftJisByteCountOfEveryCharacter) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int encodable = 0;
  for (char32_t ch = 1; ch < 0x10000; ++ch) {
    if (ch >= 0xD800 && ch < 0xE000) continue;
    // CP932 folds these two onto the one-byte backslash and tilde; no text
    // of the system uses them.
    if (ch == 0x00A5 || ch == 0x203E) continue;
    std::string in = encodeUtf8(ch);
    char out[8];
    char* inPtr = in.data();
    char* outPtr = out;
    size_t inLeft = in.size();
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) continue;
    ++encodable;
    const auto bytes = static_cast<int>(sizeof out - outLeft);
    EXPECT_EQ(charWidth(ch), bytes) << "U+" << std::hex << static_cast<unsigned>(ch);
  }
  iconv_close(cd);
  EXPECT_GT(encodable, 7000);  // the sweep did reach the two-byte range
}

TEST(Utf8, RoundTripsAndMarksBrokenBytes) {
  const std::u32string chars = U"a\u00e9\u99ac\uff71\U0001F40E";
  EXPECT_EQ(decodeUtf8(encodeUtf8(chars)), chars);
  EXPECT_EQ(decodeUtf8("\xe9\xa6"), U"\uFFFD");          // cut off
  EXPECT_EQ(decodeUtf8("\xe9" "a"), U"\uFFFD" U"a");      // broken: the next byte stays
  EXPECT_EQ(decodeUtf8("\xe9\xa6" "a"), U"\uFFFD" U"a");
  EXPECT_EQ(decodeUtf8("\x80\xff" "1"), U"\uFFFD\uFFFD" U"1");
}

TEST(ToHalfWidth, FullWidthFormsBecomeAscii) {
  struct Case {
    const char* text;
    const char* half;
  };
  const Case cases[] = {
      {"６０", "60"},
      {"？", "?"},
      {"", ""},
      {"　ＡＢｃ！～", " ABc!~"},
      {"12ab", "12ab"},
      {"馬ｱ", "馬ｱ"},  // no half-width form asked for: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(toHalfWidth(c.text), c.half) << c.text;
}

}  // namespace
}  // namespace kelvora::console
