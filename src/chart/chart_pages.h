// The three pages of the chart screen, each drawn whole over a cleared
// screen: the balance over time, the promised quinella rates against the
// ones seen, and the hit and return rates by class. The bars are boxes on
// the graphics plane in the eight colours, the figures text beside them.
#pragma once

#include "chart/chart_figures.h"
#include "console/console.h"

namespace kelvora::chart {

inline constexpr int kPages = 3;

// page: 1 to kPages.
void drawChartPage(console::Console& con, const ChartFigures& figures, int page);

}  // namespace kelvora::chart
