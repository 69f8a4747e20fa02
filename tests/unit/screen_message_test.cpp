// The results screen's messages: the log's failures in the screen's words,
// laid out in whole rows.
#include <gtest/gtest.h>

#include "console/text_width.h"
#include "results/screen_message.h"

namespace kelvora::test {
namespace {

using results::messageRows;
using results::shownFileName;
using Cause = racelog::LogFailure::Cause;

// A path is cut to its last component: a trailing slash is ignored, and a bare "/" stays as it is.
// The escape byte comes out as the visible text \x1b, so a file name cannot send a control
// sequence. In the 20-column case, 14 n's and ".dat" take 18 columns, which leaves two for the
// ellipsis.
TEST(ScreenMessage, NamesTheFileByItsLastComponentAndKeepsTheEndOfALongOne) {
  struct Case {
    std::string path;
    int columns;
    std::string shown;
  };
  const Case cases[] = {
      {"KELVORA4.DAT", 40, "KELVORA4.DAT"},
      {"/some/deeper/folder/none.dat", 40, "none.dat"},
      {"logs/", 40, "logs"},
      {"/", 40, "/"},
      {"a\x1b[2Jb.dat", 40, "a\\x1b[2Jb.dat"},
      {"/x/" + std::string(50, 'n') + ".dat", 20, "…" + std::string(14, 'n') + ".dat"},
      {"記録記録記録記録記録.dat", 12, "…録記録.dat"},
  };
  for (const Case& c : cases) {
    const std::string shown = shownFileName(c.path, c.columns);
    // The limit is in screen columns, not bytes: a kanji is three bytes in UTF-8 but two columns
    // wide.
    EXPECT_LE(console::textWidth(shown), c.columns) << c.path;
    EXPECT_EQ(shown, c.shown) << c.path;
  }
}

TEST(ScreenMessage, PutsTheReasonBeforeTheName) {
  const racelog::LogFailure missing(Cause::CannotRead, "/a/b/none.dat", "No such file or directory",
                                        "cannot read the log /a/b/none.dat: No such file or directory");
  EXPECT_EQ(results::failureMessage(missing, "/a/b/none.dat"),
            "記録ファイルを読めません：No such file or directory（none.dat）");
  // With an empty reason the message goes straight to the name, with no colon.
  const racelog::LogFailure changed(Cause::LogChanged, "KELVORA4.DAT", "", "the log changed");
  EXPECT_EQ(results::failureMessage(changed, "KELVORA4.DAT"),
            "保存中に記録ファイルがほかで変えられたので、何も変えていません（KELVORA4.DAT）");
}

// Every row within the width, nothing lost, words kept whole.
TEST(ScreenMessage, BreaksRowsBetweenCharactersAndWordsNeverAtTheEdge) {
  struct Case {
    std::string text;
    int columns;
    std::vector<std::string> rows;
  };
  // In "ab記録" at 5 columns, "ab記" takes 4 and 録 needs two more, so it moves down whole and a
  // column stays empty. The blank at a break is dropped, and a word longer than a row is cut at
  // the width: 20 x's give 8, 8 and 4.
  const Case cases[] = {
      {"", 79, {}},
      {"short", 79, {"short"}},
      {"記録ファイルを読めません", 10, {"記録ファイ", "ルを読めま", "せん"}},
      {"ab記録", 5, {"ab記", "録"}},
      {"No such file or directory", 12, {"No such file", "or directory"}},
      {"保存：No such", 9, {"保存：No", "such"}},
      {std::string(20, 'x'), 8, {"xxxxxxxx", "xxxxxxxx", "xxxx"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> rows = messageRows(c.text, c.columns);
    EXPECT_EQ(rows, c.rows) << c.text;
    for (const std::string& row : rows) EXPECT_LE(console::textWidth(row), c.columns) << row;
  }
}

}  // namespace
}  // namespace kelvora::test
