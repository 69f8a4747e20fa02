#include "report/report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <span>
#include <vector>

#include "console/number_text.h"
#include "console/shown_text.h"
#include "console/text_width.h"
#include "racebase/labels.h"
#include "racelog/cp932.h"
#include "totals/log_totals.h"

namespace kelvora::report {
namespace {

using racelog::LogReader;
using racelog::LogRecord;
using racelog::ResultState;
using racelog::Settlement;
using totals::balanceDiffers;
using totals::Group;
using totals::percentText;
using totals::RateRow;
using totals::settlementOf;
using totals::Totals;

void appendNumber(std::string& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

std::string yen(Yen value) { return std::to_string(value); }

// A cell of a table: its text and how many columns wide it shows.
struct Cell {
  std::string_view text;
  int width = 0;
};

int widthOf(std::string_view text) {
  return racelog::isAscii(text) ? static_cast<int>(text.size()) : console::textWidth(text);
}

// A text from the log as a cell shows it, with its control characters
// written out: as they are, they would act on the terminal.
Cell shownCell(std::string_view text, std::string& storage) {
  if (console::hasControlCharacters(text)) {
    storage = console::escapedText(text);
    text = storage;
  }
  return {text, widthOf(text)};
}

// Columns that line up on a terminal: widths by the screen's rule.
class Columns {
 public:
  explicit Columns(std::initializer_list<bool> rightAligned) : right_(rightAligned), widths_(right_.size(), 0) {}

  void measure(std::span<const Cell> row) {
    for (size_t c = 0; c < row.size(); ++c) widths_[c] = std::max(widths_[c], row[c].width);
  }

  // The row padded to the widths measured; no blanks at the end of its line.
  void write(std::span<const Cell> row, std::string& out) const {
    size_t bytes = 1;
    for (size_t c = 0; c < row.size(); ++c) bytes += (c > 0 ? 2 : 0) + row[c].text.size() + pad(row, c);
    const size_t start = out.size();
    out.resize(start + bytes);
    char* at = out.data() + start;
    for (size_t c = 0; c < row.size(); ++c) {
      const size_t before = (c > 0 ? 2 : 0) + (right_[c] ? pad(row, c) : 0);
      std::memset(at, ' ', before);
      at += before;
      std::memcpy(at, row[c].text.data(), row[c].text.size());
      at += row[c].text.size();
      if (!right_[c]) {
        std::memset(at, ' ', pad(row, c));
        at += pad(row, c);
      }
    }
    while (at > out.data() + start && at[-1] == ' ') --at;
    *at++ = '\n';
    out.resize(static_cast<size_t>(at - out.data()));
  }

  // A row's second line, set under the second column and not part of the
  // columns.
  void writeBelow(std::string_view line, std::string& out) const {
    out.append(static_cast<size_t>(widths_[0]) + 2, ' ');
    out += line;
    out += '\n';
  }

 private:
  size_t pad(std::span<const Cell> row, size_t c) const {
    return static_cast<size_t>(std::max(0, widths_[c] - row[c].width));
  }

  std::vector<bool> right_;
  std::vector<int> widths_;
};

// A table of a few rows, kept until all are there.
class SmallTable {
 public:
  explicit SmallTable(std::initializer_list<bool> rightAligned) : columns_(rightAligned) {}

  void add(std::initializer_list<std::string_view> row) {
    std::vector<std::string>& texts = rows_.emplace_back();
    std::string escaped;
    for (const std::string_view text : row) texts.emplace_back(shownCell(text, escaped).text);
  }

  void appendTo(std::string& out) {
    std::vector<Cell> cells;
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::vector<std::string>& row : rows_) {
        cells.clear();
        for (const std::string& text : row) cells.push_back({text, widthOf(text)});
        if (pass == 0) {
          columns_.measure(cells);
        } else {
          columns_.write(cells, out);
        }
      }
    }
  }

 private:
  Columns columns_;
  std::vector<std::vector<std::string>> rows_;
};

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// A class name or a rate from the log: UTF-8, and as a cell shows it.
struct LogText {
  std::string_view utf8;
  Cell shown;
};

// The forms of the log's class names and rates, each text's made once for
// the report. A log of countless different texts (a hand-edited one) has
// the rest made every time.
class LogTexts {
 public:
  LogText of(std::string_view bytes) {
    if (racelog::isAscii(bytes) && !console::hasControlCharacters(bytes)) {
      return {bytes, {bytes, static_cast<int>(bytes.size())}};
    }
    if (const auto known = known_.find(bytes); known != known_.end()) return known->second.forms();
    Forms made;
    made.utf8 = shownLogText(bytes);
    std::string escaped;
    const Cell cell = shownCell(made.utf8, escaped);
    made.shown = cell.text;
    made.width = cell.width;
    if (known_.size() >= kRemembered) {
      last_ = std::move(made);
      return last_.forms();
    }
    return known_.emplace(std::string(bytes), std::move(made)).first->second.forms();
  }

 private:
  struct Forms {
    std::string utf8;
    std::string shown;
    int width = 0;
    LogText forms() const { return {utf8, {shown, width}}; }
  };
  static constexpr size_t kRemembered = 4096;
  TextMap<Forms> known_;
  Forms last_;
};

// The totals, and what the report adds to them: the notes below its rows
// and the lines outside every record.
struct Summary {
  totals::LogTotals totals;
  int strayLines = 0;
  int notes = 0;  // records with a note below the rows

  void add(const LogRecord& record, const std::optional<Settlement>& s, std::string_view className,
           std::string_view rateText) {
    if (!record.readable || balanceDiffers(record, s)) ++notes;
    totals.add(record, s, className, rateText);
  }
};

// Rows as the first pass makes them, before their columns' widths are
// known: for each, its number of cells, then each cell's width, length and
// bytes. They are kept up to a bound; the rows after it are made again from
// the log, so that a log of any length is reported in the same memory.
class KeptRows {
 public:
  static constexpr size_t kBound = size_t{8} << 20;

  // The block is reserved whole: it is never copied, and only what the rows
  // use of it is memory.
  KeptRows() { bytes_.reserve(kBound); }

  // False when the row does not fit: it and the rows after it are not kept.
  bool keep(std::span<const Cell> cells) {
    size_t size = 1;
    for (const Cell& cell : cells) size += cell.text.size() + 10;
    if (bytes_.size() + size > kBound) return false;
    bytes_.push_back(static_cast<char>(cells.size()));
    for (const Cell& cell : cells) {
      putSize(static_cast<size_t>(cell.width));
      putSize(cell.text.size());
      bytes_ += cell.text;
    }
    return true;
  }

  // Each row kept, in order.
  template <typename Use>
  void forEach(Use use) const {
    std::array<Cell, 10> cells;
    for (size_t at = 0; at < bytes_.size();) {
      const auto count = static_cast<size_t>(bytes_[at++]);
      for (size_t c = 0; c < count; ++c) {
        cells[c].width = static_cast<int>(getSize(at));
        const size_t length = getSize(at);
        cells[c].text = std::string_view(bytes_).substr(at, length);
        at += length;
      }
      use(std::span<const Cell>(cells.data(), count));
    }
  }

 private:
  // A size below 0xFF in one byte, any other in four after a 0xFF.
  static constexpr size_t kLong = 0xFF;
  void putSize(size_t size) {
    if (size < kLong) {
      bytes_.push_back(static_cast<char>(size));
      return;
    }
    bytes_.push_back(static_cast<char>(kLong));
    const auto wide = static_cast<std::uint32_t>(size);
    bytes_.append(reinterpret_cast<const char*>(&wide), sizeof wide);
  }
  size_t getSize(size_t& at) const {
    const size_t size = static_cast<unsigned char>(bytes_[at++]);
    if (size != kLong) return size;
    std::uint32_t wide = 0;
    std::memcpy(&wide, bytes_.data() + at, sizeof wide);
    at += sizeof wide;
    return wide;
  }

  std::string bytes_;
};

// The cells of a record's row, in storage reused from row to row. Each
// record takes two lines, its pairs on the second: one line with the pairs
// of eighteen runners and seven-digit payouts would not fit 80 columns. The
// last cell is that second line, which is not part of the columns.
class RecordRow {
 public:
  // className and rateText: the record's, in UTF-8.
  std::span<const Cell> cells(const LogRecord& r, const std::optional<Settlement>& s, const LogText& className,
                              const LogText& rateText) {
    for (std::string& t : text_) t.clear();
    appendNumber(text_[0], r.number);
    cells_[0] = ascii(text_[0]);
    cells_[1] = ascii(r.date);
    if (!r.readable) {
      text_[9] = "読めない記録 (";
      appendNumber(text_[9], r.problemLine);
      text_[9] += "行目)";
      cells_[2] = {text_[9], widthOf(text_[9])};
      return std::span(cells_).first(3);
    }
    console::appendBareNumber(text_[2], r.raceNumber);
    cells_[2] = ascii(text_[2]);
    cells_[3] = className.shown;
    cells_[4] = rateText.shown;
    if (r.outcome) {
      appendNumber(text_[5], r.outcome->first);
      text_[5] += '-';
      appendNumber(text_[5], r.outcome->second);
      cells_[5] = ascii(text_[5]);
      appendNumber(text_[7], r.outcome->payout);
    } else {
      cells_[5] = r.resultState == ResultState::Partial ? Cell{"(途中)", 6} : Cell{};
    }
    cells_[6] = !s ? Cell{} : s->tickets == 0 ? Cell{"-", 1} : s->hits > 0 ? Cell{"的中", 4} : Cell{"外れ", 4};
    cells_[7] = ascii(text_[7]);
    if (s) {
      appendNumber(text_[8], s->balance());
      if (balanceDiffers(r, s)) text_[8] += '*';
    }
    cells_[8] = ascii(text_[8]);
    if (r.pairs.empty()) {
      cells_[9] = {"(予想なし)", 10};
    } else {
      appendPairs(text_[9], r);
      cells_[9] = shownCell(text_[9], escaped_);
    }
    return cells_;
  }

 private:
  static Cell ascii(std::string_view text) { return {text, static_cast<int>(text.size())}; }

  std::array<std::string, 10> text_;
  std::string escaped_;
  std::array<Cell, 10> cells_;
};

// A record's row as RecordRow makes it: its columns, then its second line.
void measureRecordRow(Columns& rows, std::span<const Cell> cells) { rows.measure(cells.first(cells.size() - 1)); }
void writeRecordRow(const Columns& rows, std::span<const Cell> cells, std::string& out) {
  rows.write(cells.first(cells.size() - 1), out);
  rows.writeBelow(cells.back().text, out);
}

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
    table.add({g.name, std::to_string(t.records), std::to_string(t.withResult), std::to_string(t.tickets),
               std::to_string(t.hits), percentText(t.hits, t.tickets), yen(t.returned),
               percentText(t.returned, t.stake), yen(t.balance())});
  }
  table.appendTo(out);
}

void appendTotals(const Summary& summary, std::string& out) {
  const Totals& t = summary.totals.all();
  const int unreadable = summary.totals.unreadable();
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
  for (const RateRow& rate : summary.totals.rates()) {
    rateTable.add({rate.rate, std::to_string(rate.races), std::to_string(rate.withResult),
                   std::to_string(rate.hitRaces), rate.promised ? percentText(rate.hitRaces, rate.withResult) : "-"});
  }
  rateTable.appendTo(out);

  out += "\nクラス別\n";
  addTotalsTable(out, "クラス", summary.totals.classes());
  out += "\n月別\n";
  addTotalsTable(out, "月", summary.totals.months());
}

void appendCsvField(std::string& out, std::string_view text) {
  const auto special = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
  if (std::none_of(text.begin(), text.end(), special)) {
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

}  // namespace

void ReportOutput::finish() {
  if (file_ == nullptr) return;
  std::fwrite(text_.data(), 1, text_.size(), file_);
  text_.clear();
}

void appendPairs(std::string& out, const LogRecord& record) {
  const size_t start = out.size();
  std::string decoded;
  for (const racelog::BetPairText& pair : record.pairs) {
    if (out.size() > start) out += ' ';
    // The pair as logged, " 6 - 2", without its blanks.
    std::string_view text = pair.text;
    if (!racelog::isAscii(text)) {
      decoded = shownLogText(text);
      text = decoded;
    }
    char kept[32];
    size_t used = 0;
    for (const char c : text) {
      if (c == ' ') continue;
      if (used == sizeof kept) {
        out.append(kept, used);
        used = 0;
      }
      kept[used++] = c;
    }
    out.append(kept, used);
  }
}

std::string pairsText(const LogRecord& record) {
  std::string out;
  appendPairs(out, record);
  return out;
}

std::string shownLogText(std::string_view bytes) {
  if (std::optional<std::string> utf8 = racelog::fromCp932(bytes)) return std::move(*utf8);
  std::string ascii;
  for (char c : bytes) ascii.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
  return ascii;
}

ReportCounts writeReport(LogReader& log, ReportOutput& out) {
  static constexpr Cell kHeader[] = {{"番号", 4}, {"日付", 4}, {"R", 1},    {"クラス", 6}, {"連対率", 6},
                                     {"結果", 4}, {"的中", 4}, {"配当", 4}, {"収支", 4},    {"買い目", 6}};
  const std::span<const Cell> header(kHeader);
  Columns rows({true, false, true, false, true, false, false, true, true});
  measureRecordRow(rows, header);
  LogTexts texts;
  RecordRow row;
  Summary summary;
  using Item = LogReader::Item;

  // The totals, the widths of the columns and the rows.
  KeptRows kept;
  std::optional<LogReader::Place> notKept;  // the first record whose row is not kept
  // Where the notes and the lines outside the records begin to be read again.
  std::optional<LogReader::Place> firstNote, firstStray;
  for (LogReader::Place at = log.place();; at = log.place()) {
    const Item item = log.next();
    if (item == Item::End) break;
    if (item == Item::StrayLine) {
      if (!firstStray) firstStray = at;
      ++summary.strayLines;
      continue;
    }
    const LogRecord& r = log.record();
    const std::optional<Settlement> s = settlementOf(r);
    const LogText className = r.readable ? texts.of(r.className) : LogText{};
    const LogText rateText = r.readable ? texts.of(r.rate) : LogText{};
    const int notesBefore = summary.notes;
    summary.add(r, s, className.utf8, rateText.utf8);
    if (!firstNote && summary.notes > notesBefore) firstNote = at;
    const std::span<const Cell> cells = row.cells(r, s, className, rateText);
    measureRecordRow(rows, cells);
    if (!notKept && !kept.keep(cells)) notKept = at;
  }

  // The rows padded to those widths.
  writeRecordRow(rows, header, out.text());
  kept.forEach([&](std::span<const Cell> cells) {
    writeRecordRow(rows, cells, out.text());
    out.pass();
  });
  if (notKept) {
    log.seek(*notKept);
    for (Item item = log.next(); item != Item::End; item = log.next()) {
      if (item != Item::Record) continue;
      const LogRecord& r = log.record();
      const LogText className = r.readable ? texts.of(r.className) : LogText{};
      const LogText rateText = r.readable ? texts.of(r.rate) : LogText{};
      writeRecordRow(rows, row.cells(r, settlementOf(r), className, rateText), out.text());
      out.pass();
    }
  }

  // The notes on records, then the lines outside them.
  if (summary.notes > 0 || summary.strayLines > 0) out.text() += '\n';
  if (firstNote) {
    log.seek(*firstNote);
    for (Item item = log.next(); item != Item::End; item = log.next()) {
      if (item != Item::Record) continue;
      appendNote(log.record(), settlementOf(log.record()), out.text());
      out.pass();
    }
  }
  if (firstStray) {
    log.seek(*firstStray);
    for (Item item = log.next(); item != Item::End; item = log.next()) {
      if (item != Item::StrayLine) continue;
      const racelog::StrayLine& stray = log.strayLine();
      out.text() += std::to_string(stray.number) + "行目: 記録の外の行: " +
                    console::shownText(shownLogText(stray.text)) + "\n";
      out.pass();
    }
  }
  appendTotals(summary, out.text());
  return {summary.totals.unreadable(), summary.strayLines};
}

ReportCounts writeCsv(LogReader& log, ReportOutput& out) {
  ReportCounts counts;
  LogTexts texts;
  std::string& text = out.text();
  text += "record,date,race,class,rate,pairs,first,second,hit,payout,tickets,hits,stake,return,balance,status\r\n";
  using Item = LogReader::Item;
  for (Item item = log.next(); item != Item::End; item = log.next()) {
    if (item == Item::StrayLine) {
      ++counts.strayLines;
      continue;
    }
    const LogRecord& r = log.record();
    appendNumber(text, r.number);
    text += ',';
    appendCsvField(text, r.date);
    if (!r.readable) {
      ++counts.unreadable;
      text += ",,,,,,,,,,,,,,unreadable\r\n";
      out.pass();
      continue;
    }
    const std::optional<Settlement> s = settlementOf(r);
    auto add = [&](std::string_view value) {
      text += ',';
      appendCsvField(text, value);
    };
    add(console::bareNumberText(r.raceNumber));
    add(texts.of(r.className).utf8);
    add(texts.of(r.rate).utf8);
    add(pairsText(r));
    if (r.outcome) {
      add(std::to_string(r.outcome->first));
      add(std::to_string(r.outcome->second));
    } else {
      text += ",,";
    }
    add(!s || s->tickets == 0 ? "" : s->hits > 0 ? "hit" : "miss");
    add(r.outcome ? yen(r.outcome->payout) : "");
    if (s) {
      add(std::to_string(s->tickets));
      add(std::to_string(s->hits));
      add(yen(s->stake));
      add(yen(s->returned));
      add(yen(s->balance()));
    } else {
      text += ",,,,,";
    }
    add(s ? "result" : r.resultState == ResultState::Partial ? "partial" : "open");
    text += "\r\n";
    out.pass();
  }
  return counts;
}

}  // namespace kelvora::report
