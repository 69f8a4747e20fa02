// The report's records as UTF-8 CSV with a header line, one row a record,
// made as the records pass.
#pragma once

#include "racelog/log_reader.h"
#include "report/report_output.h"

namespace kelvora::report {

ReportCounts writeCsv(racelog::LogReader& log, ReportOutput& out);

}  // namespace kelvora::report
