// The whole program on a scripted machine: the input is the key stream, the
// log is written in a folder of its own. Checks: no crash; the screen is
// valid UTF-8 at every present; the log is a sequence of whole records.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "fake_platform.h"
#include "fuzz_checks.h"
#include "raceflow/program.h"
#include "racelog/cp932.h"
#include "racelog/log_file.h"

namespace {

using kelvora::fuzz::check;

std::filesystem::path workDir;

void removeWorkDir() {
  std::error_code ignored;
  std::filesystem::remove_all(workDir, ignored);
}

bool startsWith(std::string_view s, const std::string& prefix) { return s.substr(0, prefix.size()) == prefix; }

// A record: the title; the numbers and the indices, both or neither; the
// bets or not; the rate and the three labelled lines.
void checkWholeRecords(const std::string& log) {
  using kelvora::racelog::toCp932;
  static const std::string title = "\"1996-03-10";
  static const std::string numbers = toCp932("\"馬　番\",");
  static const std::string indices = toCp932("\"指　数\",");
  static const std::string bets = toCp932("\"買い目\",");
  static const std::string rate = toCp932("\"連対率\",");
  static const std::vector<std::string> closing = {toCp932("\"結　果\""), toCp932("\"配　当\""),
                                                   toCp932("\"収　支\"")};
  std::vector<std::string_view> lines;
  std::string_view rest = log;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    check(end != std::string_view::npos, "the log does not end with CR LF");
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  size_t i = 0;
  auto line = [&]() -> std::string_view {
    check(i < lines.size(), "a record is cut short");
    return lines[i];
  };
  while (i < lines.size()) {
    check(startsWith(line(), title), "a record does not start with its title");
    ++i;
    if (startsWith(line(), numbers)) {
      ++i;
      check(startsWith(line(), indices), "numbers without indices");
      ++i;
    }
    if (startsWith(line(), bets)) ++i;
    check(startsWith(line(), rate), "no rate line");
    ++i;
    for (const std::string& label : closing) {
      check(line() == label, "a closing line is missing");
      ++i;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-fuzz-XXXXXX").string();
  check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  workDir = pattern;
  std::filesystem::current_path(workDir);
  std::atexit(removeWorkDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::remove(workDir / kelvora::racelog::kLogFileName);
  kelvora::test::FakePlatform platform;
  platform.type(std::string_view(reinterpret_cast<const char*>(data), size));
  // Every cell holds a real character at every present (cheap enough to
  // look at each time); the rows as text are looked at at the end.
  platform.onPresent = [](const kelvora::console::Screen& screen) {
    for (int row = 1; row <= kelvora::console::Screen::kRows; ++row) {
      for (int col = 1; col <= kelvora::console::Screen::kCols; ++col) {
        const char32_t ch = screen.cell(row, col).ch;
        check(ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF), "a cell holds no character");
      }
    }
  };
  kelvora::console::Console console(platform);
  std::vector<std::string> afterwards;
  try {
    kelvora::raceflow::runProgram(console, afterwards);
  } catch (const kelvora::console::InputEnded&) {
  }
  for (int row = 1; row <= kelvora::console::Screen::kRows; ++row) {
    check(kelvora::fuzz::validUtf8(console.screen().rowText(row)), "the screen is not UTF-8");
  }
  std::ifstream in(workDir / kelvora::racelog::kLogFileName, std::ios::binary);
  checkWholeRecords({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  return 0;
}
