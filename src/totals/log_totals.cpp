/*
 * Settles log records and sums them under several headings. A caller gets a record's optional
 * settlement from settlementOf and hands both to LogTotals::add, which books a readable record
 * under the overall totals, its month, its class and its rate text. A record without a settlement
 * still raises the record counts, but no sums. The maps are unordered, so rates, classes and
 * months build an ordered copy at each call.
 */
#include "totals/log_totals.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "console/text_width.h"
#include "racebase/labels.h"
#include "racelog/cp932.h"

namespace kelvora::totals {
namespace {

template <typename Value, typename Map>
Value& entry(Map& map, std::string_view key) {
  auto found = map.find(key);
  if (found == map.end()) found = map.emplace(std::string(key), Value{}).first;
  return found->second;
}

}  // namespace

std::optional<Settlement> settlementOf(const LogRecord& record) {
  if (!record.readable || !record.outcome) return std::nullopt;
  return racelog::settle(record.pairs, *record.outcome);
}

bool balanceDiffers(const LogRecord& record, const std::optional<Settlement>& settlement) {
  return settlement && record.writtenBalance && *record.writtenBalance != settlement->balance();
}

std::optional<int> promisedRate(std::string_view rate) {
  const std::string half = racelog::isAscii(rate) ? std::string(rate) : console::toHalfWidth(rate);
  if (half.size() < 2 || half.back() != '%') return std::nullopt;
  int value = 0;
  // last points at the percent sign, and the digits must run right up to it: "63%" gives 63, while
  // "6x%" stops early and gives nothing.
  const char* last = half.data() + half.size() - 1;
  const auto [stop, error] = std::from_chars(half.data(), last, value);
  if (error != std::errc{} || stop != last) return std::nullopt;
  return value;
}

std::optional<long long> tenthsOfPercent(long long part, long long whole) {
  if (whole == 0) return std::nullopt;
  // Counts in half tenths, then steps one away from zero before halving: 1 of 16 gives 125, 126,
  // then 63, which is 6.3%. The step takes its sign from part alone, so whole has to be positive.
  return (part * 2000 / whole + (part >= 0 ? 1 : -1)) / 2;
}

std::string percentText(long long part, long long whole) {
  const std::optional<long long> tenths = tenthsOfPercent(part, whole);
  if (!tenths) return "-";
  // The sign is written apart because -5 / 10 is 0 and would lose it: -5 tenths becomes "-0.5%".
  const long long magnitude = *tenths < 0 ? -*tenths : *tenths;
  return std::string(*tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
         std::to_string(magnitude % 10) + "%";
}

void Totals::add(const std::optional<Settlement>& settlement) {
  ++records;
  if (!settlement) return;
  ++withResult;
  tickets += settlement->tickets;
  hits += settlement->hits;
  nonTickets += settlement->nonTickets;
  stake += settlement->stake;
  returned += settlement->returned;
}

void LogTotals::add(const LogRecord& record, const std::optional<Settlement>& settlement,
                    std::string_view className, std::string_view rateText) {
  if (!record.readable) {
    ++unreadable_;
    return;
  }
  all_.add(settlement);
  entry<Totals>(months_, record.date.substr(0, 7)).add(settlement);
  entry<Totals>(classes_, className).add(settlement);
  RateRow& rate = entry<RateRow>(rates_, rateText);
  // Only a row just made still has 0 races, so its text is parsed once; the count must go up after
  // this check.
  if (rate.races == 0) {
    rate.rate = rateText;
    rate.promised = promisedRate(rateText);
  }
  ++rate.races;
  if (settlement) {
    ++rate.withResult;
    if (settlement->hits > 0) ++rate.hitRaces;
  }
}

std::vector<RateRow> LogTotals::rates() const {
  std::vector<RateRow> rows;
  for (const auto& [text, row] : rates_) rows.push_back(row);
  std::sort(rows.begin(), rows.end(), [](const RateRow& a, const RateRow& b) {
    if (a.promised.has_value() != b.promised.has_value()) return a.promised.has_value();
    // Rows with equal promises, or both without one, fall through to the text, which keeps their
    // order fixed.
    if (a.promised != b.promised) return a.promised > b.promised;
    return a.rate < b.rate;
  });
  return rows;
}

std::vector<Group> LogTotals::classes() const {
  std::map<std::string, Totals, std::less<>> rest(classes_.begin(), classes_.end());
  std::vector<Group> groups;
  for (std::string_view name : racebase::kLogClassNames) {
    const auto found = rest.find(name);
    // An empty name stays in rest, where it sorts first and gets its label below.
    if (name.empty() || found == rest.end()) continue;
    groups.push_back({found->first, found->second});
    rest.erase(found);
  }
  for (auto& [name, totals] : rest) groups.push_back({name.empty() ? "(なし)" : name, totals});
  return groups;
}

std::vector<Group> LogTotals::months() const {
  std::vector<Group> groups;
  for (const auto& [month, totals] : std::map<std::string, Totals>(months_.begin(), months_.end())) {
    groups.push_back({month, totals});
  }
  return groups;
}

}  // namespace kelvora::totals
