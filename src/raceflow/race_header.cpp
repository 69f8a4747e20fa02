#include "raceflow/race_header.h"

namespace kelvora::raceflow {
namespace {

using console::LineEnd;

void enterRaceNumber(console::Console& con, RaceHeader& header) {
  for (;;) {
    con.playTone(300, 2);
    drawEntryFrame(con);
    con.setColour(0);
    con.moveCursor(10, 26);
    con.printText("第何レースですか（半角英数）       ", LineEnd::End);
    con.moveCursor(12, 26);
    con.printText("省略の場合はリターンキー", LineEnd::End);
    con.moveCursor(10, 54);
    const Figure number = con.readNumber();
    if (!acceptsRaceNumber(number)) continue;
    header.raceNumber = number;
    con.playTone(600, 1);
    con.clearText();
    return;
  }
}

void enterRaceClass(console::Console& con, RaceHeader& header) {
  for (;;) {
    con.playTone(300, 2);
    con.moveCursor(11, 19);
    con.printText("１．新馬・未勝利　２．500万下 　３．900万下", LineEnd::End);
    con.moveCursor(13, 19);
    con.printText("４．1500万下　　　５．オープン", LineEnd::End);
    con.moveCursor(8, 24);
    con.printText("  レース・クラスを入力して下さい。", LineEnd::End);
    // Compared byte by byte: of the keys only the digits 1 to 5 pass.
    const std::string key = con.waitKey();
    if (key < "1" || key > "5") continue;
    header.raceClass = static_cast<Figure>(key[0] - '0');
    con.playTone(600, 1);
    con.clearText();
    return;
  }
}

void enterRunnerCount(console::Console& con, RaceHeader& header) {
  for (;;) {
    con.playTone(300, 2);
    con.moveCursor(10, 30);
    con.printText("出馬数を入力して下さい。", LineEnd::End);
    con.moveCursor(12, 31);
    con.printText("（７頭から１８頭）         ", LineEnd::End);
    con.moveCursor(12, 49);
    const Figure count = con.readNumber();
    if (!acceptsRunnerCount(count)) continue;
    header.runnerCount = count;
    con.playTone(600, 1);
    return;
  }
}

}  // namespace

bool acceptsRaceNumber(Figure number) { return !(number > 30); }
bool acceptsRunnerCount(Figure count) { return !(count < 7 || count > 18); }

void drawEntryFrame(console::Console& con) {
  con.fillBox({140, 75}, {500, 270}, 7);
  con.fillBox({135, 70}, {495, 265}, 11);
  con.frameBox({135, 70}, {495, 265}, 0);
}

void enterRaceHeader(console::Console& con, RaceState& race) {
  enterRaceNumber(con, race.header);
  enterRaceClass(con, race.header);
  enterRunnerCount(con, race.header);
}

}  // namespace kelvora::raceflow
