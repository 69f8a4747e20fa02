// A record's row of the report, the one maker of its cells for the terminal's
// report and the web page's. The cells from the log's texts (the class, the
// rate, the pairs) are cut at a width named here, with "…", so that one
// record with a long text typed into it cannot widen every row: the report
// stays within a small factor of the log's size.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "racelog/log_record.h"
#include "racelog/race_result.h"
#include "report/log_texts.h"
#include "report/table.h"

namespace kelvora::report {

// The widest a class, a rate and the line of the pairs show: the texts the
// races write are never cut (the widest class is 6 columns, a rate 4, the
// pairs 29), and a row of cut ones still fits 80 columns.
inline constexpr int kClassWidth = 12;
inline constexpr int kRateWidth = 6;
inline constexpr int kPairsWidth = 64;

// The cell's text cut to width columns, ending in "…" when it was longer
// (into storage).
Cell cutCell(Cell cell, int width, std::string& storage);

// The cells in storage reused from row to row: number, date, race, class,
// rate, result, hit, payout, balance, then the pairs (a line of their own in
// the terminal's report: one line with the pairs of eighteen runners and
// seven-digit payouts would not fit 80 columns). An unreadable record's row
// is its number, its date and the line it cannot be read from.
// A text from the log (UTF-8) as a cell of the totals' tables shows it: its
// control characters written out, cut to width.
std::string cutText(std::string_view text, int width);

class RecordRow {
 public:
  enum Column { kNumber, kDate, kRace, kClass, kRate, kResult, kHit, kPayout, kBalance, kPairs, kColumns };

  // className and rateText: the record's, as the report shows them.
  std::span<const Cell> cells(const racelog::LogRecord& r, const std::optional<racelog::Settlement>& s,
                              const LogText& className, const LogText& rateText);

 private:
  std::array<std::string, kColumns> text_;
  std::string escaped_;
  std::array<std::string, kColumns> cut_;
  std::array<Cell, kColumns> cells_;
};

}  // namespace kelvora::report
