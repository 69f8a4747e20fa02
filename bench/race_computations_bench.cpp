// One 18-runner race through the computations a predicted race takes:
// scores, indices, ranking, bets and the record's lines.
#include <benchmark/benchmark.h>

#include "batch/race_prediction.h"
#include "racelog/race_record.h"

namespace {

using kelvora::console::Figure;

kelvora::racebase::RaceState eighteenRunners() {
  kelvora::racebase::RaceState race;
  race.header = {11, 3, 18};
  for (int h = 1; h <= 18; ++h) {
    for (int k = 1; k <= 3; ++k) {
      kelvora::racebase::PastRace& past = race.horse(h).pastRace(k);
      past.pastClass = static_cast<Figure>(1 + (h + k) % 6);
      // A class of 6 leaves the race's other figures as RaceState made them: horse 4, race 1 gives
      // 1 + 5 % 6 = 6.
      if (past.pastClass == 6) continue;
      // Fields run from 10 to 18 and the two places from 1 to 10, so neither goes beyond its
      // field. Horse 1, race 1: field 11, popularity 9, finish 9.
      past.fieldSize = static_cast<Figure>(10 + (h * k) % 9);
      past.popularity = static_cast<Figure>(1 + (h * 7 + k) % 10);
      past.finish = static_cast<Figure>(1 + (h * 5 + k * 3) % 10);
    }
  }
  race.favourites = {0, 4, 11, 17};
  return race;
}

void BM_EighteenRunnerRace(benchmark::State& state) {
  const kelvora::racebase::RaceState typed = eighteenRunners();
  std::string record;
  for (auto _ : state) {
    // The prediction fills in the race it is given, so each pass starts from a new copy, whose
    // cost is in the time.
    kelvora::racebase::RaceState race = typed;
    kelvora::batch::computePrediction(race);
    record.clear();
    kelvora::racelog::appendRecord(record, race, "1996-03-10");
    benchmark::DoNotOptimize(record.data());
  }
}
BENCHMARK(BM_EighteenRunnerRace);

}  // namespace


