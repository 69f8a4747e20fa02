/*
 * Computes one race, ranks it and stores its bets, all in the caller's state.
 */
#include "batch/race_prediction.h"

#include "form/compute_race.h"
#include "prediction/select_bets.h"
#include "review/ranking.h"

namespace kelvora::batch {

const racebase::BetPlan& computePrediction(racebase::RaceState& race) {
  form::computeRace(race);
  review::rankByIndex(race);
  race.bets = prediction::selectBets(race);
  // This refers into race, so race must outlive it.
  return race.bets;
}

}  // namespace kelvora::batch
