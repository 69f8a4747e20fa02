/*
 * Turns one assembled race into a betting plan, and race and plan into log lines;
 * computePrediction must run first, as it fills in the race state whose figures appendRaceRecord
 * writes.
 */
#include "batch/race_prediction.h"

#include <vector>

#include "form/compute_race.h"
#include "prediction/select_bets.h"
#include "racelog/race_log.h"
#include "racelog/race_result.h"
#include "review/ranking.h"

namespace kelvora::batch {

racebase::BetPlan computePrediction(racebase::RaceState& race) {
  form::computeRace(race);
  review::rankByIndex(race);
  racebase::BetPlan plan = prediction::selectBets(race);
  // Stored in the race as well as returned, so that the race state and the caller hold the same
  // bets.
  race.bets = plan;
  return plan;
}

void appendRaceRecord(std::string& out, const RaceInput& input, const racebase::BetPlan& plan,
                      std::string_view date) {
  racelog::appendRaceFigureLines(out, input.race, date);
  if (!plan.pairs.empty()) racelog::appendBetPairsLine(out, plan);
  racelog::appendRateLine(out, plan.quinellaRate);
  if (!input.result) {
    racelog::appendEmptyResultLines(out);
    return;
  }
  // The file's result passed the checks of its columns: whole horse numbers
  // of the race and a whole payout within the log's limit.
  const racelog::RaceOutcome outcome{static_cast<int>(input.result->first), static_cast<int>(input.result->second),
                                     static_cast<racelog::Yen>(input.result->payout)};
  std::vector<racelog::BetPairText> tickets;
  // One ticket for each pair of the plan, so the balance settled below is that of the bets in this
  // record.
  for (const racebase::BetPair& pair : plan.pairs) tickets.push_back({"", pair.first, pair.second});
  const racelog::Settlement settlement = racelog::settle(tickets, outcome);
  racelog::appendResultLines(out, outcome, settlement.balance());
}

}  // namespace kelvora::batch
