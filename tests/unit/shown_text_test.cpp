// Texts from files and the command line as messages show them: control
// characters and broken bytes written out, long texts cut.
#include <gtest/gtest.h>

#include <string>

#include "console/shown_text.h"
#include "console/text_width.h"

namespace kelvora::console {
namespace {

TEST(ShownText, WritesOutWhatWouldActOnATerminalAndCutsLongTexts) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"6-2 1,230円", "6-2 1,230円"},
      {"a\x1b[2Jb", "a\\x1b[2Jb"},                      // clears the screen
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},       // sets a window's title
      {std::string("x\0y", 3), "x\\0y"},                 // would cut the line short
      {"1\t2\r\n", "1\\t2\\r\\n"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b" "2J", "\\u009b2J"},                    // the eight-bit CSI
      {"\xff\x81" "A", "\\xff\\x81A"},                   // not UTF-8 (CP932 left undecoded)
      {"\xc0\xaf", "\\xc0\\xaf"},                        // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},               // a surrogate
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},                  // U+FFFD itself is a character
      {std::string(60, 'x'), std::string(60, 'x')},
      {std::string(61, 'x'), std::string(60, 'x') + "…"},
      {std::string(10'000'000, '9'), std::string(60, '9') + "…"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownText(c.text), c.shown) << ::testing::PrintToString(c.text.substr(0, 80));
  }
  // Characters are counted, not bytes: sixty full-width digits stay whole.
  std::string wide;
  for (int k = 0; k < 61; ++k) wide += "１";
  EXPECT_EQ(shownText(wide), wide.substr(0, 180) + "…");
  // A path is escaped, never cut.
  const std::string path = "/tmp/" + std::string(200, 'd') + "/\x1b.dat";
  EXPECT_EQ(shownPath(path), "/tmp/" + std::string(200, 'd') + "/\\x1b.dat");
}

TEST(ShownText, KnowsWhichTextsHoldControlCharacters) {
  EXPECT_FALSE(hasControlCharacters("1996-03-10 11ﾚｰｽ 500万"));
  EXPECT_FALSE(hasControlCharacters("\xc2\xa0"));  // U+00A0, no control
  for (const std::string& text : {std::string("a\x1b"), std::string("\t"), std::string(1, '\0'),
                                 std::string("\x7f"), std::string("\xc2\x85")}) {
    EXPECT_TRUE(hasControlCharacters(text)) << ::testing::PrintToString(text);
    EXPECT_FALSE(hasControlCharacters(escapedText(text))) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace kelvora::console
