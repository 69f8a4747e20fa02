// The figures over the log, made in one pass as the reader hands on its
// records: the totals of every settled record, the races by promised
// quinella rate, and the totals by race class and by month. The report's
// tables and anything else that shows how the advice has done read them
// here, so that they agree to the yen and to the tenth of a percent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "racelog/log_record.h"
#include "racelog/race_result.h"

namespace kelvora::totals {

using racelog::LogRecord;
using racelog::Settlement;
using racelog::Yen;

// The settlement of a readable record whose result is complete.
std::optional<Settlement> settlementOf(const LogRecord& record);

// The balance line says something else than the tickets give.
bool balanceDiffers(const LogRecord& record, const std::optional<Settlement>& settlement);

// The promised rate in percent, when the rate text (UTF-8) holds one: "63%"
// and "６３%" give 63, "?%" nothing.
std::optional<int> promisedRate(std::string_view rate);

// part of whole in tenths of a percent, rounded half away from zero; nullopt
// without a denominator.
std::optional<long long> tenthsOfPercent(long long part, long long whole);
// The same as a text with one decimal, "63.0%", or "-" without a denominator.
std::string percentText(long long part, long long whole);

struct Totals {
  int records = 0;
  int withResult = 0;
  int tickets = 0;
  int hits = 0;
  int nonTickets = 0;  // pairs that are no ticket
  Yen stake = 0;
  Yen returned = 0;
  Yen balance() const { return returned - stake; }

  void add(const std::optional<Settlement>& settlement);
};

// The records that carried one rate text, such as "63%".
struct RateRow {
  std::string rate;             // UTF-8
  std::optional<int> promised;  // none for "?%" and other texts
  int races = 0;
  int withResult = 0;
  int hitRaces = 0;  // records with a result in which one of the pairs came in
};

// Records grouped under a name: a class or a month.
struct Group {
  std::string name;
  Totals totals;
};

class LogTotals {
 public:
  // A record as the reader hands it on, with its settlement; className and
  // rateText are the record's, in UTF-8. An unreadable record is only
  // counted.
  void add(const LogRecord& record, const std::optional<Settlement>& settlement, std::string_view className,
           std::string_view rateText);

  // Every readable record.
  const Totals& all() const { return all_; }
  int unreadable() const { return unreadable_; }

  // Highest promise first, then the texts without one.
  std::vector<RateRow> rates() const;
  // In the order of the log's class names, then any others by name; a
  // record without a class name is under "(なし)".
  std::vector<Group> classes() const;
  // "1996-03", ... in order.
  std::vector<Group> months() const;

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  template <typename Value>
  using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

  Totals all_;
  int unreadable_ = 0;
  TextMap<RateRow> rates_;
  TextMap<Totals> months_;
  TextMap<Totals> classes_;
};

}  // namespace kelvora::totals
