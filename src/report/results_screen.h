// The results screen: the records still without a result, newest first, a
// page at a time; the user picks one by its number, types the first and
// second finishers and the payout, sees which pair hit and the balance, and
// saves with Y. A record that already holds a result shows it and asks
// before it is replaced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace kelvora::report {

inline constexpr int kResultsPageRows = 16;

// Returns 0 when the user leaves with 0, 1 when the log cannot be read.
// The front end's own ends (input gone, a signal) pass through as exceptions.
// Every failure of the log shown on the screen is added to afterwards as one
// line for stderr, which names the log's whole path.
int runResultsScreen(console::Console& con, const std::string& logPath, std::vector<std::string>& afterwards);

// The chart screen over the log as it is now, with a log that cannot be
// read shown as the results screen shows it; the line for stderr names the
// command. Returns 0 once the user has closed it, 1 for such a log.
int runChartOverLog(console::Console& con, const std::string& logPath, std::string_view command,
                    std::vector<std::string>& afterwards);

}  // namespace kelvora::report
