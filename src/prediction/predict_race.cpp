/*
 * Draws the prediction screen, has the bet table's advice chosen for the race, prints the pairs
 * with their rate, and appends the race's record to the log. The plan is stored in race.bets
 * before the record is built from race, so the screen and the record start from one choice.
 */
#include "prediction/predict_race.h"

#include <string>

#include "prediction/select_bets.h"
#include "racebase/race_screen.h"
#include "racelog/race_record.h"

namespace kelvora::prediction {

using console::LineEnd;

void predictRace(console::Console& con, racebase::RaceState& race, racelog::LogFile& log) {
  con.clearText();
  con.setColour(11);
  con.clearGraphics();
  // Drawn after clearGraphics, which would blank the banner's row, and before the setColour below,
  // since it leaves the colour at 11.
  racebase::drawBanner(con);

  con.setColour(7);
  con.moveCursor(2, 36);
  con.printText("第");
  con.printNumber(race.header.raceNumber);
  con.printText("レース", LineEnd::End);
  con.moveCursor(4, 30);
  con.printText("ずばり買い目の「馬番」は", LineEnd::End);
  con.printText("", LineEnd::End);
  con.printText("", LineEnd::End);

  racebase::drawShadowPanel(con, {250, 80}, {400, 250});
  con.setColour(0);
  // From here to the record nothing waits for the user, so a signal
  // meanwhile ends the run only once the record is in the log.
  const console::SignalHold held(con);
  const std::string date = con.dateText();

  con.playTone(1200, 1);
  con.playTone(800, 1);
  con.playTone(1000, 1);

  race.bets = selectBets(race);
  const racebase::BetPlan& plan = race.bets;
  // No pairs means no table row applied.
  if (!plan.pairs.empty()) {
    for (const racebase::BetPair& pair : plan.pairs) {
      con.printBlanks(36);
      con.printFormatted("## － ##", pair.first, pair.second, LineEnd::End);
    }
  } else {
    con.moveCursor(8, 34);
    con.printText("今回のレースは", LineEnd::End);
    con.moveCursor(10, 34);
    con.printText("予想できません。", LineEnd::End);
  }

  // Printed in both cases: without pairs the rate is "？", so the line reads 連対確率？％.
  con.moveCursor(14, 35);
  con.printText("連対確率");
  con.printText(plan.quinellaRate);
  con.printText("％", LineEnd::End);

  std::string record;
  racelog::appendRecord(record, race, date);
  log.append(record);
}

}  // namespace kelvora::prediction
