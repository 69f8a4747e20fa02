// The chart screen: its pages one at a time, turned with the cursor keys or
// picked by number; any other key closes it.
#pragma once

#include <optional>
#include <string_view>

#include "chart/chart_figures.h"
#include "console/console.h"

namespace kelvora::chart {

// The page a key (as pollKey gives it) leads to from page, or nothing for a
// key that closes the screen. → and ← go round.
std::optional<int> pageAfterKey(std::string_view key, int page);

// Page 1 first; returns once a key has closed the screen.
void runChartScreen(console::Console& con, const ChartFigures& figures);

}  // namespace kelvora::chart
