#include "form/race_score.h"

#include <cmath>

namespace kelvora::form {
namespace {

// The single-precision number nearest 0.4: it lifts the quarter fractions
// that whole-number figures produce to the next whole number.
constexpr Figure kRoundingLift = 0.4f;

// Rows: the past race's class 1 to 6; columns: today's class 1 to 5. Form in
// a higher class counts more, in a lower class less; no usable race (class 6)
// counts as higher form against today's three lower classes and as nothing
// against the two upper ones.
constexpr Figure kClassFactors[6][5] = {
    {1.0f, 0.5f, 0.25f, 0.25f, 0.25f},  // newcomer or maiden
    {1.5f, 1.0f, 0.5f, 0.25f, 0.25f},   // 500万下
    {1.5f, 1.5f, 1.0f, 0.5f, 0.25f},    // 900万下
    {1.5f, 1.5f, 1.5f, 1.0f, 0.5f},     // 1500万下
    {1.5f, 1.5f, 1.5f, 1.5f, 1.0f},     // open
    {1.5f, 1.5f, 1.5f, 0.0f, 0.0f},     // no usable race
};

}  // namespace

Figure classFactorFor(Figure pastClass, Figure raceClass) {
  // Both come from single keys, 1 to 6 and 1 to 5; anything else weighs nothing.
  const bool known = pastClass >= 1 && pastClass <= 6 && raceClass >= 1 && raceClass <= 5 &&
                     std::floor(pastClass) == pastClass && std::floor(raceClass) == raceClass;
  if (!known) return 0;
  return kClassFactors[static_cast<int>(pastClass) - 1][static_cast<int>(raceClass) - 1];
}

Figure raceScoreFor(const racebase::PastRace& race, Figure raceClass) {
  const Figure factor = classFactorFor(race.pastClass, raceClass);
  const Figure placingSum = (race.fieldSize - race.finish) + (race.fieldSize - race.popularity);
  // Factor exactly 1.5: the fraction is cut, not rounded.
  if (factor == 1.5f) return std::floor(placingSum * 1.5f);
  // Otherwise rounded to nearest, an exact half to the even neighbour.
  return std::nearbyint(placingSum * factor + kRoundingLift);
}

}  // namespace kelvora::form
