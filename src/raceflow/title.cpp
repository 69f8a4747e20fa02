/*
 * Shows the opening screen: heading, panel, logo and version, then a key prompt that holds the
 * program until a key arrives. The logo is kept as compact patterns that are widened as they are
 * printed.
 */
#include "raceflow/title.h"

#include <array>
#include <string>
#include <string_view>

#include "racebase/race_screen.h"

namespace kelvora::raceflow {
namespace {

using console::LineEnd;

// The name in large letters, three blocks of eleven lines for rows 6 to 16,
// drawn in two-column line-drawing characters; "." stands for two blanks.
struct LogoBlock {
  int colour;
  int firstColumn;
  std::array<std::string_view, 11> lines;
};

constexpr std::array<LogoBlock, 3> kLogo = {{
    {4, 4, {"", "┃..┏┛.......", "┃.┏┛........", "┃┏┛.........", "┣┛..........",
            "┣┓.....┏━━━┓", "┃┗┓....┃...┃", "┃.┗┓...┣━━━┛", "┃..┗┓..┃....",
            "┃...┃..┗━━━┛", ""}},
    {1, 29, {"", "..━┓........", "...┃........", "...┃........", "...┃........",
             "...┃.┃...┃..", "...┃.┃...┃..", "...┃.┗┓.┏┛..", "...┃..┃.┃...",
             "...┗━.┗━┛...", ""}},
    {6, 52, {"", "", "", "", "",
             "┏━━┓.┃┏━.━━━┓", "┃..┃.┣┛....┃", "┃..┃.┃..┏━━┫", "┃..┃.┃..┃..┃",
             "┗━━┛.┃..┗━━┻", ""}},
}};

// Copies byte by byte, which keeps multi-byte UTF-8 characters whole because none of their bytes
// equals ".". A pattern of 12 symbols comes out 24 columns wide, so the first block, starting at
// column 4, ends at 27, short of the second at 29.
std::string expandBlanks(std::string_view pattern) {
  std::string line;
  for (char c : pattern) {
    if (c == '.') {
      line += "  ";
    } else {
      line.push_back(c);
    }
  }
  return line;
}

void drawLogo(console::Console& con) {
  for (const LogoBlock& block : kLogo) {
    con.setColour(block.colour);
    for (size_t i = 0; i < block.lines.size(); ++i) {
      // The index picks the row, 6 for the first line and 16 for the eleventh, so the empty lines
      // must stay in the table to keep the letters at their height.
      con.moveCursor(6 + static_cast<int>(i), block.firstColumn);
      con.printText(expandBlanks(block.lines[i]));
    }
  }
}

}  // namespace

void showTitle(console::Console& con) {
  con.clearScreen();
  con.setColour(7);
  con.moveCursor(3, 25);
  con.printText("　　【 競馬予想支援ソフト】　　", LineEnd::End);
  racebase::drawShadowPanel(con, {20, 64}, {620, 264});
  drawLogo(con);
  con.setColour(3);
  con.moveCursor(20, 9);
  con.printText(" Ｖｅｒ４．２", LineEnd::End);
  con.setColour(22);
  // The prompt is written again at the same place on each pass until pollKey returns a key, which
  // is then dropped.
  for (;;) {
    con.moveCursor(23, 29);
    con.printText("Ｈｉｔ　Ａｎｙ　Ｋｅｙ");
    if (!con.pollKey().empty()) return;
  }
}

}  // namespace kelvora::raceflow
