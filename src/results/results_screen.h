// The results screen: the records still without a result, newest first, a
// page at a time; the user picks one by its number, types the first and
// second finishers and the payout, sees which pair hit and the balance, and
// saves with Y. A record that already holds a result shows it and asks
// before it is replaced; -2 opens the chart screen over the log. The log is
// read whole once, and again only when it changed (results/record_index.h):
// a page reads only the records it shows.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace kelvora::results {

inline constexpr int kResultsPageRows = 16;

// Returns when the user leaves with 0. A log that cannot be read is shown
// on the screen and then passes through as its racelog::LogFailure, as the
// front end's own ends do (input gone, a signal). A result that cannot be
// saved is shown and the screen goes on: each one is added to afterwards as
// one line for stderr, which names the log.
void runResultsScreen(console::Console& con, const std::string& logPath, std::vector<std::string>& afterwards);

// The chart screen over the log as it is now; returns once the user has
// closed it. A log that cannot be read is shown as the results screen shows
// it and passes through as its racelog::LogFailure.
void runChartOverLog(console::Console& con, const std::string& logPath);

}  // namespace kelvora::results
