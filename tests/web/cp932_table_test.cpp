// The web page's CP932 converter, from tables generated at build time,
// answers as the C library's iconv does: every character, every byte and
// byte pair, and the texts that have no counterpart.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "console/cp932.h"
#include "console/utf8.h"

namespace {

std::optional<std::string> throughIconv(const char* to, const char* from, const std::string& text) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* at = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &at, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

TEST(WebCp932, EveryCharacterEncodesAsIconvEncodesIt) {
  int encoded = 0;
  for (char32_t ch = 1; ch <= 0x10FFFF; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    const std::string utf8 = kelvora::console::encodeUtf8(ch);
    const auto expected = throughIconv("CP932", "UTF-8", utf8);
    ASSERT_EQ(kelvora::console::encodeCp932(utf8), expected) << "U+" << std::hex << static_cast<unsigned>(ch);
    if (expected) ++encoded;
  }
  EXPECT_GT(encoded, 7000);
}

TEST(WebCp932, EveryByteAndBytePairDecodesAsIconvDecodesIt) {
  for (int lead = 0; lead < 256; ++lead) {
    const std::string one(1, static_cast<char>(lead));
    ASSERT_EQ(kelvora::console::decodeCp932(one), throughIconv("UTF-8", "CP932", one)) << lead;
    for (int trail = 0; trail < 256; ++trail) {
      const std::string two{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(kelvora::console::decodeCp932(two), throughIconv("UTF-8", "CP932", two)) << lead << " " << trail;
    }
  }
}

TEST(WebCp932, TextsOfTheLogAndTheirFailures) {
  const std::string texts[] = {
      "\"1996-03-10 11ﾚｰｽ 500万\"\r\n\"馬　番\",1,2\r\n\"連対率\",\"?%\"\r\n",
      "－～∥—①＼~\\",  // where CP932 and Shift_JIS part
      "表ソ能",          // trail bytes 0x5C
      "",
      "A\xF0\x9F\x98\x80",  // an emoji: no CP932 form
  };
  for (const std::string& text : texts) {
    const auto expected = throughIconv("CP932", "UTF-8", text);
    EXPECT_EQ(kelvora::console::encodeCp932(text), expected) << text;
    if (expected) {
      EXPECT_EQ(kelvora::console::decodeCp932(*expected), throughIconv("UTF-8", "CP932", *expected));
    }
  }
  // A lead byte at the end, and one before a byte that cannot trail.
  for (const std::string& bytes : {std::string("A\x82"), std::string("\x82\x20"), std::string("\x80")}) {
    EXPECT_EQ(kelvora::console::decodeCp932(bytes), std::nullopt);
    EXPECT_EQ(throughIconv("UTF-8", "CP932", bytes), std::nullopt);
  }
}

}  // namespace
