/*
 * Runs the report command: opens the log, has it written as CSV or as a table, and turns what
 * happened into messages on err and an exit status. The log is read while the report is written,
 * so a failed read can leave part of it in out.
 */
#include "report/report_command.h"

#include <memory>
#include <system_error>

#include "cmdline/exit_status.h"
#include "cmdline/output.h"
#include "console/shown_text.h"
#include "racelog/log_failure.h"
#include "racelog/log_rewrite.h"
#include "report/csv_report.h"
#include "report/text_report.h"

namespace kelvora::report {

int runReport(const std::string& logPath, bool csv, std::FILE* out, std::FILE* err) {
  const std::unique_ptr<racelog::LogSnapshot> snapshot = racelog::openLog(logPath);
  ReportCounts counts;
  bool cutShort = false;
  try {
    racelog::LogReader log(snapshot->fd(), snapshot->size());
    ReportOutput output(out);
    counts = csv ? writeCsv(log, output) : writeReport(log, output);
    // Writes what is still in the output's buffer; without it the report would lose its end, and
    // the check of out below would come too early.
    output.finish();
    cutShort = log.cutShort();
  } catch (const std::system_error& failure) {
    // The reader knows the file only by its descriptor.
    throw racelog::LogFailure::readFailed(failure.code().value(), logPath);
  }
  if (!cmdline::outputWritten(out, err, "report", "the report")) return cmdline::kExitFailed;
  // Unreadable records and stray lines are only told of: they leave the exit status as it is,
  // while a log cut short makes it a failure.
  if (counts.unreadable > 0 || counts.strayLines > 0) {
    std::fprintf(err, "kelvora: report: %d unreadable record(s), %d line(s) outside any record in %s\n",
                 counts.unreadable, counts.strayLines, console::shownPath(logPath).c_str());
  }
  if (cutShort) {
    // An editor or a program that takes no lock cut the file meanwhile.
    std::fprintf(err, "kelvora: report: %s grew shorter than its %zu bytes while it was read; the report is of what "
                 "was read\n", console::shownPath(logPath).c_str(), snapshot->size());
    return cmdline::kExitFailed;
  }
  return cmdline::kExitDone;
}

}  // namespace kelvora::report
