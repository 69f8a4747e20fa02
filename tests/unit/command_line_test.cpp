// Every command's command line, as a user types it: one wording for a wrong
// one, status 2, one line that says where the help is, and nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "process_run.h"
#include "temp_dir.h"

namespace kelvora::test {
namespace {

// Runs the program once per command line through runProcess, each time in a new TempDir, and
// judges it by what a shell would see: exit status, standard output, standard error and, for
// refused lines, the files left behind. The tests share no state, so they can run in any order. A
// refused line must speak only on standard error, while version and help text belong on standard
// output with status 0.
TEST(CommandLine, AWrongOneIsOneLineInOneWordingForEveryCommand) {
  struct Case {
    std::vector<std::string> args;
    // Looked for as a substring of standard error, so an entry may leave out the closing hint or
    // the leading program name.
    std::string says;
  };
  // Neighbouring rows separate checks that are easily confused: an empty --screen name counts as
  // missing, while "x" passes as a name and is refused only because --headless is absent.
  const std::vector<Case> cases = {
      {{"--bogus"}, "kelvora: unknown option: --bogus (try kelvora --help)"},
      {{"--date"}, "kelvora: --date needs a date YYYY-MM-DD (try kelvora --help)"},
      {{"--headless", "--date", "1996-02-30"}, "kelvora: --date takes a date YYYY-MM-DD, not 1996-02-30"},
      {{"--window", "--scale", "0"}, "kelvora: --scale takes a whole number from 1 to 16, not 0"},
      {{"--sound", "loud"}, "kelvora: --sound takes auto, on or off, not loud"},
      {{"--screen", ""}, "kelvora: --screen needs a file name"},
      {{"--screen", "x"}, "kelvora: --screen works only with --headless"},
      {{"--window", "--headless"}, "kelvora: --window and --headless do not go together"},
      {{"predict"}, "kelvora predict: which file? kelvora predict FILE.csv (try kelvora predict --help)"},
      {{"predict", "--bogus"}, "kelvora predict: unknown option: --bogus (try kelvora predict --help)"},
      {{"predict", "a.csv", "--log"}, "kelvora predict: --log needs a file name"},
      {{"predict", "a.csv", "--date", "x"}, "kelvora predict: --date takes a date YYYY-MM-DD, not x"},
      {{"predict", "a.csv", "--log", "x", "--no-log"}, "kelvora predict: --log and --no-log do not go together"},
      {{"report", "--bogus"}, "kelvora report: unknown option: --bogus (try kelvora report --help)"},
      {{"report", "--log"}, "kelvora report: --log needs a file name"},
      {{"report", "--headless"}, "kelvora report: unknown option: --headless (try kelvora report --help)"},
      {{"report", "--chart", "--csv"}, "kelvora report: --chart and --csv do not go together"},
      // The chart screen, as the results screen, hands the front end's options on.
      {{"report", "--chart", "--scale", "2"}, "kelvora: --scale works only with --window (try kelvora --help)"},
      {{"results", "--set", "1", "6"}, "kelvora results: --set needs N FIRST SECOND PAYOUT"},
      {{"results", "--set", "0", "6", "2", "1230"}, "kelvora results: --set takes a record number from 1, not 0"},
      {{"results", "--set", "1", "6", "2", "1.5"}, "--set takes a payout in whole yen from 0 to 9999999, not 1.5"},
      {{"results", "--set", "1", "6", "2", "1230", "--headless"}, "--set takes no other options, not --headless"},
      // The results screen hands the front end's options to its reader.
      {{"results", "--scale", "2"}, "kelvora: --scale works only with --window (try kelvora --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.says);
    // Made anew for each case, so the emptiness check at the end sees only what this run left.
    TempDir dir;
    const ProcessResult run = runProcess(dir.path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // The first newline must be the last byte: "abc\n" has size 4 and its newline at 3. Empty
    // output would pass too, as 0 - 1 wraps round to npos, so it is the search above, with a
    // non-empty text, that demands a message.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(CommandLine, VersionIsOneLine) {
  TempDir dir;
  const ProcessResult run = runProcess(dir.path(), {"--version"});
  EXPECT_EQ(run.status, 0);
  // regex_match must cover the whole output, final newline included: "kelvora 1.2\n" and "kelvora
  // 1.2.3\n" match, but "kelvora 1\n" or a second line does not.
  EXPECT_TRUE(std::regex_match(run.out, std::regex("kelvora [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << run.out;
}

TEST(CommandLine, EveryCommandShowsItsHelp) {
  // The first element spells out its type so that the loop can deduce the list's element type; the
  // bare braces after it convert to it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"predict", "--help"}, {"report", "--help"}, {"results", "-h"}}) {
    SCOPED_TRACE(args.front());
    TempDir dir;
    const ProcessResult run = runProcess(dir.path(), args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--log FILE"), std::string::npos) << run.out;
    // Only the program's own help has -h as its first argument; for results it comes second, so
    // that case skips this check.
    if (args.front() == "-h") {
      EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
    }
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
}

}  // namespace
}  // namespace kelvora::test
