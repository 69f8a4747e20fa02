/*
 * Builds a record's cells in strings that the row object keeps and clears for each record, so a
 * row's cells hold only until the next one is made. Texts from the log pass through a cut that
 * measures screen columns, not bytes, and copies only what is too wide.
 */
#include "report/record_row.h"

#include "console/number_text.h"
#include "console/text_width.h"
#include "console/utf8.h"
#include "racelog/record_text.h"
#include "report/report_output.h"
#include "totals/log_totals.h"

namespace kelvora::report {
namespace {

constexpr std::string_view kEllipsis = "…";
constexpr int kEllipsisWidth = 2;

Cell ascii(std::string_view text) { return {text, static_cast<int>(text.size())}; }

}  // namespace

// Whole characters are kept while they leave two columns for the "…". Four characters of two
// columns at width 6 give two and the "…", 6 in all; at width 5 only one fits, and the cell is 4
// wide. A width below 2 still yields the two-column "…".
Cell cutCell(Cell cell, int width, std::string& storage) {
  if (cell.width <= width) return cell;
  storage.clear();
  int taken = 0;
  for (size_t at = 0; at < cell.text.size();) {
    const size_t start = at;
    const char32_t ch = console::decodeNext(cell.text, at);
    const int w = console::charWidth(ch);
    if (taken + w > width - kEllipsisWidth) break;
    storage.append(cell.text.substr(start, at - start));
    taken += w;
  }
  storage += kEllipsis;
  return {storage, taken + kEllipsisWidth};
}

std::string cutText(std::string_view text, int width) {
  std::string escaped, cut;
  return std::string(cutCell(shownCell(text, escaped), width, cut).text);
}

std::span<const Cell> RecordRow::cells(const racelog::LogRecord& r, const std::optional<racelog::Settlement>& s,
                                       const LogText& className, const LogText& rateText) {
  // A payout or balance that is not written below shows as blank because of this.
  for (std::string& t : text_) t.clear();
  appendWhole(text_[kNumber], r.number);
  cells_[kNumber] = ascii(text_[kNumber]);
  cells_[kDate] = ascii(r.date);
  if (!r.readable) {
    text_[kRace] = "読めない記録 (";
    appendWhole(text_[kRace], r.problemLine);
    text_[kRace] += "行目)";
    cells_[kRace] = {text_[kRace], widthOf(text_[kRace])};
    // Only these three are handed out: the later cells still view the row before.
    return std::span(cells_).first(3);
  }
  console::appendBareNumber(text_[kRace], r.raceNumber);
  cells_[kRace] = ascii(text_[kRace]);
  cells_[kClass] = cutCell(className.shown, kClassWidth, cut_[kClass]);
  cells_[kRate] = cutCell(rateText.shown, kRateWidth, cut_[kRate]);
  if (r.outcome) {
    appendWhole(text_[kResult], r.outcome->first);
    text_[kResult] += '-';
    appendWhole(text_[kResult], r.outcome->second);
    cells_[kResult] = ascii(text_[kResult]);
    appendWhole(text_[kPayout], r.outcome->payout);
  } else {
    cells_[kResult] = r.resultState == racelog::ResultState::Partial ? Cell{"(途中)", 6} : Cell{};
  }
  cells_[kHit] = !s ? Cell{} : s->tickets == 0 ? Cell{"-", 1} : s->hits > 0 ? Cell{"的中", 4} : Cell{"外れ", 4};
  cells_[kPayout] = ascii(text_[kPayout]);
  if (s) {
    appendWhole(text_[kBalance], s->balance());
    if (totals::balanceDiffers(r, s)) text_[kBalance] += '*';
  }
  cells_[kBalance] = ascii(text_[kBalance]);
  if (r.pairs.empty()) {
    cells_[kPairs] = {"(予想なし)", 10};
  } else {
    racelog::appendPairs(text_[kPairs], r);
    // The uncut cell may view escaped_, which is a member so that it outlives this call.
    cells_[kPairs] = cutCell(shownCell(text_[kPairs], escaped_), kPairsWidth, cut_[kPairs]);
  }
  return cells_;
}

}  // namespace kelvora::report
