#include "batch/race_prediction.h"

#include "form/horse_index.h"
#include "form/past_race_entry.h"
#include "form/race_score.h"
#include "prediction/select_bets.h"
#include "racelog/race_log.h"
#include "racelog/race_result.h"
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

std::vector<std::string> resultLines(std::vector<std::string> labelledLines, const raceflow::BetPlan& plan,
                                     const std::optional<RaceResult>& result) {
  if (!result) return labelledLines;
  // The file's result passed the checks of its columns: whole horse numbers
  // of the race and a whole payout within the log's limit.
  const racelog::RaceOutcome outcome{static_cast<int>(result->first), static_cast<int>(result->second),
                                     static_cast<racelog::Yen>(result->payout)};
  std::vector<racelog::BetPairText> tickets;
  for (const raceflow::BetPair& pair : plan.pairs) tickets.push_back({"", pair.first, pair.second});
  const racelog::Settlement settlement = racelog::settle(tickets, outcome);
  const std::array<std::string, 3> filled = racelog::resultLineTexts(outcome, settlement.balance());
  return {filled.begin(), filled.end()};
}

std::vector<std::string> raceRecord(const RaceInput& input, const raceflow::BetPlan& plan,
                                    std::string_view date) {
  std::vector<std::string> lines = racelog::raceFigureLines(input.race, date);
  if (!plan.pairs.empty()) lines.push_back(racelog::betPairsLine(plan));
  std::vector<std::string> close = racelog::raceCloseLines(plan.quinellaRate);
  lines.push_back(close.front());
  close.erase(close.begin());
  for (std::string& line : resultLines(std::move(close), plan, input.result)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace kelvora::batch
