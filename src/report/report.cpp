#include "report/report.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>

#include "console/number_text.h"
#include "console/shown_text.h"
#include "console/text_width.h"
#include "raceflow/labels.h"

namespace kelvora::report {
namespace {

using racelog::LogRecord;
using racelog::ResultState;
using racelog::Settlement;

std::string yen(Yen value) { return std::to_string(value); }

// A table whose columns line up on a terminal: widths by the screen's rule.
// The cells are kept one after another in one block, with their widths, so
// a table of many rows costs little more than its text. A row may carry a
// second line, set under the second column and not part of the columns.
class Table {
 public:
  explicit Table(std::vector<bool> rightAligned)
      : right_(std::move(rightAligned)), widths_(right_.size(), 0) {}

  void add(std::initializer_list<std::string_view> row) {
    size_t c = 0;
    std::string escaped;
    for (std::string_view cell : row) {
      // A text from the log shows its control characters written out: as
      // they are, they would act on the terminal.
      if (console::hasControlCharacters(cell)) {
        escaped = console::escapedText(cell);
        cell = escaped;
      }
      const int width = columns(cell);
      widths_[c] = std::max(widths_[c], width);
      text_ += cell;
      cells_.push_back({static_cast<std::uint32_t>(cell.size()), width});
      ++c;
    }
    rowEnds_.push_back(cells_.size());
  }

  // The last row's second line.
  void addBelow(std::string_view line) {
    belowRows_.push_back(rowEnds_.size() - 1);
    text_ += line;
    belowBytes_.push_back(static_cast<std::uint32_t>(line.size()));
  }

  // Room for rows of about bytesPerRow.
  void reserve(size_t rows, size_t bytesPerRow) {
    text_.reserve(rows * bytesPerRow);
    cells_.reserve(rows * right_.size());
    rowEnds_.reserve(rows);
  }

  void appendTo(std::string& out) const {
    size_t lineBytes = 1;
    for (int w : widths_) lineBytes += static_cast<size_t>(w) + kGap;
    const size_t indent = static_cast<size_t>(widths_[0]) + kGap;
    out.reserve(out.size() + text_.size() + rowEnds_.size() * lineBytes + belowRows_.size() * (indent + 1));
    size_t cell = 0;
    size_t from = 0;
    size_t below = 0;
    for (size_t row = 0; row < rowEnds_.size(); ++row) {
      const size_t lineStart = out.size();
      for (size_t c = 0; cell < rowEnds_[row]; ++cell, ++c) {
        const std::string_view text = std::string_view(text_).substr(from, cells_[cell].bytes);
        from += cells_[cell].bytes;
        const auto pad = static_cast<size_t>(widths_[c] - cells_[cell].width);
        if (c > 0) out.append(kGap, ' ');
        if (right_[c]) out.append(pad, ' ');
        out += text;
        if (!right_[c]) out.append(pad, ' ');
      }
      while (out.size() > lineStart && out.back() == ' ') out.pop_back();
      out += '\n';
      if (below < belowRows_.size() && belowRows_[below] == row) {
        out.append(indent, ' ');
        out += std::string_view(text_).substr(from, belowBytes_[below]);
        from += belowBytes_[below];
        out += '\n';
        ++below;
      }
    }
  }

 private:
  static int columns(std::string_view text) {
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) return console::textWidth(text);
    }
    return static_cast<int>(text.size());
  }

  static constexpr size_t kGap = 2;  // blanks between two columns

  struct Cell {
    std::uint32_t bytes;  // its length in text_, after the cell before
    std::int32_t width;
  };
  std::vector<bool> right_;
  std::vector<int> widths_;
  std::string text_;  // every row's cells, each second line after its row's
  std::vector<Cell> cells_;
  std::vector<size_t> rowEnds_;  // one past each row's last cell
  std::vector<size_t> belowRows_;  // the rows with a second line, in order
  std::vector<std::uint32_t> belowBytes_;
};

}  // namespace

// Whole numbers of up to seven digits, as most race numbers are, have the
// same text in both forms; the general form is only needed for the rest.
std::string figureText(console::Figure value) {
  if (std::floor(value) == value && std::fabs(value) < 1e7f) return std::to_string(static_cast<int>(value));
  return console::bareNumberText(value);
}

namespace {

std::string raceText(const LogRecord& record) { return figureText(record.raceNumber); }

std::string resultText(const LogRecord& record) {
  if (!record.outcome) return record.resultState == ResultState::Partial ? "(途中)" : "";
  return std::to_string(record.outcome->first) + "-" + std::to_string(record.outcome->second);
}

std::string hitText(const Settlement& s) {
  if (s.tickets == 0) return "-";
  return s.hits > 0 ? "的中" : "外れ";
}

void appendCsvField(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The stake is left out: it is 100 yen a ticket, and the row fits 80
// columns with the widest figures of a thousand records.
void addTotalsTable(std::string& out, const std::string& heading, const std::vector<Group>& groups) {
  Table table({false, true, true, true, true, true, true, true, true});
  table.add({heading, "記録", "結果あり", "点数", "的中", "的中率", "払戻", "回収率", "収支"});
  for (const Group& g : groups) {
    const Totals& t = g.totals;
    table.add({g.name, std::to_string(t.records), std::to_string(t.withResult), std::to_string(t.tickets),
               std::to_string(t.hits), percentText(t.hits, t.tickets), yen(t.returned),
               percentText(t.returned, t.stake), yen(t.balance())});
  }
  table.appendTo(out);
}

}  // namespace

void Totals::add(const LogRecord& record, const std::optional<Settlement>& settlement) {
  (void)record;
  ++records;
  if (!settlement) return;
  ++withResult;
  tickets += settlement->tickets;
  hits += settlement->hits;
  nonTickets += settlement->nonTickets;
  stake += settlement->stake;
  returned += settlement->returned;
}

std::string pairsText(const LogRecord& record) {
  std::string out;
  for (const racelog::BetPairText& pair : record.pairs) {
    if (!out.empty()) out += ' ';
    // The pair as logged, " 6 - 2", without its blanks.
    for (char c : pair.text) {
      if (c != ' ') out += c;
    }
  }
  return out;
}

std::string percentText(long long part, long long whole) {
  if (whole == 0) return "-";
  // Tenths of a percent, rounded half up, in whole numbers.
  const long long tenths = (part * 2000 / whole + (part >= 0 ? 1 : -1)) / 2;
  const long long magnitude = tenths < 0 ? -tenths : tenths;
  return std::string(tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
         std::to_string(magnitude % 10) + "%";
}

Report buildReport(const racelog::LogContents& contents) {
  Report report;
  std::map<std::string, RateRow> rates;
  std::map<std::string, Totals> months;
  std::map<std::string, Totals> classes;
  for (const LogRecord& record : contents.records) {
    report.records.push_back(&record);
    if (!record.readable) {
      report.settlements.emplace_back();
      ++report.unreadable;
      continue;
    }
    std::optional<Settlement> settlement;
    if (record.outcome) settlement = racelog::settle(record.pairs, *record.outcome);
    report.settlements.push_back(settlement);
    report.totals.add(record, settlement);
    months[record.date.substr(0, 7)].add(record, settlement);
    classes[record.className].add(record, settlement);
    RateRow& rate = rates[record.rate];
    rate.rate = record.rate;
    rate.promised = record.promisedRate();
    ++rate.races;
    if (settlement) {
      ++rate.withResult;
      if (settlement->hits > 0) ++rate.hitRaces;
    }
  }
  for (auto& [text, row] : rates) report.rates.push_back(row);
  std::sort(report.rates.begin(), report.rates.end(), [](const RateRow& a, const RateRow& b) {
    if (a.promised.has_value() != b.promised.has_value()) return a.promised.has_value();
    if (a.promised != b.promised) return a.promised > b.promised;
    return a.rate < b.rate;
  });
  for (auto& [month, totals] : months) report.byMonth.push_back({month, totals});
  for (std::string_view name : raceflow::kLogClassNames) {
    const auto found = classes.find(std::string(name));
    if (name.empty() || found == classes.end()) continue;
    report.byClass.push_back({found->first, found->second});
    classes.erase(found);
  }
  for (auto& [name, totals] : classes) report.byClass.push_back({name.empty() ? "(なし)" : name, totals});
  return report;
}

// Each record takes two lines, its pairs on the second: one line with the
// pairs of eighteen runners and seven-digit payouts would not fit 80 columns.
std::string formatReport(const Report& report, const racelog::LogContents& contents) {
  std::string out;
  Table rows({true, false, true, false, true, false, false, true, true});
  rows.reserve(report.records.size() + 1, 80);
  rows.add({"番号", "日付", "R", "クラス", "連対率", "結果", "的中", "配当", "収支"});
  rows.addBelow("買い目");
  std::vector<std::string> notes;
  for (size_t k = 0; k < report.records.size(); ++k) {
    const LogRecord& r = *report.records[k];
    if (!r.readable) {
      rows.add({std::to_string(r.number), r.date});
      rows.addBelow("読めない記録 (" + std::to_string(r.problemLine) + "行目)");
      notes.push_back("記録 " + std::to_string(r.number) + " (" + std::to_string(r.firstLine) + "-" +
                      std::to_string(r.lastLine) + "行目): " + std::to_string(r.problemLine) + "行目: " + r.problem);
      continue;
    }
    const auto& s = report.settlements[k];
    std::string balance = s ? yen(s->balance()) : "";
    if (s && r.writtenBalance && *r.writtenBalance != s->balance()) {
      balance += "*";
      notes.push_back("記録 " + std::to_string(r.number) + ": 収支の行は " + yen(*r.writtenBalance) +
                      "、買い目からは " + yen(s->balance()));
    }
    rows.add({std::to_string(r.number), r.date, raceText(r), r.className, r.rate, resultText(r),
              s ? hitText(*s) : "", r.outcome ? yen(r.outcome->payout) : "", balance});
    rows.addBelow(r.pairs.empty() ? "(予想なし)" : pairsText(r));
  }
  rows.appendTo(out);
  for (const racelog::StrayLine& stray : contents.strayLines) {
    notes.push_back(std::to_string(stray.number) + "行目: 記録の外の行: " + console::shownText(stray.text));
  }
  if (!notes.empty()) {
    out += "\n";
    for (const std::string& note : notes) out += note + "\n";
  }

  const Totals& t = report.totals;
  out += "\n合計\n";
  Table totals({false, true});
  totals.add({"記録数", std::to_string(t.records + report.unreadable)});
  if (report.unreadable > 0) totals.add({"読めない記録", std::to_string(report.unreadable)});
  totals.add({"結果あり", std::to_string(t.withResult)});
  totals.add({"購入点数", std::to_string(t.tickets)});
  if (t.nonTickets > 0) totals.add({"買えない買い目", std::to_string(t.nonTickets)});
  totals.add({"的中数", std::to_string(t.hits)});
  totals.add({"的中率", percentText(t.hits, t.tickets)});
  totals.add({"投資", yen(t.stake) + "円"});
  totals.add({"払戻", yen(t.returned) + "円"});
  totals.add({"回収率", percentText(t.returned, t.stake)});
  totals.add({"収支", yen(t.balance()) + "円"});
  totals.appendTo(out);

  out += "\n連対率の約束と実際\n";
  Table rates({false, true, true, true, true});
  rates.add({"連対率", "レース", "結果あり", "的中レース", "実際"});
  for (const RateRow& rate : report.rates) {
    rates.add({rate.rate, std::to_string(rate.races), std::to_string(rate.withResult),
               std::to_string(rate.hitRaces),
               rate.promised ? percentText(rate.hitRaces, rate.withResult) : "-"});
  }
  rates.appendTo(out);

  out += "\nクラス別\n";
  addTotalsTable(out, "クラス", report.byClass);
  out += "\n月別\n";
  addTotalsTable(out, "月", report.byMonth);
  return out;
}

std::string formatCsv(const Report& report) {
  std::string out =
      "record,date,race,class,rate,pairs,first,second,hit,payout,tickets,hits,stake,return,balance,status\r\n";
  out.reserve(out.size() + report.records.size() * 96);
  std::vector<std::string> f(16);
  for (size_t k = 0; k < report.records.size(); ++k) {
    const LogRecord& r = *report.records[k];
    const auto& s = report.settlements[k];
    for (std::string& field : f) field.clear();
    f[0] = std::to_string(r.number);
    f[1] = r.date;
    if (!r.readable) {
      f[15] = "unreadable";
    } else {
      f[2] = raceText(r);
      f[3] = r.className;
      f[4] = r.rate;
      f[5] = pairsText(r);
      if (r.outcome) {
        f[6] = std::to_string(r.outcome->first);
        f[7] = std::to_string(r.outcome->second);
        f[9] = yen(r.outcome->payout);
      }
      if (s) {
        f[8] = s->tickets == 0 ? "" : s->hits > 0 ? "hit" : "miss";
        f[10] = std::to_string(s->tickets);
        f[11] = std::to_string(s->hits);
        f[12] = yen(s->stake);
        f[13] = yen(s->returned);
        f[14] = yen(s->balance());
      }
      f[15] = s ? "result" : r.resultState == ResultState::Partial ? "partial" : "open";
    }
    for (size_t c = 0; c < f.size(); ++c) {
      if (c > 0) out += ',';
      appendCsvField(out, f[c]);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace kelvora::report
