/*
 * Adds the rate rows up into bands as plain sums; the division waits until a band's percentages
 * are asked for, so rows with more races weigh more.
 */
#include "chart/rate_bands.h"

#include <algorithm>

namespace kelvora::chart {

// 35 gives 3 - 2 = band 1; the clamp brings 5 (-2) up to band 0 and 100 (8) down to band 5.
int rateBand(int promised) { return std::clamp(promised / 10 - 2, 0, kRateBands - 1); }

std::string_view rateBandName(int band) {
  static constexpr std::array<std::string_view, kRateBands> kNames = {"30%未満", "30～39%", "40～49%",
                                                                      "50～59%", "60～69%", "70%以上"};
  return kNames[static_cast<size_t>(band)];
}

std::optional<long long> RateBand::promisedTenths() const {
  return totals::tenthsOfPercent(promisedSum, 100LL * withResult);
}

std::optional<long long> RateBand::hitTenths() const { return totals::tenthsOfPercent(hitRaces, withResult); }

RateBands rateBands(const std::vector<totals::RateRow>& rates) {
  RateBands out;
  for (const totals::RateRow& row : rates) {
    RateBand& band = row.promised ? out.bands[static_cast<size_t>(rateBand(*row.promised))] : out.unpromised;
    band.races += row.races;
    band.withResult += row.withResult;
    band.hitRaces += row.hitRaces;
    // Weighted by the count promisedTenths divides by: 40% over 3 races adds 120, and 120 of 300
    // is 40% again.
    if (row.promised) band.promisedSum += static_cast<long long>(*row.promised) * row.withResult;
  }
  return out;
}

}  // namespace kelvora::chart
