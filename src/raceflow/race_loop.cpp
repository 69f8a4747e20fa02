/*
 * Takes one race from reset to the closing question, handing the same race state to each step,
 * which fills in what later steps read. The caller repeats runRace while it returns true.
 */
#include "raceflow/race_loop.h"

#include "form/past_race_entry.h"
#include "prediction/predict_race.h"
#include "raceflow/race_header.h"
#include "racebase/race_screen.h"
#include "racebase/yes_no.h"
#include "review/favourites.h"
#include "review/review_table.h"

namespace kelvora::raceflow {

using console::LineEnd;

void resetRace(console::Console& con, racebase::RaceState& race, racelog::LogFile& log) {
  // A fresh value clears the horses, ranking, favourites and bets of the race before, so no step
  // has to clear them itself.
  race = racebase::RaceState{};
  log.close();
  log.open();
  con.clearScreen();
  racebase::drawBanner(con);
  con.clearText();
}

bool askAnotherRace(console::Console& con) {
  // The prediction screen has left the colour at 0.
  con.setColour(7);
  con.moveCursor(23, 26);
  con.printText("他のレースを予想しますか？（Y/N）", LineEnd::End);
  return racebase::askYesNo(con);
}

bool runRace(console::Console& con, racebase::RaceState& race, racelog::LogFile& log) {
  resetRace(con, race, log);
  enterRaceHeader(con, race);
  form::enterPastRaces(con, race);
  review::enterFavourites(con, race);
  review::reviewRace(con, race);
  // Comes last because the bets and the log record are made from the favourites and ranking as
  // they stand after the review.
  prediction::predictRace(con, race, log);
  return askAnotherRace(con);
}

void showFarewell(console::Console& con) {
  con.clearScreen();
  con.setColour(7);
  con.moveCursor(12, 25);
  con.printText("毎度御利用、ありがとうございました。", LineEnd::End);
}

}  // namespace kelvora::raceflow
