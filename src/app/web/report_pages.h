// The report over the log for the web page, made in pieces of a few
// milliseconds each, so that a log of any length never holds the page up.
// One pass over the records makes the totals and notes where each page of
// rows begins; a page of rows and a stretch of the CSV are then made when
// the page asks, each by a reader of its own over the same open file, read
// to the size the log had when the report began. The figures and texts are
// those of `kelvora report` and `kelvora report --csv`.
//
// The page gets its cells as UTF-8 lines, each a record separator (0x1E)
// and a letter for what the line holds, then each cell after a unit
// separator (0x1F). Control characters in cells are written out, so
// neither separator is ever part of one.
//   H  the heading row of the table that follows
//   R  a record's row: number, date, race, class, rate, pairs, result, hit,
//      payout, balance; an unreadable record's: number, date, and the line
//      it cannot be read from
//   N  a note on a record; S a line outside every record
//   T  a table of the totals begins: its title; D a row of it
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "racelog/log_lock.h"
#include "racelog/log_reader.h"
#include "report/log_texts.h"
#include "totals/log_totals.h"

namespace kelvora::app {

class ReportPages {
 public:
  static constexpr int kPageRecords = 500;

  // Throws racelog::LogFailure, with the message, for a log that cannot be
  // opened.
  explicit ReportPages(const std::string& logPath);

  // Reads on through at most `items` records and lines outside them; true
  // once the log is read to its end. Throws std::system_error when the file
  // cannot be read.
  bool pass(int items);
  bool passed() const { return passed_; }
  int records() const { return pass_.records(); }
  // Records with a note: unreadable, or a balance line that differs.
  int notes() const { return notes_; }
  int strayLines() const { return strayLines_; }
  // The pages whose start is known so far; all of them once passed.
  int pages() const { return static_cast<int>(starts_.size()); }

  // Page k (from 0): the heading, the rows of its records, then their notes
  // and the lines outside the records among them.
  void page(int k, std::string& out) const;
  // The tables of the totals, once passed.
  void totals(std::string& out) const;
  // The CSV of pages from to to - 1, with the header line when from is 0;
  // once passed.
  void csv(int from, int to, std::string& out) const;

 private:
  std::unique_ptr<racelog::LogSnapshot> snapshot_;
  racelog::LogReader pass_;
  bool passed_ = false;
  // Where each page's first item starts: the log's start, then just after
  // every kPageRecords-th record.
  std::vector<racelog::LogReader::Place> starts_;
  totals::LogTotals totals_;
  int notes_ = 0;
  int strayLines_ = 0;
  // One for each field: a text past those remembered lasts until the next
  // of its own.
  report::LogTexts classNames_, rates_;
};

}  // namespace kelvora::app
