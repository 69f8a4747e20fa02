#include "form/race_score.h"

#include <cassert>
#include <cmath>

namespace kelvora::form {
namespace {

// The single-precision number nearest 0.4: it lifts the quarter fractions
// that whole-number figures produce to the next whole number.
constexpr Figure kRoundingLift = 0.4f;

}  // namespace

// A sequence of tests in which a later one that holds overrides an earlier
// one; for class 6 tests 1, 3 and 6 override the 0 of the first step.
Figure classFactorFor(Figure pastClass, Figure raceClass) {
  Figure factor = 0;
  if (pastClass == 6) factor = 0;
  if (pastClass == raceClass) return 1;

  if (raceClass == 1) factor = 1.5f;
  if (pastClass == 1 && raceClass == 2) factor = 0.5f;
  if (pastClass > 2 && raceClass == 2) factor = 1.5f;
  if (pastClass == 1 && raceClass == 3) factor = 0.25f;
  if (pastClass == 2 && raceClass == 3) factor = 0.5f;
  if (pastClass > 3 && raceClass == 3) factor = 1.5f;
  if (pastClass < 3 && raceClass == 4) factor = 0.25f;
  if (pastClass == 3 && raceClass == 4) factor = 0.5f;
  if (pastClass == 5 && raceClass == 4) factor = 1.5f;
  if (pastClass < 4 && raceClass == 5) factor = 0.25f;
  if (pastClass == 4 && raceClass == 5) factor = 0.5f;
  return factor;
}

Figure raceScoreFor(const raceflow::PastRace& race, Figure raceClass) {
  const Figure factor = classFactorFor(race.pastClass, raceClass);
  const Figure placingSum = (race.fieldSize - race.finish) + (race.fieldSize - race.popularity);
  // Factor exactly 1.5: the fraction is cut, not rounded.
  if (factor == 1.5f) return std::floor(placingSum * 1.5f);
  // Otherwise rounded to nearest, an exact half to the even neighbour.
  return std::nearbyint(placingSum * factor + kRoundingLift);
}

void scorePastRace(raceflow::RaceState& race, int horse, int k) {
  assert(horse >= 1 && horse <= raceflow::kMaxHorses);
  assert(k >= 1 && k <= raceflow::kPastRaces);
  raceflow::PastRace& record = race.horse(horse).pastRace(k);
  record.raceScore = raceScoreFor(record, race.header.raceClass);
}

}  // namespace kelvora::form
