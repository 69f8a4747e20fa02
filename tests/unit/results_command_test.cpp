// The results and report commands of the real program on real logs in temp
// folders: a rewrite keeps every byte outside the three result lines, a
// failed rewrite leaves the log as it was and says why, and the report's
// figures match a fixture worked out by hand.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wchar.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "headless_runner.h"
#include "temp_dir.h"
#include "log_fixture.h"
#include "process_run.h"
#include "race_script.h"
#include "log_contents.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// A folder the tests may make read-only: writable again before it goes.
struct LogDir {
  TempDir owner;
  fs::path path = owner.path();
  ~LogDir() {
    std::error_code error;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path, error);
  }
};

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the program in dir with args; setup runs in the child before exec.
Outcome runKelvora(const fs::path& dir, const std::vector<std::string>& args,
                   const std::function<void()>& setup = {}, const std::string& input = "") {
  const ProcessResult run = runProcess(dir, args, ProcessOptions().in(input).before(setup));
  EXPECT_FALSE(run.timedOut) << "the program did not end: " << run.stuckAt;
  return {run.status, run.out, run.err};
}

// Three records: an example, one without prediction whose lines end in LF
// alone, and a cut-off one; a stray line between the first two.
std::string mixedLog() {
  return logBytes(concat({exampleRecord(), {"memo"}})) + logBytes(noPredictionRecord(), "\n") +
         logBytes({exampleRecord()[0], exampleRecord()[1]});
}

TEST(ResultsSet, ChangesOnlyTheThreeLinesOfTheRecord) {
  LogDir dir;
  const std::string before = mixedLog();
  writeFile(dir.path / "KELVORA4.DAT", before);
  ::chmod((dir.path / "KELVORA4.DAT").c_str(), 0640);

  const Outcome first = runKelvora(dir.path, {"results", "--set", "1", "6", "2", "1,230円"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("balance 730 yen"), std::string::npos) << first.out;
  const Outcome second = runKelvora(dir.path, {"results", "--set", "2", "3", "5", "870"});
  ASSERT_EQ(second.status, 0) << second.err;

  const std::string after = readFile(dir.path / "KELVORA4.DAT");
  const test::LogContents old = test::readLog(before);
  const auto& r1 = old.records[0].resultLines;
  const auto& r2 = old.records[1].resultLines;
  auto expected = [&](const std::string& result) {
    return before.substr(0, r1[0].begin) +
           logBytes({"\"結　果\"," + result, "\"配　当\",1230", "\"収　支\",730"}) +
           before.substr(r1[2].end, r2[0].begin - r1[2].end) +
           logBytes({"\"結　果\",3,5", "\"配　当\",870", "\"収　支\",0"}, "\n") + before.substr(r2[2].end);
  };
  EXPECT_EQ(after, expected("6,2"));
  EXPECT_EQ(fs::status(dir.path / "KELVORA4.DAT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Replacing a result says so; the folder holds nothing but the log.
  const Outcome replace = runKelvora(dir.path, {"results", "--log", "KELVORA4.DAT", "--set", "1", "2", "6", "1230"});
  ASSERT_EQ(replace.status, 0) << replace.err;
  EXPECT_NE(replace.out.find("replaced"), std::string::npos) << replace.out;
  EXPECT_EQ(readFile(dir.path / "KELVORA4.DAT"), expected("2,6"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(ResultsSet, RefusalsLeaveTheLogByteForByte) {
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const std::vector<Row> rows = {
      {{"results", "--set", "9", "6", "2", "1230"}, 1, "no record 9"},
      {{"results", "--set", "3", "6", "2", "1230"}, 1, "unreadable"},
      {{"results", "--set", "1", "6", "11", "1230"}, 1, "not in the race"},
      {{"results", "--set", "1", "6", "6", "1230"}, 2, "different horse numbers"},
      {{"results", "--set", "1", "6", "2", "12.5"}, 2, "payout"},
      {{"results", "--set", "0", "6", "2", "100"}, 2, "record number"},
      {{"results", "--log", "missing.dat", "--set", "1", "6", "2", "100"}, 1, "No such file"},
  };
  LogDir dir;
  const std::string before = mixedLog();
  writeFile(dir.path / "KELVORA4.DAT", before);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[2] + " " + row.args[3]);
    const Outcome run = runKelvora(dir.path, row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(readFile(dir.path / "KELVORA4.DAT"), before);
  }
  EXPECT_FALSE(fs::exists(dir.path / "missing.dat"));
}

TEST(ResultsSet, AFullDiskLeavesTheLogAsItWas) {
  LogDir dir;
  const std::string before = mixedLog();
  writeFile(dir.path / "KELVORA4.DAT", before);
  // The file-size limit makes every write past 200 bytes fail, as a full
  // disk does; the log itself, larger than that, can still be read.
  const Outcome run = runKelvora(dir.path, {"results", "--set", "1", "6", "2", "1230"}, [] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200, 200};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write the new log"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the log is unchanged"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(dir.path / "KELVORA4.DAT"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1)
      << "the temporary file is removed";
}

TEST(ResultsSet, AReadOnlyFolderLeavesTheLogAsItWas) {
  LogDir dir;
  const std::string before = mixedLog();
  writeFile(dir.path / "KELVORA4.DAT", before);
  // Root may write anywhere, so the command runs as an ordinary user.
  constexpr uid_t kNobody = 65534;
  if (::geteuid() == 0) ::chown(dir.path.c_str(), kNobody, kNobody);
  ::chmod(dir.path.c_str(), 0555);
  const Outcome run = runKelvora(dir.path, {"results", "--set", "1", "6", "2", "1230"}, [] {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) _exit(122);
  });
  ASSERT_NE(run.status, 122) << "cannot run as an ordinary user";
  // The build may sit where an ordinary user cannot reach it (under /root).
  if (run.status == 121) GTEST_SKIP() << "the ordinary user cannot run " KELVORA_BINARY;
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(dir.path / "KELVORA4.DAT"), before);
}

// A small log whose figures are worked out by hand:
//  1 1996-03-10 500万 63%: 6-2 6-4 6-9 6-1 2-4, result 2-6 pays 1230:
//    5 tickets, 1 hit, stake 500, return 1230, balance 730
//  2 1996-03-17 新･未 ?%: no prediction, result 1-2 pays 300: 0 tickets
//  3 1996-04-07 500万 52%: the same pairs, result 1-3 pays 2000: 5 tickets, miss, -500
//  4 1996-04-14 500万 63%: no result yet
//  5 1996-04-21 500万 63%: pairs 2.5-7 and 7-3 (one no ticket), result 3-7 pays 450:
//    1 ticket, 1 hit, stake 100, return 450, balance 350
// Totals: 5 records, 4 with a result, 11 tickets, 2 hits (18.2%), stake 1100,
// return 1680 (152.7%), balance 580. Promised 63%: 3 races, 2 with a result,
// 2 hit (100.0%); 52%: 1 race, 1 with a result, 0 hit (0.0%).
std::string reportFixture() {
  std::vector<std::string> fifth = exampleRecord("1996-04-21 5ﾚｰｽ 500万");
  fifth[3] = "\"買い目\",\" 2.5 - 7\",\" 7 - 3\"";
  return logBytes(concat({withResult(exampleRecord(), "2,6", "1230", "730"),
                          withResult(noPredictionRecord("1996-03-17 1ﾚｰｽ 新･未"), "1-2", "300"),
                          withResult(exampleRecord("1996-04-07 9ﾚｰｽ 500万", "52%"), "1,3", "2,000円"),
                          exampleRecord("1996-04-14 10ﾚｰｽ 500万"), withResult(fifth, "3,7", "450")}));
}

TEST(Report, FiguresOfAFixtureWorkedOutByHand) {
  LogDir dir;
  writeFile(dir.path / "KELVORA4.DAT", reportFixture());
  const Outcome run = runKelvora(dir.path, {"report"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& t = run.out;
  for (const char* expected :
       {"記録数 +5", "結果あり +4", "購入点数 +11", "買えない買い目 +1", "的中数 +2", "的中率 +18.2%",
        "投資 +1100円", "払戻 +1680円", "回収率 +152.7%", "収支 +580円",
        // rate, races, with a result, hit races, observed
        "63% +3 +2 +2 +100.0%", "52% +1 +1 +0 +0.0%",
        // by class and month: records, with a result, tickets, hits, rate, return, rate, balance
        "500万 +4 +3 +11 +2 +18.2% +1680 +152.7% +580", "1996-04 +3 +2 +6 +1 +16.7% +450 +75.0% +-150",
        // each record's pairs on the line below it
        "   1  1996-03-10  11  500万      63%  2-6   的中  1230   730\n      6-2 6-4 6-9 6-1 2-4",
        "   2  1996-03-17   1  新･未       \\?%  1-2   -      300     0\n      \\(予想なし\\)",
        "   5  1996-04-21   5  500万      63%  3-7   的中   450   350\n      2.5-7 7-3"}) {
    EXPECT_TRUE(std::regex_search(t, std::regex(std::string("\n") + expected + "\n"))) << expected << "\n" << t;
  }
  EXPECT_EQ(t.substr(0, t.find("\n   1 ")),
            "番号  日付         R  クラス  連対率  結果  的中  配当  収支\n"
            "      買い目");
}

// The columns a terminal gives a line in a UTF-8 locale (glibc's wcwidth).
int terminalColumns(const std::string& utf8) {
  const locale_t utf8Locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  const locale_t previous = ::uselocale(utf8Locale);
  int columns = 0;
  std::mbstate_t state{};
  for (size_t at = 0; at < utf8.size();) {
    wchar_t ch = 0;
    const size_t n = std::mbrtowc(&ch, utf8.data() + at, utf8.size() - at, &state);
    if (n == 0 || n > utf8.size() - at) {
      columns = 1000;  // not UTF-8: fails the test
      break;
    }
    columns += std::max(::wcwidth(ch), 0);
    at += n;
  }
  ::uselocale(previous);
  ::freelocale(utf8Locale);
  return columns;
}

// The widest record the races write: eighteen runners, whose two-digit
// numbers fill every pair, the widest class name, and a hit that pays the
// largest payout. Its balance line disagrees, for the mark and the note.
std::vector<std::string> widestRecord() {
  std::string horses = "\"馬　番\"", indices = "\"指　数\"";
  for (int h = 1; h <= 18; ++h) {
    horses += "," + std::to_string(h);
    indices += "," + std::to_string(300 - h);
  }
  return withResult({"\"2026-12-31 12ﾚｰｽ オープン\"", horses, indices,
                     "\"買い目\",\" 18 - 17\",\" 18 - 16\",\" 17 - 16\",\" 18 - 15\",\" 17 - 15\"",
                     "\"連対率\",\"63%\"", "\"結　果\"", "\"配　当\"", "\"収　支\""},
                    "18,17", "9999999", "0");
}

// On the terminal the program asks for, 80 columns: every line of the report
// over a thousand of the widest records fits, the totals of all of them too.
TEST(Report, EveryLineFitsEightyColumnsWithTheWidestFigures) {
  LogDir dir;
  std::vector<std::string> lines;
  for (int k = 0; k < 1000; ++k) {
    for (const std::string& line : widestRecord()) lines.push_back(line);
  }
  writeFile(dir.path / "KELVORA4.DAT", logBytes(lines));
  const Outcome run = runKelvora(dir.path, {"report"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_NE(run.out.find("\n1000  2026-12-31  12  オープン     63%  18-17  的中  9999999  9999499*\n"),
            std::string::npos) << run.out.substr(0, 2000);
  ASSERT_NE(run.out.find("\nオープン  1000      1000  5000  1000   20.0%  9999999000  1999999.8%  9999499000\n"),
            std::string::npos) << run.out.substr(run.out.size() - 2000);
  std::istringstream text(run.out);
  int widest = 0;
  for (std::string line; std::getline(text, line);) {
    EXPECT_LE(terminalColumns(line), 80) << line;
    EXPECT_LE(columnsOf(line), 80) << line;
    widest = std::max(widest, terminalColumns(line));
  }
  EXPECT_GE(widest, 75) << "the fixture is as wide as meant";
}

// Texts typed into a record by hand as long as a log may hold them (a class
// name of 100 KB, a rate, a line of pairs): each cell is cut at its width,
// with "…", so no row is widened by them and the report stays within a small
// factor of the log's size.
TEST(Report, LongTextsInARecordAreCutAtTheirCellsWidth) {
  LogDir dir;
  std::vector<std::string> lines;
  for (int k = 0; k < 1000; ++k) {
    for (const std::string& line : exampleRecord()) lines.push_back(line);
  }
  std::vector<std::string> longPairs = exampleRecord("1996-03-10 3ﾚｰｽ 500万", std::string(5000, '9') + "%");
  longPairs[3] = "\"買い目\"";
  for (int k = 0; k < 2000; ++k) longPairs[3] += ",\" 6 - 2\"";
  const std::vector<std::string> hand =
      concat({exampleRecord("1996-03-10 1ﾚｰｽ " + std::string(100000, 'C')),
              exampleRecord("1996-03-10 2ﾚｰｽ 未勝利" + std::string(2000, 'x') + "長い名前"), longPairs});
  lines.insert(lines.begin() + 8 * 500, hand.begin(), hand.end());
  const std::string log = logBytes(lines);
  writeFile(dir.path / "KELVORA4.DAT", log);
  const Outcome run = runKelvora(dir.path, {"report"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_LT(run.out.size(), 2 * log.size());
  std::string pairs = "      ";
  for (int k = 0; k < 15; ++k) pairs += "6-2 ";
  for (const std::string& expected : std::vector<std::string>{
           "\n 501  1996-03-10   1  CCCCCCCCCC…     63%\n      6-2 6-4 6-9 6-1 2-4\n",
        "\n 502  1996-03-10   2  未勝利xxxx…     63%\n", "\n 503  1996-03-10   3  500万         9999…\n" + pairs + "6-…\n",
        "\n 504  1996-03-10  11  500万            63%\n", "\n9999…       1         0           0     -\n",
        "\nCCCCCCCCCC…     1         0     0     0       -     0       -     0\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
  }
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);) EXPECT_LE(columnsOf(line), 80) << line.substr(0, 200);
}

// A log of many more rows than the report keeps in one block of its rows,
// with every kind of empty cell (no prediction, no result, an unreadable
// record): every row is written, and the sanitized build finds nothing
// undefined in it.
TEST(Report, ALogFarPastTheKeptRowsBlocksIsReportedWhole) {
  LogDir dir;
  const std::string four = logBytes(concat({exampleRecord(), noPredictionRecord(),
                                            withResult(exampleRecord(), "6,2", "1230", "730"),
                                            {exampleRecord()[0], "\"馬　番\",1,x"}}));
  constexpr int kRepeats = 40000;
  std::string log;
  log.reserve(four.size() * kRepeats);
  for (int k = 0; k < kRepeats; ++k) log += four;
  writeFile(dir.path / "KELVORA4.DAT", log);
  const Outcome run = runKelvora(dir.path, {"report"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "kelvora: report: 40000 unreadable record(s), 0 line(s) outside any record in KELVORA4.DAT\n");
  EXPECT_NE(run.out.find("\n160000  1996-03-10\n        読めない記録 (1000000行目)\n"), std::string::npos)
      << run.out.substr(0, 1000);
  EXPECT_NE(run.out.find("\n159999  1996-03-10  11  500万      63%  6-2   的中  1230   730\n"), std::string::npos);
  EXPECT_NE(run.out.find("\n記録数            160000\n読めない記録       40000\n結果あり           40000\n"), std::string::npos)
      << run.out.substr(run.out.size() - 1000);
}

// More different class names and rates than the report remembers (a
// hand-edited log), none of them ASCII: each record's class and rate are
// its own in the totals, never the other's.
TEST(Report, CountlessDifferentTextsStayEachInItsPlace) {
  LogDir dir;
  constexpr int kRecords = 3000;
  std::string log;
  for (int k = 1; k <= kRecords; ++k) {
    log += logBytes(exampleRecord("1996-03-10 11ﾚｰｽ 級" + std::to_string(k), "率" + std::to_string(k) + "%"));
  }
  writeFile(dir.path / "KELVORA4.DAT", log);
  const Outcome run = runKelvora(dir.path, {"report"});
  EXPECT_EQ(run.status, 0) << run.err;
  const size_t classes = run.out.find("\nクラス別\n");
  ASSERT_NE(classes, std::string::npos);
  const std::string tables = run.out.substr(classes);
  EXPECT_NE(tables.find("\n級" + std::to_string(kRecords) + " "), std::string::npos);
  EXPECT_EQ(tables.find("\n率"), std::string::npos) << tables.substr(0, 2000);
  EXPECT_NE(run.out.find("\n" + std::to_string(kRecords) + "  1996-03-10  11  級" + std::to_string(kRecords)),
            std::string::npos);
}

// A title followed by lines that are no record's, as many as a log may
// hold: the record ends after a few of them, the rest are lines outside
// every record, of which the report names the first thousand and counts the
// others; the record after them reads.
TEST(Report, ARecordThatNeverEndsIsCutAndItsLinesCounted) {
  LogDir dir;
  std::string log = logBytes({exampleRecord()[0]});
  for (int k = 0; k < 5000; ++k) log += "memo " + std::to_string(k) + "\r\n";
  log += logBytes(exampleRecord());
  writeFile(dir.path / "KELVORA4.DAT", log);
  const Outcome run = runKelvora(dir.path, {"report"});
  EXPECT_EQ(run.status, 0);
  const int strays = 5000 - 64;
  EXPECT_EQ(run.err, "kelvora: report: 1 unreadable record(s), " + std::to_string(strays) +
                         " line(s) outside any record in KELVORA4.DAT\n");
  EXPECT_NE(run.out.find("\n記録 1 (1-65行目): 2行目: a line that is not part of a record\n66行目: 記録の外の行: memo 64\n"),
            std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n1065行目: 記録の外の行: memo 1063\n記録の外の行: ほかに " + std::to_string(strays - 1000) +
                         "行\n\n合計\n"),
            std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n   2  1996-03-10  11  500万      63%\n"), std::string::npos) << run.out;
}

TEST(Report, CsvReadsBackInPython) {
  LogDir dir;
  writeFile(dir.path / "log.dat", reportFixture());
  const Outcome run = runKelvora(dir.path, {"report", "--log", "log.dat", "--csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  writeFile(dir.path / "report.csv", run.out);
  writeFile(dir.path / "check.py",
            "import csv\n"
            "rows = list(csv.DictReader(open('report.csv', encoding='utf-8', newline='')))\n"
            "print(len(rows))\n"
            "for r in rows:\n"
            "    print('|'.join([r['record'], r['date'], r['class'], r['rate'], r['pairs'], r['first'],\n"
            "                    r['second'], r['hit'], r['payout'], r['tickets'], r['balance'], r['status']]))\n"
            "print(sum(int(r['balance'] or 0) for r in rows))\n");
  const std::string command = "cd '" + dir.path.string() + "' && python3 check.py > py.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.path / "py.txt");
  EXPECT_EQ(readFile(dir.path / "py.txt"),
            "5\n"
            "1|1996-03-10|500万|63%|6-2 6-4 6-9 6-1 2-4|2|6|hit|1230|5|730|result\n"
            "2|1996-03-17|新･未|?%||1|2||300|0|0|result\n"
            "3|1996-04-07|500万|52%|6-2 6-4 6-9 6-1 2-4|1|3|miss|2000|5|-500|result\n"
            "4|1996-04-14|500万|63%|6-2 6-4 6-9 6-1 2-4|||||||open\n"
            "5|1996-04-21|500万|63%|2.5-7 7-3|3|7|hit|450|1|350|result\n"
            "580\n");
}

TEST(Report, MissingLogIsAClearFailure) {
  LogDir dir;
  const Outcome run = runKelvora(dir.path, {"report"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("KELVORA4.DAT: No such file or directory"), std::string::npos) << run.err;
}

// The results screen through the program, headless: a result typed in is
// saved as results --set saves it, and the list shows what is still open.
TEST(ResultsScreen, HeadlessRunSavesWhatResultsSetSaves) {
  const std::string before =
      logBytes(concat({exampleRecord(), exampleRecord("1996-03-17 9ﾚｰｽ 900万"), noPredictionRecord()}));
  LogDir typed, set;
  writeFile(typed.path / "races.dat", before);
  writeFile(set.path / "KELVORA4.DAT", before);
  const Outcome run = runKelvora(typed.path,
                                 {"results", "--log", "races.dat", "--headless", "--screen", "screen.txt"}, {},
                                 "2\n6\n2\n1230\ny 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(runKelvora(set.path, {"results", "--set", "2", "6", "2", "1230"}).status, 0);
  EXPECT_EQ(readFile(typed.path / "races.dat"), readFile(set.path / "KELVORA4.DAT"));

  // The last screen: the list again, record 2 no longer open.
  const std::vector<std::string> screen = readLines(typed.path / "screen.txt");
  ASSERT_GE(screen.size(), 6u);
  EXPECT_NE(screen[0].find("【 結果の入力 】"), std::string::npos) << screen[0];
  EXPECT_NE(screen[0].find("結果のない記録 2"), std::string::npos) << screen[0];
  EXPECT_EQ(screen[3], "    3  1996-03-10     3R   新･未   (予想なし)               ?%");
  EXPECT_EQ(screen[4].substr(0, 36), "    1  1996-03-10    11R   500万   ");
}

TEST(ResultsScreen, HeadlessRunOnAMissingLogSaysSoAndFails) {
  LogDir dir;
  const Outcome run = runKelvora(dir.path, {"results", "--headless", "--screen", "screen.txt"}, {}, " ");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(readFile(dir.path / "screen.txt").find("記録ファイルを読めません：No such file or directory（KELVORA4.DAT）"),
            std::string::npos);
  EXPECT_EQ(run.err, "kelvora: results: cannot read the log KELVORA4.DAT: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir.path / "KELVORA4.DAT"));
}

// The record a race leaves in a log of its own.
std::string recordOf(const RaceScript& race) {
  const HeadlessRun run = runHeadless(" " + raceKeys(race) + "yn");
  EXPECT_EQ(run.status, 0);
  return run.log;
}

// Keys for a run of races, one after the other, then leaving.
std::string keysForRaces(const RaceScript& race, int races) {
  std::string keys = " ";
  for (int k = 0; k < races; ++k) keys += raceKeys(race) + "y" + (k + 1 < races ? "y" : "n");
  return keys;
}

// Every record of the log after the first skip ones is whole and one of the
// given ones; returns how many times each occurs.
std::vector<int> countRecords(const std::string& log, size_t skip, const std::vector<std::string>& kinds) {
  const test::LogContents contents = test::readLog(log);
  EXPECT_TRUE(contents.strayLines.empty());
  EXPECT_TRUE(contents.unreadable().empty());
  std::vector<int> counts(kinds.size());
  for (size_t k = skip; k < contents.records.size(); ++k) {
    const test::RecordCopy& r = contents.records[k];
    const std::string bytes = log.substr(r.begin, r.end - r.begin);
    const auto kind = std::find(kinds.begin(), kinds.end(), bytes);
    EXPECT_NE(kind, kinds.end()) << "record " << r.number << " is not whole";
    if (kind != kinds.end()) ++counts[static_cast<size_t>(kind - kinds.begin())];
  }
  return counts;
}

// A race in another process appends records while results --set rewrites
// the same log over and over: every record of the race must be in the final
// file, whole.
TEST(ResultsSet, ARacePredictingMeanwhileKeepsEveryRecord) {
  LogDir dir;
  writeFile(dir.path / "KELVORA4.DAT", logBytes(exampleRecord()));
  constexpr int kRaces = 150;
  const RaceScript resting = restingRace(7);
  Outcome race;
  std::atomic<bool> raceOver = false;
  std::thread racing([&] {
    race = runKelvora(dir.path, {"--headless", "--date", "1996-03-10"}, {}, keysForRaces(resting, kRaces));
    raceOver = true;
  });
  int rewrites = 0;
  for (int k = 0; !raceOver || k < 5; ++k) {
    const Outcome set = runKelvora(dir.path, {"results", "--set", "1", k % 2 ? "6" : "2", k % 2 ? "2" : "6", "1230"});
    EXPECT_EQ(set.status, 0) << set.err;
    ++rewrites;
  }
  racing.join();
  ASSERT_EQ(race.status, 0) << race.err;
  const std::string log = readFile(dir.path / "KELVORA4.DAT");
  EXPECT_EQ(test::readLog(log).records.size(), 1u + kRaces) << "after " << rewrites << " rewrites";
  EXPECT_EQ(countRecords(log, 1, {recordOf(resting)}), std::vector<int>{kRaces});
}

// Two races in two terminals predict into one log at once: every record of
// each is there, whole, none cut into by the other's lines.
TEST(RaceLog, TwoRacesPredictingIntoOneLogKeepTheirRecordsWhole) {
  LogDir dir;
  constexpr int kRaces = 120;
  RaceScript open = restingRace(18);
  open.raceNumber = "3";
  open.raceClass = '5';
  const RaceScript example = exampleRace();
  Outcome first, second;
  std::thread one([&] { first = runKelvora(dir.path, {"--headless", "--date", "1996-03-10"}, {}, keysForRaces(example, kRaces)); });
  second = runKelvora(dir.path, {"--headless", "--date", "1996-03-10"}, {}, keysForRaces(open, kRaces));
  one.join();
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  const std::string log = readFile(dir.path / "KELVORA4.DAT");
  EXPECT_EQ(test::readLog(log).records.size(), 2u * kRaces);
  EXPECT_EQ(countRecords(log, 0, {recordOf(example), recordOf(open)}), (std::vector<int>{kRaces, kRaces}));
}

}  // namespace
}  // namespace kelvora::test
