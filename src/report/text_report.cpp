#include "report/text_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "console/shown_text.h"
#include "racelog/record_text.h"
#include "report/log_texts.h"
#include "report/record_row.h"
#include "report/table.h"
#include "totals/log_totals.h"

namespace kelvora::report {
namespace {

using racelog::LogReader;
using racelog::LogRecord;
using racelog::ResultState;
using racelog::Settlement;
using racelog::Yen;
using totals::balanceDiffers;
using totals::Group;
using totals::percentText;
using totals::RateRow;
using totals::settlementOf;
using totals::Totals;

std::string yen(Yen value) { return std::to_string(value); }

// A record's row as RecordRow makes it: its columns, then its second line.
void measureRecordRow(Columns& rows, std::span<const Cell> cells) { rows.measure(cells.first(cells.size() - 1)); }
void writeRecordRow(const Columns& rows, std::span<const Cell> cells, std::string& out) {
  rows.write(cells.first(cells.size() - 1), out);
  rows.writeBelow(cells.back().text, out);
}

// The rows until the widths of their columns are known, in blocks that are
// filled and never moved: for each row its number of cells, then for each
// cell its width, its length and its text. The first cell, the record's
// number, is not kept: the records are numbered in order. A record's row
// takes about 75 bytes.
class KeptRows {
 public:
  void keep(std::span<const Cell> row) {
    const std::span<const Cell> cells = row.subspan(1);
    size_t size = 1;
    for (const Cell& cell : cells) size += 2 * kLongSize + cell.text.size();
    if (blocks_.empty() || blocks_.back().size() + size > blocks_.back().capacity()) {
      blocks_.emplace_back().reserve(std::max(kBlock, size));
    }
    std::string& block = blocks_.back();
    block.push_back(static_cast<char>(cells.size()));
    for (const Cell& cell : cells) {
      putSize(block, static_cast<size_t>(cell.width));
      putSize(block, cell.text.size());
      block += cell.text;
    }
  }

  // Each row kept, in order, with its number.
  template <typename Use>
  void forEach(Use use) const {
    std::array<Cell, 10> cells;
    std::string number;
    int record = 0;
    for (const std::string& block : blocks_) {
      for (size_t at = 0; at < block.size();) {
        number.clear();
        appendWhole(number, ++record);
        cells[0] = {number, static_cast<int>(number.size())};
        const auto count = static_cast<size_t>(block[at++]);
        for (size_t c = 1; c <= count; ++c) {
          cells[c].width = static_cast<int>(getSize(block, at));
          const size_t length = getSize(block, at);
          cells[c].text = std::string_view(block.data() + at, length);
          at += length;
        }
        use(std::span<const Cell>(cells.data(), count + 1));
      }
    }
  }

 private:
  static constexpr size_t kBlock = size_t{1} << 20;
  // A size below 0xFF in one byte, any other in kLongSize bytes: 0xFF, then
  // four bytes of it.
  static constexpr unsigned char kLong = 0xFF;
  static constexpr size_t kLongSize = 1 + sizeof(std::uint32_t);

  static void putSize(std::string& block, size_t size) {
    if (size < kLong) {
      block.push_back(static_cast<char>(size));
      return;
    }
    block.push_back(static_cast<char>(kLong));
    const auto wide = static_cast<std::uint32_t>(size);
    block.append(reinterpret_cast<const char*>(&wide), sizeof wide);
  }
  static size_t getSize(const std::string& block, size_t& at) {
    const auto size = static_cast<unsigned char>(block[at++]);
    if (size != kLong) return size;
    std::uint32_t wide = 0;
    std::memcpy(&wide, block.data() + at, sizeof wide);
    at += sizeof wide;
    return wide;
  }

  std::vector<std::string> blocks_;
};

// The lines outside every record that the report names one by one; of the
// others it gives their count, so that what it holds of them stays small
// however many the log has.
constexpr int kShownStrayLines = 1000;

void appendNote(const LogRecord& r, const std::optional<Settlement>& s, std::string& out) {
  if (!r.readable) {
    out += "記録 " + std::to_string(r.number) + " (" + std::to_string(r.firstLine) + "-" +
           std::to_string(r.lastLine) + "行目): " + std::to_string(r.problemLine) + "行目: ";
    out += r.problem;
    out += '\n';
  } else if (balanceDiffers(r, s)) {
    out += "記録 " + std::to_string(r.number) + ": 収支の行は " + yen(*r.writtenBalance) + "、買い目からは " +
           yen(s->balance()) + "\n";
  }
}

// The stake is left out: it is 100 yen a ticket, and the row fits 80
// columns with the widest figures of a thousand records.
void addTotalsTable(std::string& out, std::string_view heading, const std::vector<Group>& groups) {
  SmallTable table({false, true, true, true, true, true, true, true, true});
  table.add({heading, "記録", "結果あり", "点数", "的中", "的中率", "払戻", "回収率", "収支"});
  for (const Group& g : groups) {
    const Totals& t = g.totals;
    table.add({cutText(g.name, kClassWidth), std::to_string(t.records), std::to_string(t.withResult), std::to_string(t.tickets),
               std::to_string(t.hits), percentText(t.hits, t.tickets), yen(t.returned),
               percentText(t.returned, t.stake), yen(t.balance())});
  }
  table.appendTo(out);
}

void appendTotals(const totals::LogTotals& figures, std::string& out) {
  const Totals& t = figures.all();
  const int unreadable = figures.unreadable();
  out += "\n合計\n";
  SmallTable table({false, true});
  table.add({"記録数", std::to_string(t.records + unreadable)});
  if (unreadable > 0) table.add({"読めない記録", std::to_string(unreadable)});
  table.add({"結果あり", std::to_string(t.withResult)});
  table.add({"購入点数", std::to_string(t.tickets)});
  if (t.nonTickets > 0) table.add({"買えない買い目", std::to_string(t.nonTickets)});
  table.add({"的中数", std::to_string(t.hits)});
  table.add({"的中率", percentText(t.hits, t.tickets)});
  table.add({"投資", yen(t.stake) + "円"});
  table.add({"払戻", yen(t.returned) + "円"});
  table.add({"回収率", percentText(t.returned, t.stake)});
  table.add({"収支", yen(t.balance()) + "円"});
  table.appendTo(out);

  out += "\n連対率の約束と実際\n";
  SmallTable rateTable({false, true, true, true, true});
  rateTable.add({"連対率", "レース", "結果あり", "的中レース", "実際"});
  for (const RateRow& rate : figures.rates()) {
    rateTable.add({cutText(rate.rate, kRateWidth), std::to_string(rate.races), std::to_string(rate.withResult),
                   std::to_string(rate.hitRaces), rate.promised ? percentText(rate.hitRaces, rate.withResult) : "-"});
  }
  rateTable.appendTo(out);

  out += "\nクラス別\n";
  addTotalsTable(out, "クラス", figures.classes());
  out += "\n月別\n";
  addTotalsTable(out, "月", figures.months());
}

}  // namespace

struct TextReport::Parts {
  Columns rows{true, false, true, false, true, false, false, true, true};
  LogTexts classNames, rates;  // one each: both forms are needed at once
  RecordRow row;
  totals::LogTotals figures;
  KeptRows kept;
  // What follows the rows: the notes on records, then the lines outside them.
  std::string notes;
  std::string strays;
  int strayLines = 0;
};

namespace {

constexpr Cell kHeader[] = {{"番号", 4}, {"日付", 4}, {"R", 1},    {"クラス", 6}, {"連対率", 6},
                            {"結果", 4}, {"的中", 4}, {"配当", 4}, {"収支", 4},    {"買い目", 6}};

}  // namespace

TextReport::TextReport() : parts_(std::make_unique<Parts>()) { measureRecordRow(parts_->rows, kHeader); }

TextReport::~TextReport() = default;

void TextReport::add(const LogReader& log, LogReader::Item item) {
  Parts& p = *parts_;
  if (item == LogReader::Item::StrayLine) {
    const racelog::StrayLine& stray = log.strayLine();
    if (p.strayLines < kShownStrayLines) {
      p.strays += std::to_string(stray.number) + "行目: 記録の外の行: " +
                  console::shownText(racelog::shownLogText(stray.text)) + "\n";
    }
    ++p.strayLines;
    return;
  }
  if (item != LogReader::Item::Record) return;
  const LogRecord& r = log.record();
  const std::optional<Settlement> s = settlementOf(r);
  const LogText className = r.readable ? p.classNames.of(r.className) : LogText{};
  const LogText rateText = r.readable ? p.rates.of(r.rate) : LogText{};
  p.figures.add(r, s, className.utf8, rateText.utf8);
  appendNote(r, s, p.notes);
  const std::span<const Cell> cells = p.row.cells(r, s, className, rateText);
  measureRecordRow(p.rows, cells);
  p.kept.keep(cells);
}

ReportCounts TextReport::finish(ReportOutput& out) {
  Parts& p = *parts_;
  writeRecordRow(p.rows, kHeader, out.text());
  p.kept.forEach([&](std::span<const Cell> cells) {
    writeRecordRow(p.rows, cells, out.text());
    out.pass();
  });
  if (!p.notes.empty() || !p.strays.empty()) out.text() += '\n';
  out.text() += p.notes;
  out.text() += p.strays;
  if (p.strayLines > kShownStrayLines) {
    out.text() += "記録の外の行: ほかに " + std::to_string(p.strayLines - kShownStrayLines) + "行\n";
  }
  out.pass();
  appendTotals(p.figures, out.text());
  return {p.figures.unreadable(), p.strayLines};
}

ReportCounts writeReport(LogReader& log, ReportOutput& out) {
  TextReport report;
  for (LogReader::Item item = log.next(); item != LogReader::Item::End; item = log.next()) report.add(log, item);
  return report.finish(out);
}

}  // namespace kelvora::report
