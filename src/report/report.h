// The report over the whole log: every record with its result and balance,
// the totals, the promised quinella rates against the observed ones, and the
// totals by race class and by month.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "racelog/log_reader.h"
#include "racelog/race_result.h"

namespace kelvora::report {

using racelog::Yen;

struct Totals {
  int records = 0;
  int withResult = 0;
  int tickets = 0;
  int hits = 0;
  int nonTickets = 0;
  Yen stake = 0;
  Yen returned = 0;
  Yen balance() const { return returned - stake; }
  void add(const racelog::LogRecord& record, const std::optional<racelog::Settlement>& settlement);
};

// One rate text, such as "63%": how many races carried it, how many of them
// have a result, and in how many of those one of the pairs came in.
struct RateRow {
  std::string rate;
  std::optional<int> promised;
  int races = 0;
  int withResult = 0;
  int hitRaces = 0;
};

struct Group {
  std::string name;
  Totals totals;
};

struct Report {
  std::vector<const racelog::LogRecord*> records;  // into the parsed log
  std::vector<std::optional<racelog::Settlement>> settlements;  // per record
  Totals totals;
  int unreadable = 0;
  std::vector<RateRow> rates;  // highest promise first, "?%" last
  std::vector<Group> byClass;  // in the order of the class table
  std::vector<Group> byMonth;  // oldest first
};

// contents must outlive the report.
Report buildReport(const racelog::LogContents& contents);

// For a terminal: columns aligned by the width rule of the screen.
std::string formatReport(const Report& report, const racelog::LogContents& contents);
// The per-record rows as UTF-8 CSV with a header line.
std::string formatCsv(const Report& report);

// "6-2 6-4 6-9 6-1 2-4"
std::string pairsText(const racelog::LogRecord& record);
// A figure in the log's bare number form.
std::string figureText(console::Figure value);
// A rate as a percentage with one decimal, or "-" without a denominator.
std::string percentText(long long part, long long whole);

}  // namespace kelvora::report
