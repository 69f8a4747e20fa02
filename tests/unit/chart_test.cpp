// The chart screen's pure parts: records grouped into columns as they pass,
// the promised rates in bands, the scale of a bar chart, the page keys; and
// the figures of one pass over a log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/balance_columns.h"
#include "chart/chart_figures.h"
#include "chart/chart_screen.h"
#include "chart/rate_bands.h"
#include "chart/scale.h"
#include "chart_fixture.h"
#include "racelog/log_reader.h"

namespace kelvora::test {
namespace {

using chart::Yen;

// Each column holds the balance after the last record of its run; the
// columns grow one by one, and merge two by two, as the records pass.
TEST(BalanceColumns, GroupRecordsIntoRunsOfEqualLength) {
  struct Case {
    const char* name;
    long long records;
    Yen (*balanceAfter)(long long k);  // after record k, from 1
    long long run;
    int columns;
  };
  const Case cases[] = {
      {"one record", 1, [](long long) -> Yen { return 730; }, 1, 1},
      {"as many as columns", 64, [](long long k) -> Yen { return k * 10; }, 1, 64},
      {"one more than columns", 65, [](long long k) -> Yen { return k; }, 2, 33},
      {"twice the columns", 128, [](long long k) -> Yen { return k; }, 2, 64},
      {"10,000 records", 10'000, [](long long k) -> Yen { return 1230 * (k % 7) - 500 * k; }, 256, 40},
      {"all losses", 300, [](long long k) -> Yen { return -500 * k; }, 8, 38},
      {"a balance that crosses zero", 100, [](long long k) -> Yen { return k < 50 ? 730 - 40 * k : -1230 + 60 * k; },
       2, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chart::runLength(c.records, 64), c.run);
    EXPECT_EQ(chart::columnCount(c.records, 64), c.columns);
    chart::BalanceColumns columns(64);
    for (long long k = 1; k <= c.records; ++k) columns.add(c.balanceAfter(k));
    EXPECT_EQ(columns.records(), c.records);
    EXPECT_EQ(columns.run(), c.run);
    ASSERT_EQ(columns.columns().size(), static_cast<size_t>(c.columns));
    for (int k = 0; k < c.columns; ++k) {
      const long long last = std::min(c.records, (k + 1) * c.run);
      EXPECT_EQ(columns.columns()[static_cast<size_t>(k)], c.balanceAfter(last)) << "column " << k;
    }
  }
  EXPECT_EQ(chart::columnCount(0, 64), 0);
}

TEST(RateBands, BandsOfPromisedRates) {
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},  {24, 0}, {29, 0}, {30, 1},  {39, 1},
                                       {40, 2}, {52, 3}, {63, 4}, {69, 4}, {70, 5}, {250, 5}};
  for (const auto& [promised, band] : cases) EXPECT_EQ(chart::rateBand(promised), band) << promised << "%";
  EXPECT_EQ(chart::rateBandName(0), "30%未満");
  EXPECT_EQ(chart::rateBandName(1), "30～39%");
  EXPECT_EQ(chart::rateBandName(5), "70%以上");
}

// A band's promise is the mean over its races with a result; races without
// a figure stand apart.
TEST(RateBands, SumTheRateRowsOfEachBand) {
  const std::vector<totals::RateRow> rows = {
      {"63%", 63, 5, 4, 3}, {"60%", 60, 2, 2, 0}, {"52%", 52, 1, 0, 0}, {"?%", std::nullopt, 3, 2, 0}};
  const chart::RateBands bands = chart::rateBands(rows);
  const chart::RateBand& sixties = bands.bands[4];
  EXPECT_EQ(sixties.races, 7);
  EXPECT_EQ(sixties.withResult, 6);
  EXPECT_EQ(sixties.hitRaces, 3);
  EXPECT_EQ(sixties.promisedTenths(), 620);  // (4 x 63 + 2 x 60) / 6 = 62.0
  EXPECT_EQ(sixties.hitTenths(), 500);
  const chart::RateBand& fifties = bands.bands[3];
  EXPECT_EQ(fifties.races, 1);
  EXPECT_EQ(fifties.promisedTenths(), std::nullopt);
  EXPECT_EQ(fifties.hitTenths(), std::nullopt);
  EXPECT_EQ(bands.unpromised.races, 3);
  EXPECT_EQ(bands.unpromised.withResult, 2);
  EXPECT_EQ(bands.bands[0].races, 0);
}

TEST(Scale, TheTallestBarFitsAndTheRestStandInProportion) {
  struct Case {
    const char* name;
    long long highest, lowest, step;
    long long high, low;
    std::vector<std::pair<long long, int>> rows;  // value, dot row
  };
  const Case cases[] = {
      {"the tallest bar reaches the top", 2180, -770, 1, 2180, -770, {{2180, 72}, {-770, 304}, {0, 243}}},
      {"a single value", 730, 730, 1, 730, 0, {{730, 72}, {0, 304}, {365, 188}}},
      {"losses only", -500, -2000, 1, 0, -2000, {{0, 72}, {-2000, 304}, {-1000, 188}}},
      {"all zero", 0, 0, 1, 0, 0, {{0, 304}}},
      {"percent up to the next ten points", 634, 0, 100, 700, 0, {{700, 72}, {634, 94}, {0, 304}}},
      {"a multiple of the step stays", 1000, 0, 100, 1000, 0, {{1000, 72}, {500, 188}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const chart::Scale scale = chart::scaleFor(c.highest, c.lowest, c.step, 72, 304);
    EXPECT_EQ(scale.high, c.high);
    EXPECT_EQ(scale.low, c.low);
    for (const auto& [value, row] : c.rows) EXPECT_EQ(scale.y(value), row) << value;
  }
}

TEST(ChartScreen, PageKeys) {
  struct Case {
    std::string key;
    int from;
    std::optional<int> to;
  };
  const Case cases[] = {
      {"\x1c", 1, 2}, {"\x1c", 3, 1}, {"\x1d", 1, 3}, {"\x1d", 2, 1}, {"1", 3, 1}, {"3", 1, 3},
      {"2", 2, 2},    {"4", 1, {}},   {"0", 1, {}},   {"\r", 2, {}},  {"x", 1, {}}, {"\x1e", 1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(chart::pageAfterKey(c.key, c.from), c.to) << c.key << " from " << c.from;
}

// One pass gives the totals the report reads and the running balance beside
// them, which ends where the totals do.
TEST(ChartFigures, TheRunningBalanceEndsAtTheTotalsBalance) {
  const std::string bytes = chartFixtureLog();
  racelog::LogReader log(bytes);
  const chart::ChartFigures figures = chart::readChartFigures(log);
  const totals::Totals& all = figures.totals.all();
  EXPECT_EQ(all.records, 12);
  EXPECT_EQ(all.withResult, 10);
  EXPECT_EQ(figures.balance.columns(), (std::vector<Yen>{730, 230, 230, -270, -770, 2180, 1680, 2060, 1560, 1700}));
  EXPECT_EQ(figures.balance.columns().back(), all.balance());
  EXPECT_EQ(figures.highest, 2180);
  EXPECT_EQ(figures.lowest, -770);
  EXPECT_EQ(figures.firstDate, "1996-03-10");
  EXPECT_EQ(figures.lastDate, "1996-05-26");
}

}  // namespace
}  // namespace kelvora::test
