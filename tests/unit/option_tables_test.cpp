// Every row of every command's option table: reachable (its name and its
// short name, with values it takes, set something) and documented, in the
// command's --help and in the manual page.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/log_commands.h"
#include "app/options.h"
#include "batch/predict_command.h"
#include "process_run.h"

namespace kelvora::test {
namespace {

// Values each option that takes some is given here; a row without any here
// fails the test, so that a new option is tried too.
const std::map<std::string, std::vector<const char*>, std::less<>> kValues = {
    {"--date", {"1996-03-10"}},   {"--screen", {"screen.txt"}}, {"--tones", {"tones.txt"}},
    {"--sound", {"off"}},         {"--scale", {"2"}},           {"--colours", {"16"}},
    {"--screenshot", {"a.png"}},  {"--log", {"other.dat"}},     {"--set", {"1", "6", "2", "1230"}},
};

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether name stands in text as a word of its own, not as a piece of a
// longer option ("-h" in "--help").
bool hasWord(std::string_view text, std::string_view name) {
  const auto partOfName = [](char c) { return c == '-' || c == '\\' || std::isalnum(static_cast<unsigned char>(c)); };
  for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at == 0 || !partOfName(text[at - 1])) && (end == text.size() || !partOfName(text[end]))) return true;
  }
  return false;
}

// The name as the manual page's source writes it: every "-" as "\-".
std::string inRoff(std::string_view name) {
  std::string roff;
  for (const char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
  return roff;
}

template <typename Settings>
void expectEveryRowReachableAndDocumented(std::span<const cmdline::Option<Settings>> table,
                                          const std::vector<std::string>& helpArgs) {
  TempDir dir;
  const ProcessResult help = runProcess(dir.path(), helpArgs);
  ASSERT_EQ(help.status, 0) << help.err;
  const std::string manual = readAll(KELVORA_SOURCE_DIR "/docs/kelvora.1");
  for (const cmdline::Option<Settings>& option : table) {
    for (const std::string_view name : {option.name, option.shortName}) {
      if (name.empty()) continue;
      SCOPED_TRACE(std::string(name));
      std::vector<const char*> words = {name.data()};
      if (option.values > 0) {
        const auto values = kValues.find(option.name);
        ASSERT_NE(values, kValues.end()) << "no values to try";
        ASSERT_EQ(static_cast<int>(values->second.size()), option.values);
        words.insert(words.end(), values->second.begin(), values->second.end());
      }
      Settings settings;
      std::vector<std::string_view> operands;
      EXPECT_EQ(cmdline::readOptions(table, words, settings, operands), "");
      EXPECT_TRUE(operands.empty());
      EXPECT_FALSE(settings == Settings{}) << "it sets nothing";
      EXPECT_TRUE(hasWord(help.out, name)) << "not in " << helpArgs.front() << " --help";
      EXPECT_TRUE(hasWord(manual, inRoff(name))) << "not in the manual page";
    }
  }
}

TEST(OptionTables, EveryRowIsReachableAndDocumented) {
  expectEveryRowReachableAndDocumented(app::optionTable(), {"--help"});
  expectEveryRowReachableAndDocumented(batch::predictOptionTable(), {"predict", "--help"});
  expectEveryRowReachableAndDocumented(app::resultsOptionTable(), {"results", "--help"});
  expectEveryRowReachableAndDocumented(app::reportOptionTable(), {"report", "--help"});
}

}  // namespace
}  // namespace kelvora::test
