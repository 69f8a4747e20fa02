// The number reader's one-line editor: keys typed, line and cursor after.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/text_width.h"

namespace kelvora::console {
namespace {

// Characters are typed as themselves; [L] [R] [BS] [DEL] [UP] [DOWN] [ESC]
// are the editing keys.
std::vector<Key> keysOf(std::string_view script) {
  struct Named {
    std::string_view name;
    Key::Kind kind;
  };
  constexpr Named kNamed[] = {
      {"[L]", Key::Kind::Left},     {"[R]", Key::Kind::Right}, {"[BS]", Key::Kind::Backspace},
      {"[DEL]", Key::Kind::Delete}, {"[UP]", Key::Kind::Up},   {"[DOWN]", Key::Kind::Down},
      {"[ESC]", Key::Kind::Escape},
  };
  std::vector<Key> keys;
  std::u32string chars = decodeUtf8(script);
  for (size_t i = 0; i < chars.size();) {
    bool named = false;
    for (const Named& n : kNamed) {
      if (encodeUtf8(std::u32string_view(chars).substr(i, n.name.size())) == n.name) {
        keys.push_back(Key::of(n.kind));
        i += n.name.size();
        named = true;
        break;
      }
    }
    if (!named) keys.push_back(Key::character(chars[i++]));
  }
  return keys;
}

TEST(LineEditor, KeysTypedGiveLineAndCursor) {
  struct Case {
    const char* keys;
    int maxWidth;
    const char* line;
    size_t cursor;     // in characters
    int cursorColumn;  // in columns
  };
  const Case cases[] = {
      {"", 10, "", 0, 0},
      {"123", 10, "123", 3, 3},
      {"12[L]3", 10, "132", 2, 2},
      {"12[L][L][L]3", 10, "312", 1, 1},  // Left stops at the start
      {"12[R]3", 10, "123", 3, 3},        // Right stops at the end
      {"123[BS]", 10, "12", 2, 2},
      {"[BS]1", 10, "1", 1, 1},
      {"123[L][L][BS]", 10, "23", 0, 0},
      {"123[L][L][DEL]", 10, "13", 1, 1},
      {"123[DEL]", 10, "123", 3, 3},
      {"１２[L]", 10, "１２", 1, 2},
      {"１２[BS]3", 10, "１3", 2, 3},
      {"　１[L][L][DEL]", 10, "１", 0, 0},
      {"1[UP][DOWN][ESC]2", 10, "12", 2, 2},  // keys with no use here change nothing
      {"1\t\x7f" "2", 10, "12", 2, 2},        // nor do control characters
      {"12345", 4, "1234", 4, 4},
      {"123２", 4, "123", 3, 3},  // a two-column character needs two free columns
      {"12２", 4, "12２", 3, 4},
      {"1234[L][L]9", 4, "1234", 2, 2},
      {"ｱｲｳ", 3, "ｱｲｳ", 3, 3},  // half-width katakana take one column
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("keys '") + c.keys + "'");
    LineEditor editor(c.maxWidth);
    for (const Key& key : keysOf(c.keys)) EXPECT_FALSE(editor.feed(key));
    EXPECT_EQ(editor.text(), c.line);
    EXPECT_EQ(editor.cursor(), c.cursor);
    EXPECT_EQ(editor.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(editor.width(), textWidth(c.line));
  }
}

// The editor keeps the line's UTF-8 text, its width and the cursor's column
// as keys arrive; after every key they must be what the line itself gives.
TEST(LineEditor, KeptTextWidthAndColumnFollowEveryKey) {
  struct Case {
    const char* keys;
    int maxWidth;
  };
  const Case cases[] = {
      {"12[L][L]３[R]４[BS][BS]5[DEL][L][DEL]", 20},
      {"１２３[L][L][BS]ｱ[R][R][R]é[L][L][DEL]9", 20},
      {"a\u00e9\u0800\U0001F600[L][L]b[L][L][L][BS][DEL][R][R][R][R]c", 20},  // 1 to 4 bytes each
      {"１２３４[L][L]5[L]６７[BS][BS][BS]８", 6},                              // the width limit mid-line
      {"ｱｲｳｴｵ[L][L][L][DEL][DEL]１[L][BS][BS]２", 5},
      {"[L][BS][DEL][R]１[L][L][BS][R][R][DEL]", 3},                            // nothing to move over
      {"12345678[L][L][L][L][BS][BS]ab[R][R][DEL][DEL][L]", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("keys '") + c.keys + "'");
    LineEditor editor(c.maxWidth);
    int step = 0;
    for (const Key& key : keysOf(c.keys)) {
      editor.feed(key);
      SCOPED_TRACE("after key " + std::to_string(++step));
      const std::u32string& line = editor.line();
      int width = 0;
      int cursorColumn = 0;
      for (size_t i = 0; i < line.size(); ++i) {
        width += charWidth(line[i]);
        if (i < editor.cursor()) cursorColumn += charWidth(line[i]);
      }
      ASSERT_LE(editor.cursor(), line.size());
      ASSERT_EQ(editor.text(), encodeUtf8(line));
      ASSERT_EQ(editor.width(), width);
      ASSERT_LE(editor.width(), c.maxWidth);
      ASSERT_EQ(editor.cursorColumn(), cursorColumn);
    }
  }
}

TEST(LineEditor, ReturnEndsTheLineAsTyped) {
  LineEditor editor(10);
  for (const Key& key : keysOf("1２[L]")) editor.feed(key);
  EXPECT_TRUE(editor.feed(Key::of(Key::Kind::Return)));
  EXPECT_EQ(editor.text(), "1２");
}

TEST(KeyText, CharactersAreThemselvesAndReturnIsCarriageReturn) {
  EXPECT_EQ(keyText(Key::character(U'Y')), "Y");
  EXPECT_EQ(keyText(Key::character(U'１')), "１");
  EXPECT_EQ(keyText(Key::of(Key::Kind::Return)), "\r");
  EXPECT_EQ(keyText(Key::of(Key::Kind::Escape)), "\x1b");
}

}  // namespace
}  // namespace kelvora::console
