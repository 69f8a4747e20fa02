// kelvora report --chart, the real program headless: its figures are the
// report's to the yen and to the tenth of a percent, the log stays as it
// was, a log with nothing to chart says so on every page, and one that
// cannot be read is a failure said on the screen and on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "headless_runner.h"
#include "log_fixture.h"
#include "process_run.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kChart = {"report", "--chart", "--log", "chart.dat"};

// The chart screen over the log with the keys; status 3 when they end on a page.
HeadlessRun chartRun(const std::string& log, const std::string& keys) {
  return runHeadless(keys, {}, [&](const fs::path& dir) { std::ofstream(dir / "chart.dat", std::ios::binary) << log; },
                     kChart);
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The report's table after its heading line, each row's words by its
// first word.
std::map<std::string, std::vector<std::string>> reportTable(const std::string& report, const std::string& heading) {
  std::map<std::string, std::vector<std::string>> rows;
  const size_t at = report.find("\n" + heading + "\n");
  EXPECT_NE(at, std::string::npos) << heading;
  std::istringstream in(report.substr(at + heading.size() + 2));
  std::string line;
  std::getline(in, line);  // the heading row
  while (std::getline(in, line) && !line.empty()) {
    const std::vector<std::string> w = words(line);
    rows[w.front()] = w;
  }
  return rows;
}

// The figure after the first label followed by blanks and a figure, in the
// report's totals or a row of the chart: "収支      1700円", "収支 1700円".
std::string figureAfter(const std::string& text, const std::string& label) {
  for (size_t at = text.find(label + " "); at != std::string::npos; at = text.find(label + " ", at + 1)) {
    const size_t from = std::min(text.find_first_not_of(' ', at + label.size()), text.size());
    size_t to = std::min(text.find_first_not_of("-0123456789.", from), text.size());
    if (to == from) continue;
    for (const std::string unit : {"円", "%"}) {
      if (text.compare(to, unit.size(), unit) == 0) to += unit.size();
    }
    return text.substr(from, to - from);
  }
  ADD_FAILURE() << "no figure after " << label << " in " << text;
  return "";
}

TEST(ReportChart, ItsFiguresAreTheReportsAndTheLogStaysAsItWas) {
  const std::string log = chartFixtureLog();
  TempDir dir;
  std::ofstream(dir.path() / "chart.dat", std::ios::binary) << log;
  const ProcessResult report = runProcess(dir.path(), {"report", "--log", "chart.dat"});
  ASSERT_EQ(report.status, 0) << report.err;

  // Page 1: the totals.
  const HeadlessRun balance = chartRun(log, "");
  ASSERT_EQ(balance.status, 3) << readFile(balance.dir / "stderr.txt");
  for (const char* label : {"投資", "払戻", "収支", "回収率"}) {
    EXPECT_EQ(figureAfter(balance.row(22), label), figureAfter(report.out, label)) << label;
  }
  EXPECT_EQ(figureAfter(balance.row(2), "結果あり"), figureAfter(report.out, "結果あり"));
  EXPECT_EQ(balance.row(21), "  最高 2180円　最低 -770円");
  EXPECT_EQ(balance.at(20, 13, 10), "1996-03-10");
  EXPECT_EQ(balance.at(20, 67, 10), "1996-05-26");

  // Page 2: every band of the fixture holds one rate, whose races with a
  // result and share that hit are the report's.
  const HeadlessRun rates = chartRun(log, "2");
  const std::map<std::string, std::vector<std::string>> rateRows = reportTable(report.out, "連対率の約束と実際");
  const std::vector<std::string> promised = words(rates.row(21)), seen = words(rates.row(22)),
                                 races = words(rates.row(23));
  ASSERT_EQ(promised.size(), 7u) << rates.row(21);
  const char* bandRates[] = {"24%", "38%", "45%", "52%", "63%", "72%"};
  for (size_t b = 0; b < 6; ++b) {
    const std::vector<std::string>& row = rateRows.at(bandRates[b]);
    SCOPED_TRACE(bandRates[b]);
    EXPECT_EQ(promised.at(b + 1), row[0].substr(0, 2) + ".0%");
    EXPECT_EQ(seen.at(b + 1), row[4]);
    EXPECT_EQ(races.at(b + 1), row[2]);
  }
  EXPECT_NE(rates.row(4).find("?%（予想なし）2レース、結果あり 1"), std::string::npos) << rates.row(4);

  // Page 3: each class with a result, its hit and return rates and its
  // races with a result.
  const HeadlessRun classes = chartRun(log, "3x");
  EXPECT_EQ(classes.status, 0) << readFile(classes.dir / "stderr.txt");
  const std::map<std::string, std::vector<std::string>> classRows = reportTable(report.out, "クラス別");
  const std::vector<std::string> names = words(classes.row(20)), hitRates = words(classes.row(21)),
                                 returnRates = words(classes.row(22)), classRaces = words(classes.row(23));
  ASSERT_EQ(names.size(), 5u) << classes.row(20);
  for (size_t c = 0; c < names.size(); ++c) {
    SCOPED_TRACE(names[c]);
    const std::vector<std::string>& row = classRows.at(names[c]);
    EXPECT_EQ(hitRates.at(c + 1), row[5]);
    EXPECT_EQ(returnRates.at(c + 1), row[7]);
    EXPECT_EQ(classRaces.at(c + 1), row[2]);
  }
  EXPECT_EQ(readFile(dir.path() / "chart.dat"), log);
  EXPECT_EQ(readFile(classes.dir / "chart.dat"), log);
}

// Each page of a log with nothing to chart says so in place of its bars,
// and leaving is a success.
TEST(ReportChart, ALogWithNothingToChartSaysSoOnEveryPage) {
  struct Case {
    const char* name;
    std::string log;
    std::string counts;      // on the title's row
    std::string unreadable;  // at the end of row 4
  };
  const Case cases[] = {
      {"an empty log", "", "記録 0　結果あり 0", ""},
      {"no results", logBytes(concat({exampleRecord(), noPredictionRecord()})), "記録 2　結果あり 0", ""},
      {"unreadable records", logBytes(concat({{exampleRecord()[0], "x\"a\""}, exampleRecord()})),
       "記録 2　結果あり 0", "読めない記録 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string keys : {"", "2", "3x"}) {
      const HeadlessRun run = chartRun(c.log, keys);
      EXPECT_EQ(run.status, keys == "3x" ? 0 : 3) << keys << ": " << readFile(run.dir / "stderr.txt");
      EXPECT_EQ(run.row(12), "                          結果のある記録がありません") << keys;
      EXPECT_NE(run.row(2).find(c.counts), std::string::npos) << keys << ": " << run.row(2);
      EXPECT_TRUE(run.row(4).ends_with(c.unreadable)) << keys << ": " << run.row(4);
      EXPECT_EQ(readFile(run.dir / "stderr.txt"), "") << keys;
    }
  }
}

TEST(ReportChart, ALogThatCannotBeReadIsSaidOnTheScreenAndFails) {
  const HeadlessRun run = runHeadless(" ", {}, {}, {"report", "--chart"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.row(22).find("記録ファイルを読めません：No such file or directory（KELVORA4.DAT）"), std::string::npos)
      << run.row(22);
  EXPECT_EQ(readFile(run.dir / "stderr.txt"),
            "kelvora: report: cannot read the log KELVORA4.DAT: No such file or directory\n");
  EXPECT_FALSE(fs::exists(run.dir / "KELVORA4.DAT"));
}

}  // namespace
}  // namespace kelvora::test
