// The report over the whole log for a terminal: every record with its
// result and balance, the notes on records that cannot be read or whose
// balance line says something else, the lines outside every record, the
// totals, the promised quinella rates against the observed ones, and the
// totals by race class and by month. The log is read once: the rows are
// kept, as compact texts, until the widths of their columns are known.
#pragma once

#include "racelog/log_reader.h"
#include "report/report_output.h"

namespace kelvora::report {

// Columns aligned by the width rule of the screen.
ReportCounts writeReport(racelog::LogReader& log, ReportOutput& out);

}  // namespace kelvora::report
