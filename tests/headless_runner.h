// Runs the real program in headless mode in a fresh folder of its own and
// collects what it left: exit status, screen rows, tones and the log's bytes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_width.h"
#include "file_bytes.h"
#include "temp_dir.h"

namespace kelvora::test {

struct HeadlessRun {
  int status = -1;
  std::vector<std::string> screen;  // rows 1 to 25 at [0] to [24]
  std::vector<std::string> tones;
  std::string log;  // raw bytes of KELVORA4.DAT, empty when missing
  bool logExists = false;
  TempDir folder;  // removed with the run
  std::filesystem::path dir;

  const std::string& row(int r) const { return screen.at(static_cast<size_t>(r - 1)); }
  // The text of a row from a 1-based column on, counted in Shift_JIS columns.
  std::string at(int r, int col, int width) const;
};

inline std::vector<std::string> readLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// keys: the bytes on standard input. prepare runs in the folder before the
// start; subcommand comes before the front end's options ("report --chart").
inline HeadlessRun runHeadless(const std::string& keys, const std::vector<std::string>& extraArgs = {},
                               const std::function<void(const std::filesystem::path&)>& prepare = {},
                               const std::vector<std::string>& subcommand = {}) {
  HeadlessRun run;
  run.dir = run.folder.path();
  if (prepare) prepare(run.dir);
  {
    std::ofstream(run.dir / "keys.bin", std::ios::binary) << keys;
  }
  std::string command = "cd '" + run.dir.string() + "' && '" KELVORA_BINARY "'";
  for (const auto& word : subcommand) command += " '" + word + "'";
  command += " --headless";
  bool hasDate = false;
  for (const auto& arg : extraArgs) {
    if (arg == "--date") hasDate = true;
    command += " '" + arg + "'";
  }
  if (!hasDate) command += " --date 1996-03-10";
  command += " --screen screen.txt --tones tones.txt < keys.bin > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.screen = readLines(run.dir / "screen.txt");
  run.screen.resize(25);
  run.tones = readLines(run.dir / "tones.txt");
  run.logExists = std::filesystem::exists(run.dir / "KELVORA4.DAT");
  // A log linked to a device (/dev/full) is not read back.
  if (std::filesystem::is_regular_file(run.dir / "KELVORA4.DAT")) run.log = readFile(run.dir / "KELVORA4.DAT");
  return run;
}

// The row laid out on 80 columns: each column holds its character's UTF-8,
// "" for the right half of a two-column character, " " past the row's end.
inline std::vector<std::string> rowColumns(const std::string& text) {
  std::vector<std::string> columns;
  for (char32_t ch : console::decodeUtf8(text)) {
    columns.push_back(console::encodeUtf8(ch));
    if (console::charWidth(ch) == 2) columns.push_back("");
  }
  while (columns.size() < 80) columns.push_back(" ");
  return columns;
}

inline std::string HeadlessRun::at(int r, int col, int width) const {
  const std::vector<std::string> columns = rowColumns(row(r));
  std::string out;
  for (int c = col; c < col + width && c <= static_cast<int>(columns.size()); ++c) {
    out += columns[static_cast<size_t>(c - 1)];
  }
  return out;
}

// A whole text screen as it reads: 25 rows, trailing blanks left out.
using ScreenText = std::array<std::string_view, 25>;

// The rows of the run's screen that differ from the expected ones, each as
// "row n" with what shows and what was expected; empty when all agree.
inline std::string screenDifferences(const HeadlessRun& run, const ScreenText& expected) {
  std::string out;
  for (int r = 1; r <= 25; ++r) {
    const std::string_view want = expected[static_cast<size_t>(r - 1)];
    if (run.row(r) == want) continue;
    out += "row " + std::to_string(r) + "\n  shows    \"" + run.row(r) + "\"\n  expected \"" +
           std::string(want) + "\"\n";
  }
  return out;
}

// Columns a UTF-8 text takes on the screen.
inline int columnsOf(const std::string& text) { return console::textWidth(text); }

// The screen shows text from row r, column c.
#define EXPECT_AT(run, r, c, text) EXPECT_EQ((run).at((r), (c), ::kelvora::test::columnsOf(text)), (text))

}  // namespace kelvora::test
