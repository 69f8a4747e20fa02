// The promised quinella rates in bands, for the chart of promises against
// what came true: below 30%, each ten points from 30% to 69%, and 70% and
// over. Each band sums the rate rows of the log's totals that fall in it.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "totals/log_totals.h"

namespace kelvora::chart {

inline constexpr int kRateBands = 6;

// The band of a promised rate in percent, 0 to kRateBands - 1.
int rateBand(int promised);
// "30%未満", "30～39%", ..., "70%以上".
std::string_view rateBandName(int band);

struct RateBand {
  int races = 0;
  int withResult = 0;
  int hitRaces = 0;           // races with a result in which a pair came in
  long long promisedSum = 0;  // the promises of the races with a result, summed

  // The mean promise of the races with a result, and the share of them that
  // hit, in tenths of a percent; nothing without such a race.
  std::optional<long long> promisedTenths() const;
  std::optional<long long> hitTenths() const;
};

struct RateBands {
  std::array<RateBand, kRateBands> bands;
  RateBand unpromised;  // "?%" and any other rate text without a figure
};

RateBands rateBands(const std::vector<totals::RateRow>& rates);

}  // namespace kelvora::chart
