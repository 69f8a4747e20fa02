// Everything the chart screen shows, made in one pass as the log's reader
// hands on its records: the log's totals (the same module the report reads
// its tables from, so that the two agree to the yen and to the tenth of a
// percent), and the running balance after each record with a result, as
// columns and with its highest and lowest point.
#pragma once

#include <string>

#include "chart/balance_columns.h"
#include "racelog/log_reader.h"
#include "totals/log_totals.h"

namespace kelvora::chart {

// Page 1's columns at most: one text cell each across the chart.
inline constexpr int kBalanceColumns = 64;

struct ChartFigures {
  totals::LogTotals totals;
  BalanceColumns balance{kBalanceColumns};
  Yen highest = 0;  // of the running balance after each record with a result
  Yen lowest = 0;
  std::string firstDate;  // of the first and the last record with a result
  std::string lastDate;
};

// Throws std::system_error when the log cannot be read.
ChartFigures readChartFigures(racelog::LogReader& log);

}  // namespace kelvora::chart
