/*
 * Draws a page, blocks for a key, and lets that key name the next page or end the loop.
 */
#include "chart/chart_screen.h"

#include "chart/chart_pages.h"

namespace kelvora::chart {

std::optional<int> pageAfterKey(std::string_view key, int page) {
  // The control codes of the cursor keys (console/key.h).
  if (key == "\x1c") return page % kPages + 1;
  // Adding kPages - 2 keeps the remainder from going negative: page 1 gives (1 + 1) % 3 + 1 = 3.
  if (key == "\x1d") return (page + kPages - 2) % kPages + 1;
  if (key.size() == 1 && key[0] >= '1' && key[0] < '1' + kPages) return key[0] - '0';
  return std::nullopt;
}

void runChartScreen(console::Console& con, const ChartFigures& figures) {
  for (std::optional<int> page = 1; page; page = pageAfterKey(con.waitKey(), *page)) {
    drawChartPage(con, figures, *page);
  }
}

}  // namespace kelvora::chart
