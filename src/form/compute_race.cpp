/*
 * Derives each runner's rest flags, scores and index from its typed past races and stores them in
 * the same record, so recomputing after a correction simply overwrites them.
 */
#include "form/compute_race.h"

#include "form/horse_index.h"
#include "form/race_score.h"

namespace kelvora::form {

void computeRunner(racebase::HorseRecord& horse, console::Figure raceClass) {
  horse.restCount = 0;
  for (int k = 1; k <= racebase::kPastRaces; ++k) {
    racebase::PastRace& past = horse.pastRace(k);
    past.restFlag = past.pastClass == 6 ? 1.0f : 0.0f;
    horse.restCount += past.restFlag;
    past.raceScore = raceScoreFor(past, raceClass);
  }
  // Reads the race scores and restCount stored just above, so it must follow the loop.
  const IndexParts parts = horseIndexFor(horse);
  horse.scoreSum = parts.scoreSum;
  horse.bonus = parts.bonus;
  horse.horseIndex = parts.horseIndex;
}

void computeRace(racebase::RaceState& race) {
  const int runners = racebase::runnerBound(race.header);
  for (int h = 1; h <= runners; ++h) computeRunner(race.horse(h), race.header.raceClass);
}

}  // namespace kelvora::form
