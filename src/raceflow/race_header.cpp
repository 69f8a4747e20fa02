/*
 * Asks the three header figures in turn, each repeated until its rule accepts the answer. Only the
 * first question draws the frame and sets colour 0; the other two rely on both still being there,
 * so the order of the calls matters.
 */
#include "raceflow/race_header.h"

#include "racebase/entry_prompt.h"
#include "racebase/entry_rules.h"
#include "racebase/race_screen.h"

namespace kelvora::raceflow {
namespace {

using console::Figure;
using console::LineEnd;

Figure askRaceNumber(console::Console& con) {
  return racebase::askEntry(
      con,
      [&] {
        racebase::drawEntryFrame(con);
        con.setColour(0);
        con.moveCursor(10, 26);
        con.printText("第何レースですか（半角英数）       ", LineEnd::End);
        con.moveCursor(12, 26);
        con.printText("省略の場合はリターンキー", LineEnd::End);
        con.moveCursor(10, 54);
        // The prompt fills 28 columns from column 26, so the answer starts right behind it at 54.
        // The blanks ending the prompt wipe a refused answer when it is shown again.
        return con.readNumber();
      },
      racebase::acceptsRaceNumber);
}

Figure askRaceClass(console::Console& con) {
  return racebase::askEntry(
      con,
      [&] {
        con.moveCursor(11, 19);
        con.printText("１．新馬・未勝利　２．500万下 　３．900万下", LineEnd::End);
        con.moveCursor(13, 19);
        con.printText("４．1500万下　　　５．オープン", LineEnd::End);
        con.moveCursor(8, 24);
        con.printText("  レース・クラスを入力して下さい。", LineEnd::End);
        // Keys other than digits come back as 0, which the class rule refuses just like 6 to 9.
        return racebase::keyDigit(con.waitKey());
      },
      racebase::acceptsRaceClass);
}

Figure askRunnerCount(console::Console& con) {
  return racebase::askEntry(
      con,
      [&] {
        con.moveCursor(10, 30);
        con.printText("出馬数を入力して下さい。", LineEnd::End);
        con.moveCursor(12, 31);
        con.printText("（７頭から１８頭）         ", LineEnd::End);
        con.moveCursor(12, 49);
        // Nine full-width characters from column 31 take 18 columns, which puts the answer at 49,
        // over the trailing blanks.
        return con.readNumber();
      },
      racebase::acceptsRunnerCount);
}

}  // namespace

void enterRaceHeader(console::Console& con, racebase::RaceState& race) {
  race.header.raceNumber = askRaceNumber(con);
  con.clearText();
  race.header.raceClass = askRaceClass(con);
  con.clearText();
  // The screen stays: the past-race entry goes on over it.
  race.header.runnerCount = askRunnerCount(con);
}

}  // namespace kelvora::raceflow
