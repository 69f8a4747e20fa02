#include "batch/race_prediction.h"

#include "form/horse_index.h"
#include "form/past_race_entry.h"
#include "form/race_score.h"
#include "prediction/select_bets.h"
#include "racelog/race_log.h"
#include "review/ranking.h"

namespace kelvora::batch {

raceflow::BetPlan computePrediction(raceflow::RaceState& race) {
  const Figure limit = race.header.runnerCount;
  for (int h = 1; static_cast<Figure>(h) <= limit; ++h) {
    for (int k = 1; k <= raceflow::kPastRaces; ++k) {
      raceflow::PastRace& past = race.horse(h).pastRace(k);
      past.restFlag = past.pastClass == 6 ? 1.0f : 0.0f;
      form::updateRestCount(race, h);
      form::scorePastRace(race, h, k);
    }
    form::computeHorseIndex(race, h);
  }
  review::rankByIndex(race);
  raceflow::BetPlan plan = prediction::selectBets(race);
  race.bets = plan;
  return plan;
}

std::vector<std::string> resultLines(std::vector<std::string> labelledLines,
                                     const std::optional<RaceResult>& /*result*/) {
  return labelledLines;
}

std::vector<std::string> raceRecord(const RaceInput& input, const raceflow::BetPlan& plan,
                                    std::string_view date) {
  std::vector<std::string> lines = racelog::raceFigureLines(input.race, date);
  if (!plan.pairs.empty()) lines.push_back(racelog::betPairsLine(plan));
  std::vector<std::string> close = racelog::raceCloseLines(plan.quinellaRate);
  lines.push_back(close.front());
  close.erase(close.begin());
  for (std::string& line : resultLines(std::move(close), input.result)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace kelvora::batch
