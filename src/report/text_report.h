// The report over the whole log for a terminal: every record with its
// result and balance, the notes on records that cannot be read or whose
// balance line says something else, the lines outside every record, the
// totals, the promised quinella rates against the observed ones, and the
// totals by race class and by month. The log is read once: the rows are
// kept, as compact texts, until the widths of their columns are known.
#pragma once

#include <memory>

#include "racelog/log_reader.h"
#include "report/report_output.h"

namespace kelvora::report {

// The report made item by item, for records that come a block at a time
// (predict --report): columns aligned by the width rule of the screen.
class TextReport {
 public:
  TextReport();
  ~TextReport();
  TextReport(const TextReport&) = delete;
  TextReport& operator=(const TextReport&) = delete;

  // The item the reader handed on last.
  void add(const racelog::LogReader& log, racelog::LogReader::Item item);
  // The rows, the notes, the lines outside the records and the totals.
  ReportCounts finish(ReportOutput& out);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The report over every item of the log.
ReportCounts writeReport(racelog::LogReader& log, ReportOutput& out);

}  // namespace kelvora::report
