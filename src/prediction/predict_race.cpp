#include "prediction/predict_race.h"

#include "prediction/select_bets.h"
#include "raceflow/race_loop.h"
#include "racelog/race_log.h"

namespace kelvora::prediction {
namespace {

using console::LineEnd;

void drawPredictionBox(console::Console& con) {
  con.fillBox({255, 85}, {405, 255}, 7);
  con.fillBox({250, 80}, {400, 250}, 11);
  con.frameBox({250, 80}, {400, 250}, 0);
}

}  // namespace

void predictRace(console::Console& con, raceflow::RaceState& race, racelog::LogFile& log) {
  con.clearText();
  con.setColour(11);
  con.clearGraphics();
  raceflow::drawBanner(con);

  con.setColour(7);
  con.moveCursor(2, 36);
  con.printText("第");
  con.printNumber(race.header.raceNumber);
  con.printText("レース", LineEnd::End);
  con.moveCursor(4, 30);
  con.printText("ずばり買い目の「馬番」は", LineEnd::End);
  con.printText("", LineEnd::End);
  con.printText("", LineEnd::End);

  drawPredictionBox(con);
  con.setColour(0);
  racelog::logRaceFigures(log, race, con.dateText());

  con.playTone(1200, 1);
  con.playTone(800, 1);
  con.playTone(1000, 1);

  const raceflow::BetPlan plan = selectBets(race);
  race.quinellaRate = plan.quinellaRate;
  if (!plan.pairs.empty()) {
    for (const raceflow::BetPair& pair : plan.pairs) {
      con.printBlanks(36);
      con.printFormatted("## － ##", pair.first, pair.second, LineEnd::End);
    }
    racelog::logBetPairs(log, plan);
  } else {
    con.moveCursor(8, 34);
    con.printText("今回のレースは", LineEnd::End);
    con.moveCursor(10, 34);
    con.printText("予想できません。", LineEnd::End);
  }

  con.moveCursor(14, 35);
  con.printText("連対確率");
  con.printText(race.quinellaRate);
  con.printText("％", LineEnd::End);
  racelog::logRaceClose(log, race.quinellaRate);
}

}  // namespace kelvora::prediction
