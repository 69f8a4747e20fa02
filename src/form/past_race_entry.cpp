/*
 * Asks for past races on the console and stores the answers in the race record. Each question goes
 * to racebase::askEntry as a lambda that draws and reads, with a rule for what is accepted. The
 * class is asked first because it decides whether the other figures are asked at all. Full entry
 * computes the whole race once at the end, while a correction reuses the same questions and
 * recomputes one runner.
 */
#include "form/past_race_entry.h"

#include "form/compute_race.h"
#include "racebase/entry_prompt.h"
#include "racebase/entry_rules.h"

namespace kelvora::form {
namespace {

using console::LineEnd;

void printEntryHeader(console::Console& con, Figure horse, Figure k) {
  con.moveCursor(8, 26);
  con.printText("馬番");
  con.printNumber(horse);
  con.printText("の");
  con.printNumber(k);
  con.printText("走前のデータ入力", LineEnd::End);
}

// The menu's sixth entry and the notes differ for the latest race.
void printClassMenu(console::Console& con, Figure k) {
  con.moveCursor(13, 19);
  con.printText("１．新馬・未勝利　２．500万下 　３．900万下", LineEnd::End);
  if (k == 1) {
    con.moveCursor(15, 19);
    con.printText("４．1500万下　　　５．オープン  ６．休養等", LineEnd::End);
    con.setColour(7);
    con.moveCursor(19, 6);
    con.printText("    　　 　　前走から今回のレースが３カ月以上開いた場合、", LineEnd::End);
    con.moveCursor(21, 6);
    con.printText("     　　　　または戦績がない場合は、「６．休養等」を選択", LineEnd::End);
  } else {
    con.moveCursor(15, 19);
    con.printText("４．1500万下　　　５．オープン  ６．未出走", LineEnd::End);
    con.setColour(7);
    con.moveCursor(19, 6);
    con.printText(" 　　    　　戦績がない場合、及び地方競馬からの転入馬に対", LineEnd::End);
    con.moveCursor(21, 6);
    con.printText("  　　　     しては、「６．未出走」を選択", LineEnd::End);
  }
  // Back to colour 0, since askClass prints its question right after the notes.
  con.setColour(0);
}

Figure askClass(console::Console& con, Figure horse, Figure k) {
  return racebase::askEntry(
      con,
      [&] {
        printEntryHeader(con, horse, k);
        printClassMenu(con, k);
        con.moveCursor(11, 34);
        con.printText("出走クラスは", LineEnd::End);
        return racebase::keyDigit(con.waitKey());
      },
      racebase::acceptsPastClass, {.clearFirst = true});
}

// Accept is a template parameter so that both a plain rule and a lambda holding the field size
// fit.
template <typename Accept>
Figure askFigure(console::Console& con, Figure horse, Figure k, const char* prompt, Accept accept) {
  return racebase::askEntry(
      con,
      [&] {
        printEntryHeader(con, horse, k);
        con.moveCursor(11, 32);
        return con.readNumber(prompt);
      },
      accept, {.clearFirst = true});
}

}  // namespace

void enterPastRace(console::Console& con, RaceState& race, Figure horse, Figure k) {
  racebase::PastRace& record = race.horse(racebase::recordNumber(horse)).pastRace(racebase::recordNumber(k));
  record.pastClass = askClass(con, horse, k);
  if (record.pastClass == 6) {
    // Overwrites figures left from an earlier entry. The placing sum becomes (0 - 0) + (0 - 0) =
    // 0, so raceScoreFor gives 0 whether the class factor is 1.5 or 0.
    record.fieldSize = 0;
    record.finish = 0;
    record.popularity = 0;
  } else {
    record.fieldSize = askFigure(con, horse, k, "出走頭数は", racebase::acceptsFieldSize);
    // The field size has to be asked before the next two figures, because both are checked against
    // it.
    const Figure field = record.fieldSize;
    auto withinField = [field](Figure v) { return racebase::acceptsPlacing(v, field); };
    record.popularity = askFigure(con, horse, k, "何番人気でしたか", withinField);
    record.finish = askFigure(con, horse, k, "何着でしたか", withinField);
  }
}

void enterPastRaces(console::Console& con, RaceState& race) {
  const int runners = racebase::runnerBound(race.header);
  for (int h = 1; h <= runners; ++h) {
    con.playTone(800, 2);
    for (int k = 1; k <= racebase::kPastRaces; ++k) {
      con.playTone(300, 1);
      con.playTone(400, 1);
      con.playTone(500, 1);
      enterPastRace(con, race, static_cast<Figure>(h), static_cast<Figure>(k));
    }
  }
  computeRace(race);
  con.playTone(400, 1);
  con.playTone(450, 1);
  con.playTone(550, 1);
  con.playTone(700, 1);
}

void correctPastRace(console::Console& con, RaceState& race) {
  enterPastRace(con, race, race.correctHorse, race.correctRace);
  // One runner is enough: its scores and index depend on its own past races and today's class, not
  // on other runners.
  computeRunner(race.horse(racebase::recordNumber(race.correctHorse)), race.header.raceClass);
}

}  // namespace kelvora::form
