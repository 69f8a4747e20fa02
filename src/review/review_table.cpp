#include "review/review_table.h"

#include <string>

#include "form/past_race_entry.h"
#include "racebase/entry_prompt.h"
#include "racebase/entry_rules.h"
#include "racebase/labels.h"
#include "racebase/race_screen.h"
#include "racebase/yes_no.h"
#include "review/favourites.h"
#include "review/ranking.h"

namespace kelvora::review {
namespace {

using console::Figure;
using racebase::kClassLabels;
using racebase::PastRace;
using racebase::RaceState;

// Horse j stands right to left: its numbers at column 75 - 4j, its class
// label and index one column further left.
int numberColumn(int j) { return 75 - 4 * j; }
int labelColumn(int j) { return 74 - 4 * j; }

// The three past races stand in groups of five rows, the third race back on
// top: group g (1 to 3) shows past race 4 - g, its class on row 5g and its
// figures on the three rows below.
constexpr int kGroups = racebase::kPastRaces;
int pastRaceOfGroup(int g) { return kGroups + 1 - g; }
int classRow(int g) { return 5 * g; }
// kind 0 the field size, 1 the popularity, 2 the finish.
int figureRow(int g, int kind) { return classRow(g) + 1 + kind; }

std::string_view classLabel(Figure pastClass) {
  const auto index = static_cast<size_t>(racebase::recordNumber(pastClass));
  return index >= 1 && index <= 6 ? kClassLabels[index] : std::string_view("    ");
}

// The mark's column is rounded from the favourite as typed (a half going to
// the even column), not taken from the horse the number selects: a typed
// 2.5 puts the mark at column 65, between the columns of horses 2 and 3.
void printMark(console::Console& con, Figure favourite, const char* mark) {
  const int col = racebase::recordNumber(75 - 4 * favourite);
  if (col < 1 || col > 79) return;
  con.moveCursor(21, col);
  con.printText(mark);
}

// Both correction prompts stand on row 23 and take their answer at column 55.
template <typename Accepts>
Figure askCorrection(console::Console& con, const char* prompt, Accepts accepts) {
  return racebase::askEntry(
      con,
      [&] {
        con.moveCursor(23, 17);
        con.printText(prompt);
        con.moveCursor(23, 55);
        return con.readNumber();
      },
      accepts);
}

void correctOnePastRace(console::Console& con, RaceState& race) {
  con.playTone(600, 1);
  const Figure runners = race.header.runnerCount;
  race.correctHorse = askCorrection(con, "       　何番の馬のデータを修正しますか         ",
                                    [runners](Figure horse) { return racebase::acceptsHorse(horse, runners); });
  race.correctRace =
      askCorrection(con, "           何走前のデータを修正しますか        ", racebase::acceptsPastRaceNumber);
  racebase::drawBanner(con);
  con.clearText();
  racebase::drawEntryFrame(con);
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
  racebase::drawBanner(con);

  const int runners = racebase::runnerBound(race.header);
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
  for (int g = 1; g <= kGroups; ++g) {
    for (int j = 1; j <= runners; ++j) {
      con.moveCursor(classRow(g), labelColumn(j));
      con.printText(classLabel(race.horse(j).pastRace(pastRaceOfGroup(g)).pastClass));
    }
  }
  const Figure PastRace::*kFigureRows[] = {&PastRace::fieldSize, &PastRace::popularity,
                                           &PastRace::finish};
  for (int kind = 0; kind < 3; ++kind) {
    for (int g = 1; g <= kGroups; ++g) {
      for (int j = 1; j <= runners; ++j) {
        con.moveCursor(figureRow(g, kind), numberColumn(j));
        con.printFormatted("##", race.horse(j).pastRace(pastRaceOfGroup(g)).*kFigureRows[kind]);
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
    if (racebase::askYesNo(con)) {
      rankByIndex(race);
      return;
    }
    runCorrectionMenu(con, race);
  }
}

}  // namespace kelvora::review
