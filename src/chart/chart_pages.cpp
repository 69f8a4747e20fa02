#include "chart/chart_pages.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "chart/rate_bands.h"
#include "chart/scale.h"
#include "console/shown_text.h"
#include "console/text_width.h"
#include "racebase/race_screen.h"

namespace kelvora::chart {
namespace {

using console::Console;
using console::LineEnd;
using totals::percentText;
using totals::tenthsOfPercent;

constexpr int kBlack = 0;
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kYellow = 6;
constexpr int kWhite = 7;

constexpr int kCell = console::Screen::kCellWidth;
constexpr int kRowDots = console::Screen::kCellHeight;

// The bars stand between the middles of rows 5 and 19, over the 64 columns
// from 13 to 76; the labels of the height are left of them, those of the
// bars on rows 20 to 23.
constexpr int kPlotLeft = 12 * kCell;
constexpr int kPlotRight = 76 * kCell;  // one past
constexpr int kPlotTop = 4 * kRowDots + kRowDots / 2;
constexpr int kPlotBottom = 18 * kRowDots + kRowDots / 2;
constexpr int kLabelColumns = 11;
constexpr int kNameRow = 20;

// Pages 2 and 3: groups of two bars, ten columns each, at most six.
constexpr int kGroupColumns = 10;
constexpr int kMaxGroups = 6;
// Percent scales end on a multiple of ten points.
constexpr long long kTenPoints = 100;
constexpr long long kHundredPercent = 1000;

int rowOf(int y) { return y / kRowDots + 1; }

void put(Console& con, int row, int col, int colour, std::string_view text) {
  con.setColour(colour);
  con.moveCursor(row, col);
  con.printText(text, LineEnd::Stay);
}

// The text right-aligned so that it ends in column last.
void putEnding(Console& con, int row, int last, int colour, std::string_view text) {
  put(con, row, std::max(1, last + 1 - console::textWidth(text)), colour, text);
}

// As many of the text's characters as fit in columns.
std::string fitted(std::string_view text, int columns) {
  std::string out;
  int width = 0;
  for (const char32_t ch : console::decodeUtf8(text)) {
    width += console::charWidth(ch);
    if (width > columns) break;
    out += console::encodeUtf8(ch);
  }
  return out;
}

std::string yen(racelog::Yen value) { return std::to_string(value) + "円"; }

// The marks of a scale, whose ends are tens of points, are whole points.
std::string percentOfTenths(long long tenths) { return std::to_string(tenths / 10) + "%"; }

// A bar from zero to the value, on the columns of dots x1 to x2.
void drawBar(Console& con, int x1, int x2, const Scale& scale, long long value, int colour) {
  const int zero = scale.y(0);
  const int end = scale.y(value);
  if (end < zero) con.fillBox({x1, end}, {x2, zero - 1}, colour);
  if (end > zero) con.fillBox({x1, zero + 1}, {x2, end}, colour);
}

void drawLine(Console& con, int y, int colour) { con.fillBox({kPlotLeft, y}, {kPlotRight - 1, y}, colour); }

// Values of the scale left of the bars, on their rows; one that would
// stand on a row next to one before it is left out.
void labelHeights(Console& con, const Scale& scale, const std::vector<std::pair<long long, std::string>>& marks) {
  std::vector<int> used;
  for (const auto& [value, text] : marks) {
    const int row = rowOf(scale.y(value));
    if (std::any_of(used.begin(), used.end(), [row](int u) { return std::abs(u - row) <= 1; })) continue;
    used.push_back(row);
    putEnding(con, row, kLabelColumns, kWhite, text);
  }
}

// The screen every page starts from: the title and the log's counts on
// the panel, the records that could not be read, the keys. Row 4 left of
// column 50 is the page's own.
void drawFrame(Console& con, const ChartFigures& figures, int page) {
  static constexpr std::string_view kTitles[] = {"収支の推移", "連対率の約束と実際", "クラス別"};
  con.clearScreen();
  racebase::drawBanner(con);
  racebase::drawShadowPanel(con, {16, 8}, {623, 39});
  put(con, 2, 4, kBlack,
      "成績グラフ　" + std::to_string(page) + "/" + std::to_string(kPages) + "　" +
          std::string(kTitles[page - 1]));
  const totals::Totals& all = figures.totals.all();
  const int unreadable = figures.totals.unreadable();
  putEnding(con, 2, 76, kBlack,
            "記録 " + std::to_string(all.records + unreadable) + "　結果あり " + std::to_string(all.withResult));
  if (unreadable > 0) putEnding(con, 4, 78, kYellow, "読めない記録 " + std::to_string(unreadable));
  put(con, 24, 3, kWhite, "←→ または 1～3：ページ　　ほかのキー：グラフを閉じる");
}

void sayNothing(Console& con) { put(con, 12, 27, kWhite, "結果のある記録がありません"); }

void frameBars(Console& con) { con.frameBox({kPlotLeft - 4, kPlotTop - 8}, {kPlotRight + 3, kPlotBottom + 7}, kWhite); }

void drawBalancePage(Console& con, const ChartFigures& figures) {
  const std::vector<Yen>& columns = figures.balance.columns();
  if (columns.empty()) {
    sayNothing(con);
    return;
  }
  frameBars(con);
  const Scale scale = scaleFor(figures.highest, figures.lowest, 1, kPlotTop, kPlotBottom);
  const int count = static_cast<int>(columns.size());
  const int width = kPlotRight - kPlotLeft;
  for (int k = 0; k < count; ++k) {
    const int x1 = kPlotLeft + k * width / count;
    const int x2 = kPlotLeft + (k + 1) * width / count - 1;
    const Yen value = columns[static_cast<size_t>(k)];
    // Columns of a cell or more have a dot of black between them.
    drawBar(con, x1, x2 - (x2 - x1 >= kCell - 1 ? 1 : 0), scale, value, value < 0 ? kRed : kGreen);
  }
  drawLine(con, scale.y(0), kWhite);
  labelHeights(con, scale, {{scale.high, yen(scale.high)}, {scale.low, yen(scale.low)}, {0, "0"}});

  put(con, kNameRow, 13, kWhite, figures.firstDate);
  putEnding(con, kNameRow, 76, kWhite, figures.lastDate);
  const totals::Totals& all = figures.totals.all();
  const long long run = figures.balance.run();
  put(con, 21, 3, kWhite,
      "最高 " + yen(figures.highest) + "　最低 " + yen(figures.lowest) +
          (run > 1 ? "　（1列 " + std::to_string(run) + "レース）" : ""));
  put(con, 22, 3, kWhite, "投資 " + yen(all.stake) + "　払戻 " + yen(all.returned) + "　収支 ");
  con.setColour(all.balance() < 0 ? kRed : kGreen);
  con.printText(yen(all.balance()));
  con.setColour(kWhite);
  con.printText("　回収率 " + percentText(all.returned, all.stake));
}

// Two bars and their figures for each group, the groups side by side in the
// middle of the chart.
struct BarPair {
  std::string name;
  std::optional<long long> left, right;  // tenths of a percent
  std::string leftText, rightText;
  int races = 0;
};

// The scale reaches at least floor; the one the bars took is handed back.
Scale drawBarPairs(Console& con, const std::vector<BarPair>& groups, int leftColour, int rightColour,
                   long long floor) {
  // A rate below zero (a promise typed by hand) goes below the line of 0%.
  long long highest = floor, lowest = 0;
  for (const BarPair& g : groups) {
    highest = std::max({highest, g.left.value_or(0), g.right.value_or(0)});
    lowest = std::min({lowest, g.left.value_or(0), g.right.value_or(0)});
  }
  const Scale scale = scaleFor(highest, lowest, kTenPoints, kPlotTop, kPlotBottom);
  frameBars(con);
  const int count = static_cast<int>(groups.size());
  const int first = kPlotLeft / kCell + 1 + ((kPlotRight - kPlotLeft) / kCell - count * kGroupColumns) / 2;
  for (int k = 0; k < count; ++k) {
    const BarPair& g = groups[static_cast<size_t>(k)];
    const int col = first + k * kGroupColumns;
    const int x = (col - 1) * kCell;
    if (g.left) drawBar(con, x + 2 * kCell, x + 5 * kCell - 1, scale, *g.left, leftColour);
    if (g.right) drawBar(con, x + 5 * kCell, x + 8 * kCell - 1, scale, *g.right, rightColour);
    const std::string name = fitted(console::escapedText(g.name), kGroupColumns - 1);
    put(con, kNameRow, col + (kGroupColumns - console::textWidth(name)) / 2, kWhite, name);
    putEnding(con, 21, col + 8, leftColour, g.leftText);
    putEnding(con, 22, col + 8, rightColour, g.rightText);
    putEnding(con, 23, col + 8, kWhite, std::to_string(g.races));
  }
  drawLine(con, scale.y(0), kWhite);
  std::vector<std::pair<long long, std::string>> marks = {
      {scale.high, percentOfTenths(scale.high)}, {0, "0%"}, {scale.low, percentOfTenths(scale.low)}};
  if (scale.high > kHundredPercent) marks.emplace_back(kHundredPercent, "100%");
  marks.emplace_back(scale.high / 2, percentOfTenths(scale.high / 2));
  labelHeights(con, scale, marks);
  return scale;
}

// The captions of rows 21 to 23, in the colours of their bars.
void captionRows(Console& con, std::string_view left, int leftColour, std::string_view right, int rightColour) {
  put(con, 21, 3, leftColour, left);
  put(con, 22, 3, rightColour, right);
  put(con, 23, 3, kWhite, "レース");
}

void drawRatePage(Console& con, const ChartFigures& figures) {
  const RateBands bands = rateBands(figures.totals.rates());
  const RateBand& none = bands.unpromised;
  if (none.races > 0) {
    put(con, 4, 3, kWhite,
        "?%（予想なし）" + std::to_string(none.races) + "レース、結果あり " + std::to_string(none.withResult));
  }
  std::vector<BarPair> groups;
  int withResult = 0;
  for (int b = 0; b < kRateBands; ++b) {
    const RateBand& band = bands.bands[static_cast<size_t>(b)];
    withResult += band.withResult;
    groups.push_back({std::string(rateBandName(b)), band.promisedTenths(), band.hitTenths(),
                      percentText(band.promisedSum, 100LL * band.withResult),
                      percentText(band.hitRaces, band.withResult), band.withResult});
  }
  if (withResult == 0) {
    sayNothing(con);
    return;
  }
  captionRows(con, "約束", kCyan, "実際", kYellow);
  drawBarPairs(con, groups, kCyan, kYellow, 0);
}

void drawClassPage(Console& con, const ChartFigures& figures) {
  std::vector<BarPair> groups;
  int others = 0;
  for (const totals::Group& g : figures.totals.classes()) {
    const totals::Totals& t = g.totals;
    if (t.withResult == 0) continue;
    if (groups.size() == kMaxGroups) {
      ++others;
      continue;
    }
    groups.push_back({g.name, tenthsOfPercent(t.hits, t.tickets), tenthsOfPercent(t.returned, t.stake),
                      percentText(t.hits, t.tickets), percentText(t.returned, t.stake), t.withResult});
  }
  if (groups.empty()) {
    sayNothing(con);
    return;
  }
  if (others > 0) put(con, 4, 3, kWhite, "ほか " + std::to_string(others) + " クラス（kelvora report にあります）");
  captionRows(con, "的中率", kGreen, "回収率", kMagenta);
  const Scale scale = drawBarPairs(con, groups, kGreen, kMagenta, kHundredPercent);
  // 100% marked across the bars, over them.
  drawLine(con, scale.y(kHundredPercent), kRed);
}

}  // namespace

void drawChartPage(Console& con, const ChartFigures& figures, int page) {
  drawFrame(con, figures, page);
  switch (page) {
    case 1: drawBalancePage(con, figures); break;
    case 2: drawRatePage(con, figures); break;
    default: drawClassPage(con, figures); break;
  }
}

}  // namespace kelvora::chart
