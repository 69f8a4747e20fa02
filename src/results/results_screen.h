// The results screen: the records still without a result, newest first, a
// page at a time; the user picks one by its number, types the first and
// second finishers and the payout, sees which pair hit and the balance, and
// saves with Y. A record that already holds a result shows it and asks
// before it is replaced. The log is read whole once, and again only when it
// changed (results/record_index.h): a page reads only the records it shows.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace kelvora::results {

inline constexpr int kResultsPageRows = 16;

// Returns 0 when the user leaves with 0, 1 when the log cannot be read.
// The front end's own ends (input gone, a signal) pass through as exceptions.
// Every failure of the log shown on the screen is added to afterwards as one
// line for stderr, which names the log's whole path.
int runResultsScreen(console::Console& con, const std::string& logPath, std::vector<std::string>& afterwards);

}  // namespace kelvora::results
