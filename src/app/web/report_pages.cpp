/*
 * Turns the log's records, their totals and their CSV into text appended to the caller's string. A
 * run of pass() calls carries one reader through the log, feeding the totals, counting notes and
 * stray lines and recording where each page starts. page() and csv() each build a fresh reader on
 * the same snapshot and seek to one of those recorded starts, so a page can be asked for only
 * after the pass has reached it. totals() reads no log: it lays out what the pass has summed so
 * far.
 */
#include "app/web/report_pages.h"

#include <span>
#include <string_view>

#include "console/number_text.h"
#include "console/shown_text.h"
#include "racelog/cp932.h"
#include "racelog/log_rewrite.h"
#include "racelog/record_text.h"
#include "report/csv_report.h"
#include "report/log_texts.h"
#include "report/record_row.h"
#include "report/report_output.h"

namespace kelvora::app {
namespace {

using racelog::LogReader;
using racelog::LogRecord;
using racelog::ResultState;
using racelog::Settlement;
using Item = LogReader::Item;

// The cell text the page reads (see report_pages.h).
class CellLines {
 public:
  // Keeps a reference and only ever appends, so the string must outlive this object and whatever
  // it already holds stays in front.
  explicit CellLines(std::string& out) : out_(out) {}

  CellLines& line(char kind) {
    out_ += '\x1E';
    out_ += kind;
    return *this;
  }
  // A text as a cell of the report shows it, its control characters
  // written out.
  CellLines& cell(std::string_view utf8) {
    out_ += '\x1F';
    if (console::hasControlCharacters(utf8)) {
      out_ += console::escapedText(utf8);
    } else {
      out_ += utf8;
    }
    return *this;
  }
  CellLines& cell(long long number) {
    out_ += '\x1F';
    out_ += std::to_string(number);
    return *this;
  }

 private:
  std::string& out_;
};

std::string yen(racelog::Yen value) { return std::to_string(value); }

// The record's row as the report makes it, in the page's order: number,
// date, race, class, rate, pairs, result, hit, payout, balance.
void addRecordRow(CellLines& lines, report::RecordRow& row, const LogRecord& r, const std::optional<Settlement>& s,
                  const report::LogText& className, const report::LogText& rate) {
  using Row = report::RecordRow;
  // An unreadable record's line ends after three cells, a readable one's after ten. The columns
  // are named one by one, so the order the page relies on does not hang on the order of Row's own
  // columns.
  const std::span<const report::Cell> cells = row.cells(r, s, className, rate);
  lines.line('R').cell(r.number);
  if (!r.readable) {
    lines.cell(cells[Row::kDate].text).cell(cells[Row::kRace].text);
    return;
  }
  for (const Row::Column c : {Row::kDate, Row::kRace, Row::kClass, Row::kRate, Row::kPairs, Row::kResult, Row::kHit,
                              Row::kPayout, Row::kBalance}) {
    lines.cell(cells[c].text);
  }
}

// Writes at most one note for a record. The written balance and the settlement are dereferenced
// only once balanceDiffers has said yes, so that answer must imply both are present.
void addNote(CellLines& lines, const LogRecord& r, const std::optional<Settlement>& s) {
  if (!r.readable) {
    lines.line('N').cell("記録 " + std::to_string(r.number) + " (" + std::to_string(r.firstLine) + "-" +
                         std::to_string(r.lastLine) + "行目): " + std::to_string(r.problemLine) + "行目: " +
                         std::string(r.problem));
  } else if (totals::balanceDiffers(r, s)) {
    lines.line('N').cell("記録 " + std::to_string(r.number) + ": 収支の行は " + yen(*r.writtenBalance) +
                         "、買い目からは " + yen(s->balance()));
  }
}

// Has to test the same conditions as addNote, or the count from the pass would disagree with the N
// lines the pages show.
bool hasNote(const LogRecord& r, const std::optional<Settlement>& s) {
  return !r.readable || totals::balanceDiffers(r, s);
}

void addGroups(CellLines& lines, std::string_view title, std::string_view heading,
               const std::vector<totals::Group>& groups) {
  using totals::percentText;
  lines.line('T').cell(title);
  lines.line('H').cell(heading).cell("記録").cell("結果あり").cell("点数").cell("的中").cell("的中率").cell("払戻");
  lines.cell("回収率").cell("収支");
  for (const totals::Group& g : groups) {
    const totals::Totals& t = g.totals;
    lines.line('D').cell(report::cutText(g.name, report::kClassWidth)).cell(t.records).cell(t.withResult).cell(t.tickets).cell(t.hits);
    lines.cell(percentText(t.hits, t.tickets)).cell(yen(t.returned)).cell(percentText(t.returned, t.stake));
    lines.cell(yen(t.balance()));
  }
}

}  // namespace

// The members are initialised in the order they are declared, and each needs the one before: the
// reader takes the snapshot's descriptor and size, and the first page start is the reader's place
// before anything is read. One start is there from the beginning, so an empty log still has one
// page.
ReportPages::ReportPages(const std::string& logPath)
    : snapshot_(racelog::openLog(logPath)), pass_(snapshot_->fd(), snapshot_->size()), starts_{pass_.place()} {}

bool ReportPages::pass(int items) {
  for (int k = 0; k < items && !passed_; ++k) {
    const Item item = pass_.next();
    if (item == Item::End) {
      passed_ = true;
      // A last start with nothing after it begins no page.
      if (starts_.size() > 1 && starts_.back().offset == pass_.place().offset) starts_.pop_back();
    } else if (item == Item::StrayLine) {
      ++strayLines_;
    } else {
      const LogRecord& r = pass_.record();
      const std::optional<Settlement> s = totals::settlementOf(r);
      if (hasNote(r, s)) ++notes_;
      if (r.readable) {
        totals_.add(r, s, classNames_.of(r.className).utf8, rates_.of(r.rate).utf8);
      } else {
        totals_.add(r, s, {}, {});
      }
      // Taken straight after the record, before the next item is read, so stray lines between
      // records 500 and 501 fall to the second page.
      if (pass_.records() % kPageRecords == 0) starts_.push_back(pass_.place());
    }
  }
  return passed_;
}

void ReportPages::page(int k, std::string& out) const {
  LogReader log(snapshot_->fd(), snapshot_->size());
  // at() throws for a page the pass has not reached, and for a negative k, which becomes a huge
  // index; nothing has been appended by then.
  log.seek(starts_.at(static_cast<size_t>(k)));
  // Compared with a record count that runs from the start of the log, not of the page: page 2
  // stops after record 1500. This relies on seek() restoring the count along with the offset.
  const int last = (k + 1) * kPageRecords;
  // Notes turn up between the rows while reading but belong below them, so they are gathered here
  // and appended last.
  std::string notes;
  CellLines rows(out);
  CellLines below(notes);
  report::LogTexts classNames, rates;
  report::RecordRow row;
  rows.line('H').cell("番号").cell("日付").cell("R").cell("クラス").cell("連対率").cell("買い目").cell("結果");
  rows.cell("的中").cell("配当").cell("収支");
  for (Item item = log.next(); item != Item::End; item = log.next()) {
    if (item == Item::StrayLine) {
      const racelog::StrayLine& stray = log.strayLine();
      below.line('S').cell(std::to_string(stray.number) + "行目: 記録の外の行: " +
                           console::shownText(racelog::shownLogText(stray.text)));
      continue;
    }
    const LogRecord& r = log.record();
    const std::optional<Settlement> s = totals::settlementOf(r);
    if (r.readable) {
      addRecordRow(rows, row, r, s, classNames.of(r.className), rates.of(r.rate));
    } else {
      addRecordRow(rows, row, r, s, {}, {});
    }
    addNote(below, r, s);
    // Stops before the next item is read, which matches where the pass put the next page's start;
    // reading on would show the following stray lines on two pages.
    if (log.records() == last) break;
  }
  out += notes;
}

void ReportPages::totals(std::string& out) const {
  using totals::percentText;
  const totals::Totals& t = totals_.all();
  const int unreadable = totals_.unreadable();
  CellLines lines(out);
  lines.line('T').cell("合計");
  // The unreadable records are not in t.records and are added here: 990 readable and 10 unreadable
  // show as 1000.
  lines.line('D').cell("記録数").cell(t.records + unreadable);
  if (unreadable > 0) lines.line('D').cell("読めない記録").cell(unreadable);
  lines.line('D').cell("結果あり").cell(t.withResult);
  lines.line('D').cell("購入点数").cell(t.tickets);
  if (t.nonTickets > 0) lines.line('D').cell("買えない買い目").cell(t.nonTickets);
  lines.line('D').cell("的中数").cell(t.hits);
  lines.line('D').cell("的中率").cell(percentText(t.hits, t.tickets));
  lines.line('D').cell("投資").cell(yen(t.stake) + "円");
  lines.line('D').cell("払戻").cell(yen(t.returned) + "円");
  lines.line('D').cell("回収率").cell(percentText(t.returned, t.stake));
  lines.line('D').cell("収支").cell(yen(t.balance()) + "円");

  lines.line('T').cell("連対率の約束と実際");
  lines.line('H').cell("連対率").cell("レース").cell("結果あり").cell("的中レース").cell("実際");
  for (const totals::RateRow& rate : totals_.rates()) {
    lines.line('D').cell(report::cutText(rate.rate, report::kRateWidth)).cell(rate.races).cell(rate.withResult).cell(rate.hitRaces);
    // Measured against the races with a result, not all races: of 10 races with 8 results and 4
    // hits, the share is 4 of 8. A rate without a promise gets a dash.
    lines.cell(rate.promised ? percentText(rate.hitRaces, rate.withResult) : "-");
  }
  addGroups(lines, "クラス別", "クラス", totals_.classes());
  addGroups(lines, "月別", "月", totals_.months());
}

void ReportPages::csv(int from, int to, std::string& out) const {
  // The reader is told the log ends where page `to` begins. With three pages, csv(0, 1) stops at
  // the second start, while csv(1, 3) finds no start 3 and runs to the snapshot's size. Before the
  // pass is done, a later page's start may be missing and the stretch would run too far.
  const size_t end = static_cast<size_t>(to) < starts_.size() ? starts_[static_cast<size_t>(to)].offset
                                                               : snapshot_->size();
  LogReader log(snapshot_->fd(), end);
  log.seek(starts_.at(static_cast<size_t>(from)));
  report::ReportOutput output;
  report::writeCsv(log, output);
  std::string_view text = output.text();
  // The header is the first page's.
  if (from > 0) text.remove_prefix(text.find('\n') + 1);
  out += text;
}

}  // namespace kelvora::app
