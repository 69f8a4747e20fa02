#include "review/review_table.h"

#include <string>

#include "form/past_race_entry.h"
#include "raceflow/labels.h"
#include "raceflow/race_header.h"
#include "raceflow/race_loop.h"
#include "review/favourites.h"
#include "review/ranking.h"

namespace kelvora::review {
namespace {

using console::Figure;
using raceflow::kClassLabels;
using raceflow::PastRace;
using raceflow::RaceState;

// Horse j stands right to left: its numbers at column 75 - 4j, its class
// label and index one column further left.
int numberColumn(int j) { return 75 - 4 * j; }
int labelColumn(int j) { return 74 - 4 * j; }

int runnerLimit(const RaceState& race) {
  int runners = 0;
  while (runners < raceflow::kMaxHorses && static_cast<Figure>(runners + 1) <= race.header.runnerCount) {
    ++runners;
  }
  return runners;
}

std::string_view classLabel(Figure pastClass) {
  const auto index = static_cast<size_t>(raceflow::recordNumber(pastClass));
  return index >= 1 && index <= 6 ? kClassLabels[index] : std::string_view("    ");
}

void printMark(console::Console& con, Figure favourite, const char* mark) {
  const int col = raceflow::recordNumber(75 - 4 * favourite);
  if (col < 1 || col > 79) return;
  con.moveCursor(21, col);
  con.printText(mark);
}

void askCorrectHorse(console::Console& con, RaceState& race) {
  for (;;) {
    con.playTone(300, 2);
    con.moveCursor(23, 17);
    con.printText("       　何番の馬のデータを修正しますか         ");
    con.moveCursor(23, 55);
    race.correctHorse = con.readNumber();
    if (race.correctHorse >= 1 && race.correctHorse <= race.header.runnerCount) return;
  }
}

void askCorrectRace(console::Console& con, RaceState& race) {
  for (;;) {
    con.playTone(300, 2);
    con.moveCursor(23, 17);
    con.printText("           何走前のデータを修正しますか        ");
    con.moveCursor(23, 55);
    race.correctRace = con.readNumber();
    if (race.correctRace >= 1 && race.correctRace <= 3) return;
  }
}

void correctOnePastRace(console::Console& con, RaceState& race) {
  con.playTone(600, 1);
  askCorrectHorse(con, race);
  con.playTone(600, 1);
  askCorrectRace(con, race);
  con.playTone(600, 1);
  raceflow::drawBanner(con);
  con.clearText();
  raceflow::drawEntryFrame(con);
  con.setColour(0);
  form::correctPastRace(con, race);
}

// The menu comes back, tones and all, until "1" or "2" is pressed.
void runCorrectionMenu(console::Console& con, RaceState& race) {
  for (;;) {
    con.playTone(600, 1);
    con.moveCursor(23, 17);
    con.printText("     　１．過去の馬データ　２．今回の人気馬     ");
    con.playTone(300, 2);
    const std::string key = con.waitKey();
    if (key == "1") {
      correctOnePastRace(con, race);
      return;
    }
    if (key == "2") {
      enterFavourites(con, race);
      return;
    }
  }
}

}  // namespace

void drawReviewTable(console::Console& con, const RaceState& race) {
  con.playTone(600, 1);
  con.playTone(400, 1);
  con.playTone(800, 1);
  con.clearText();
  con.clearGraphics();
  raceflow::drawBanner(con);

  const int runners = runnerLimit(race);
  con.setColour(6);
  for (int row = 3; row <= 21; ++row) {
    con.moveCursor(row, 74);
    con.printText(kClassLabels[static_cast<size_t>(row + 4)]);
  }
  for (int j = 1; j <= runners; ++j) {
    con.moveCursor(3, numberColumn(j));
    con.printFormatted("##", static_cast<Figure>(j));
  }

  con.setColour(7);
  // Group g shows past race 4 - g: the third race back on top, the latest below.
  for (int g = 1; g <= 3; ++g) {
    for (int j = 1; j <= runners; ++j) {
      con.moveCursor(5 * g, labelColumn(j));
      con.printText(classLabel(race.horse(j).pastRace(4 - g).pastClass));
    }
  }
  const Figure PastRace::*kFigureRows[] = {&PastRace::fieldSize, &PastRace::popularity,
                                           &PastRace::finish};
  for (int kind = 0; kind < 3; ++kind) {
    for (int g = 1; g <= 3; ++g) {
      for (int j = 1; j <= runners; ++j) {
        con.moveCursor(5 * g + kind + 1, numberColumn(j));
        con.printFormatted("##", race.horse(j).pastRace(4 - g).*kFigureRows[kind]);
      }
    }
  }

  for (int j = 1; j <= runners; ++j) {
    con.moveCursor(20, labelColumn(j));
    con.printFormatted("###", race.horse(j).horseIndex);
  }
  printMark(con, race.favourites[1], "◎");
  printMark(con, race.favourites[2], "○");
  printMark(con, race.favourites[3], "▲");

  con.moveCursor(23, 17);
  con.printText("以上のデータから予想してよろしいですか？(Y/N) 　");
}

void reviewRace(console::Console& con, RaceState& race) {
  for (;;) {
    drawReviewTable(con, race);
    for (;;) {
      const std::string key = con.waitKey();
      if (key == "Y" || key == "y") {
        rankByIndex(race);
        return;
      }
      if (key == "N" || key == "n") break;
    }
    runCorrectionMenu(con, race);
  }
}

}  // namespace kelvora::review
