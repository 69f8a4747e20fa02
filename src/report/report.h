// The report over the whole log: every record with its result and balance,
// the totals, the promised quinella rates against the observed ones, and the
// totals by race class and by month. It is made as the records pass: the
// totals and the rows as they come, and the rows are written out once the
// widths of their columns are known. The rows wait in a buffer of a fixed
// size; a log with more is read a second time for the rest of its rows.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "racelog/log_reader.h"
#include "racelog/race_result.h"

namespace kelvora::report {

using racelog::Yen;

// Text written as it is made: handed on to a file whenever a block of it is
// ready, or kept whole when there is no file.
class ReportOutput {
 public:
  explicit ReportOutput(std::FILE* file = nullptr) : file_(file) {}

  // Where the text goes on.
  std::string& text() { return text_; }
  // A full block goes to the file.
  void pass() {
    if (file_ != nullptr && text_.size() >= kBlock) finish();
  }
  // Everything goes to the file; write errors show in the file's error flag.
  void finish();

 private:
  static constexpr size_t kBlock = size_t{1} << 16;
  std::FILE* file_;
  std::string text_;
};

struct ReportCounts {
  int unreadable = 0;
  int strayLines = 0;
};

// For a terminal: columns aligned by the width rule of the screen.
ReportCounts writeReport(racelog::LogReader& log, ReportOutput& out);
// The per-record rows as UTF-8 CSV with a header line.
ReportCounts writeCsv(racelog::LogReader& log, ReportOutput& out);

// The record's pairs as the report shows them: "6-2 6-4 6-9 6-1 2-4".
std::string pairsText(const racelog::LogRecord& record);
void appendPairs(std::string& out, const racelog::LogRecord& record);
// A text from the log as it is shown: decoded, or for bytes that are not
// CP932 their ASCII with "?" for every other byte.
std::string shownLogText(std::string_view bytes);

}  // namespace kelvora::report
