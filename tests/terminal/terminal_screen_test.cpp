// The terminal front end as a person at an xterm-like terminal sees it: the
// real program in a pseudo-terminal of 25x80, read cell by cell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "console/text_width.h"
#include "vterm_session.h"

namespace kelvora::test {
namespace {

constexpr int kBlack = 0;
constexpr int kYellow = 3;
constexpr int kCyan = 6;
constexpr int kWhite = 7;

const std::string kCaption = "　　【 競馬予想支援ソフト】　　";
const std::string kKeyPrompt = "Ｈｉｔ　Ａｎｙ　Ｋｅｙ";

bool isBoxDrawing(uint32_t ch) { return ch >= 0x2500 && ch <= 0x257F; }

// libvterm keeps no colours of its own for the right half of a wide character.
bool isRightHalf(const VTermScreenCell& c) { return c.chars[0] == 0xFFFFFFFF; }

// Whether the text stands at (row, col), in the columns the system gives it.
bool shows(const VtermSession& s, int row, int col, const std::string& text) {
  return s.text(row, col, console::textWidth(text)) == text;
}

bool titleShown(const VtermSession& s) { return shows(s, 23, 29, kKeyPrompt); }

// The whole bottom row in cyan, with the name at its left end.
bool bannerShown(const VtermSession& s) {
  for (int col = 1; col <= 80; ++col) {
    const VTermScreenCell c = s.cell(25, col);
    if (!isRightHalf(c) && paperOf(c) != kCyan) return false;
  }
  return shows(s, 25, 1, " Kelvora　Ver4.2");
}

std::string screenOf(const VtermSession& s) { return "screen:\n" + s.dump(); }

// The title screen as the program's headless mode leaves it when its input
// ends there: the model's own text, row by row.
std::vector<std::u32string> modelTitleRows() {
  const TempDir folder;
  const std::string dir = folder.path().string();
  const std::string screenFile = dir + "/screen.txt";
  const std::string command = "cd " + dir + " && " + KELVORA_BINARY +
                              " --headless --screen " + screenFile + " </dev/null >/dev/null 2>&1";
  std::system(command.c_str());
  std::ifstream in(screenFile);
  std::vector<std::u32string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(console::decodeUtf8(line));
  return rows;
}

TEST(TerminalTitle, ShowsCaptionBlinkingPromptAndCyanPanel) {
  VtermSession s;
  ASSERT_TRUE(s.waitFor([&] { return titleShown(s); })) << screenOf(s);
  EXPECT_TRUE(s.altScreen());
  EXPECT_FALSE(s.cursorVisible());

  EXPECT_TRUE(shows(s, 3, 25, kCaption)) << screenOf(s);
  EXPECT_EQ(inkOf(s.cell(3, 27)), kWhite);
  for (int col = 29; col < 29 + console::textWidth(kKeyPrompt); col += 2) {
    const VTermScreenCell c = s.cell(23, col);
    EXPECT_TRUE(c.attrs.blink) << "col " << col;
    EXPECT_EQ(inkOf(c), kYellow) << "col " << col;
  }
  // The plane shows through blank cells; black is explicit, so it stays
  // black on a terminal with a light background.
  EXPECT_EQ(paperOf(s.cell(10, 40)), kCyan);
  EXPECT_EQ(paperOf(s.cell(5, 4)), kCyan);
  EXPECT_EQ(paperOf(s.cell(5, 77)), kCyan);
  EXPECT_EQ(paperOf(s.cell(1, 1)), kBlack);
  EXPECT_EQ(paperOf(s.cell(10, 80)), kBlack);
  // The 5-dot shadow below the panel shows as the lower half of row 17.
  const VTermScreenCell shadow = s.cell(17, 40);
  EXPECT_EQ(shadow.chars[0], U'▀');
  EXPECT_EQ(inkOf(shadow), kCyan);
  EXPECT_EQ(paperOf(shadow), kWhite);
}

// Where the terminal differs from the model's rows; empty when it shows them.
std::string differences(const VtermSession& s, const std::vector<std::u32string>& model,
                        int* overlaid) {
  std::ostringstream out;
  for (int row = 1; row <= 25; ++row) {
    int col = 1;
    for (char32_t ch : model[static_cast<size_t>(row - 1)]) {
      const int width = console::charWidth(ch);
      const VTermScreenCell lead = s.cell(row, col);
      const bool blank = lead.chars[0] == 0 || lead.chars[0] == U' ' || lead.chars[0] == U'▀';
      if (ch == U' ' ? !blank : lead.chars[0] != static_cast<uint32_t>(ch)) {
        out << "row " << row << " col " << col << ": U+" << std::hex << lead.chars[0] << std::dec
            << "\n";
      }
      if (width == 2 && ch != U' ') {
        const uint32_t right = s.cell(row, col + 1).chars[0];
        if (lead.width == 1) {
          ++*overlaid;
          // Written over two blanks: the second column is blank or carries
          // the stroke on.
          if (right != 0 && right != U' ' && !isBoxDrawing(right)) {
            out << "row " << row << " col " << col + 1 << ": right half U+" << std::hex << right
                << std::dec << "\n";
          }
        } else if (lead.width != 2) {
          out << "row " << row << " col " << col << ": width " << int{lead.width} << "\n";
        }
      }
      col += width;
    }
  }
  return out.str();
}

// Every character stands in the column the model gives it, two-column ones
// in exactly two columns, including those the C library counts as one
// (the line-drawing characters of the logo).
TEST(TerminalTitle, EveryCharacterLandsInItsModelColumns) {
  const std::vector<std::u32string> model = modelTitleRows();
  ASSERT_EQ(model.size(), 25u);
  VtermSession s;
  int overlaid = 0;
  s.waitFor([&] { return titleShown(s) && differences(s, model, &overlaid).empty(); });
  overlaid = 0;
  EXPECT_EQ(differences(s, model, &overlaid), "") << screenOf(s);
  EXPECT_GT(overlaid, 0);
  // A stroke that goes right is carried on through the second column.
  EXPECT_EQ(s.cell(10, 4).chars[0], U'┣');
  EXPECT_EQ(s.cell(10, 5).chars[0], U'━');
  EXPECT_EQ(s.cell(7, 4).chars[0], U'┃');
  EXPECT_EQ(s.cell(7, 5).chars[0], 0u);
}

// A terminal that shows ambiguous characters two columns wide, or one that
// never answers the width question, gets no half blocks and the logo's
// glyphs alone, each of which then fills (or at worst leaves blank) its two
// columns without pushing anything along.
TEST(TerminalTitle, WideOrSilentTerminalGetsGlyphsWithoutFill) {
  struct Case {
    const char* name;
    std::function<std::string(std::string_view)> filter;
  };
  auto widen = [](std::string_view bytes) {
    // Report one more column after the line-drawing character and two more
    // after the half block, as a terminal that draws them wide would.
    static const std::regex report("\x1b\\[(\\d+);(\\d+)R");
    std::string out;
    int seen = 0;
    std::string text(bytes);
    auto it = std::sregex_iterator(text.begin(), text.end(), report);
    size_t last = 0;
    for (; it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      out += text.substr(last, static_cast<size_t>(m.position()) - last);
      const int col = std::stoi(m[2]) + (seen++ == 0 ? 1 : 2);
      out += "\x1b[" + m[1].str() + ";" + std::to_string(col) + "R";
      last = static_cast<size_t>(m.position() + m.length());
    }
    return out + text.substr(last);
  };
  auto silence = [](std::string_view bytes) {
    static const std::regex report("\x1b\\[\\d+;\\d+R");
    return std::regex_replace(std::string(bytes), report, "");
  };
  for (const Case& c : {Case{"wide", widen}, Case{"silent", silence}}) {
    SCOPED_TRACE(c.name);
    SessionOptions options;
    options.replyFilter = c.filter;
    VtermSession s(options);
    ASSERT_TRUE(s.waitFor([&] { return titleShown(s) && s.cell(10, 6).chars[0] == U'┛'; }))
        << screenOf(s);
    EXPECT_TRUE(shows(s, 3, 25, kCaption));
    EXPECT_EQ(s.cell(10, 4).chars[0], U'┣');
    EXPECT_EQ(s.cell(10, 5).chars[0], 0u);
    const VTermScreenCell shadow = s.cell(17, 40);
    EXPECT_EQ(shadow.chars[0], 0u);
    EXPECT_EQ(paperOf(shadow), kCyan);
  }
}

// In a plain ASCII locale no Japanese character could be encoded; the
// program falls back to UTF-8 on its own.
TEST(TerminalTitle, ShowsJapaneseWhateverTheLocale) {
  const std::map<std::string, std::string> locales[] = {
      {{"LANG", ""}}, {{"LANG", "C"}}, {{"LC_ALL", "C"}}, {{"LANG", "C.UTF-8"}}};
  for (const auto& env : locales) {
    SCOPED_TRACE(env.begin()->first + "=" + env.begin()->second);
    SessionOptions options;
    options.env = env;
    VtermSession s(options);
    EXPECT_TRUE(s.waitFor([&] { return titleShown(s) && shows(s, 3, 25, kCaption); }))
        << screenOf(s);
  }
}

TEST(TerminalRun, AnyKeyLeadsToTheBannerInReverseCyan) {
  VtermSession s;
  ASSERT_TRUE(s.waitFor([&] { return titleShown(s); })) << screenOf(s);
  s.type(U"x");
  ASSERT_TRUE(s.waitFor([&] { return bannerShown(s); })) << screenOf(s);
  EXPECT_EQ(s.text(25, 2, 7), "Kelvora");
  for (int col = 1; col <= 80; ++col) {
    const VTermScreenCell c = s.cell(25, col);
    if (isRightHalf(c)) continue;
    EXPECT_EQ(paperOf(c), kCyan) << "col " << col;
    // Reverse is painted as black on the colour, not left to the terminal.
    EXPECT_FALSE(c.attrs.reverse) << "col " << col;
    if (c.chars[0] != 0 && c.chars[0] != U' ') {
      EXPECT_EQ(inkOf(c), kBlack) << "col " << col;
    }
  }
  EXPECT_EQ(s.rowText(3), "");
  EXPECT_EQ(paperOf(s.cell(10, 4)), kBlack);
}

// The number reader's editing keys arrive as the terminal sends them.
TEST(TerminalRun, EditingKeysReachTheNumberReader) {
  VtermSession s;
  ASSERT_TRUE(s.waitFor([&] { return titleShown(s); })) << screenOf(s);
  s.type(U" ");
  ASSERT_TRUE(s.waitFor([&] { return bannerShown(s) && s.cursorVisible(); })) << screenOf(s);
  // The prompt ends in "? ", the answer follows.
  const std::string row = s.rowText(10) + " ";
  ASSERT_EQ(row.substr(row.size() - 2), "? ") << screenOf(s);
  s.type(U"123");
  s.press(VTERM_KEY_LEFT);
  s.press(VTERM_KEY_BACKSPACE);
  s.press(VTERM_KEY_DEL);
  s.type(U"４");
  EXPECT_TRUE(s.waitFor([&] { return s.rowText(10) == row + "1４"; })) << screenOf(s);
  s.press(VTERM_KEY_ENTER);
  // Accepted: the next entry screen replaces the prompt.
  EXPECT_TRUE(s.waitFor([&] { return s.rowText(10).find("?") == std::string::npos; }))
      << screenOf(s);
}

TEST(TerminalRun, SignalsEndTheRunAndRestoreTheTerminal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    VtermSession s;
    ASSERT_TRUE(s.waitFor([&] { return titleShown(s); })) << screenOf(s);
    s.sendSignal(signal);
    EXPECT_EQ(s.waitForExit(), 128 + signal);
    EXPECT_FALSE(s.altScreen());
    EXPECT_TRUE(s.cursorVisible());
  }
}

// Where it cannot run it says why in one message on stderr, never touching
// the screen: nothing but that message is written (the terminal is looked
// up before the question of its widths is sent).
TEST(TerminalRun, RefusesToStartWhereItCannotRun) {
  struct Case {
    const char* name;
    bool stdinFromDevNull;
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    int status;
    const char* mentions;
  };
  const Case cases[] = {
      {"input not a terminal", true, {}, {"--sound", "off"}, 2, "--headless"},
      {"unknown terminal",
       false,
       {{"TERM", "kelvora-nosuch"}},
       {"--sound", "off"},
       2,
       "no terminfo entry for TERM=kelvora-nosuch"},
      {"no TERM", false, {{"TERM", ""}}, {"--sound", "off"}, 2, "TERM is not set; set TERM to your terminal's name"},
      {"a terminal without cursor addressing",
       false,
       {{"TERM", "dumb"}},
       {"--sound", "off"},
       2,
       "TERM=dumb cannot place the cursor; set TERM"},
      {"sound on without a device",
       false,
       {{"SDL_AUDIODRIVER", "kelvora-nosuch"}},
       {"--sound", "on"},
       1,
       "kelvora: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionOptions options;
    options.stdinFromDevNull = c.stdinFromDevNull;
    options.env = c.env;
    options.args = c.args;
    VtermSession s(options);
    EXPECT_EQ(s.waitForExit(), c.status);
    EXPECT_NE(s.dump().find(c.mentions), std::string::npos) << screenOf(s);
    EXPECT_FALSE(s.everAltScreen());
    EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << s.output();
    EXPECT_EQ(s.dump().find("kelvora: "), s.dump().rfind("kelvora: ")) << screenOf(s);
  }
}

TEST(TerminalRun, TooSmallTerminalSaysSoUntilItIsResized) {
  SessionOptions options;
  options.rows = 20;
  options.cols = 70;
  VtermSession s(options);
  ASSERT_TRUE(s.waitFor([&] { return s.rowText(1).find("80x25") != std::string::npos; }))
      << screenOf(s);
  EXPECT_NE(s.rowText(1).find("70x20"), std::string::npos) << screenOf(s);
  s.resize(25, 80);
  EXPECT_TRUE(s.waitFor([&] { return titleShown(s) && shows(s, 3, 25, kCaption); })) << screenOf(s);
  EXPECT_EQ(paperOf(s.cell(10, 40)), kCyan);
}

// A run that ends by itself leaves its last screen in the terminal's own
// screen, above the shell's prompt: here the fatal stop when the log cannot
// be opened (a directory stands in its place).
TEST(TerminalRun, LastScreenStaysVisibleAfterTheEnd) {
  SessionOptions options;
  options.prepare = [](const std::filesystem::path& dir) {
    std::filesystem::create_directory(dir / "KELVORA4.DAT");
  };
  VtermSession s(options);
  ASSERT_TRUE(s.waitFor([&] { return titleShown(s); })) << screenOf(s);
  s.type(U"x");
  const std::string keyPrompt = "何かキーを押してください";
  ASSERT_TRUE(s.waitFor([&] { return s.dump().find(keyPrompt) != std::string::npos; }))
      << screenOf(s);
  // Keys typed during the short pause before the key wait are dropped: type
  // until one is taken.
  std::optional<int> status;
  for (int i = 0; i < 50 && !status; ++i) {
    s.type(U"x");
    status = s.waitForExit(100ms);
  }
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(s.altScreen());
  EXPECT_NE(s.dump().find(keyPrompt), std::string::npos) << screenOf(s);
  EXPECT_NE(s.dump().find("(ERR="), std::string::npos) << screenOf(s);
  // Below it, once the terminal is given back: the file and the reason.
  EXPECT_GT(s.dump().find("kelvora: cannot use the log /"), s.dump().find(keyPrompt)) << screenOf(s);
  const std::string output = s.output();
  const size_t line = output.find("kelvora: cannot use the log /");
  ASSERT_NE(line, std::string::npos) << output;
  EXPECT_EQ(output.find('\x1b', line), std::string::npos) << output;
  EXPECT_NE(output.find("/KELVORA4.DAT: Is a directory\r\n", line), std::string::npos) << output;
}

}  // namespace
}  // namespace kelvora::test
