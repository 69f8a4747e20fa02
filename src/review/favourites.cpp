/*
 * Asks for the horse numbers of the three favourites and writes each answer straight into
 * race.favourites, slots 1 to 3. The loop ends once favouritesDiffer accepts the three together;
 * otherwise a key press starts the whole round again on a cleared screen.
 */
#include "review/favourites.h"

#include "racebase/entry_prompt.h"
#include "racebase/entry_rules.h"
#include "racebase/race_screen.h"

namespace kelvora::review {

using console::Figure;
using console::LineEnd;

void enterFavourites(console::Console& con, racebase::RaceState& race) {
  auto& favourites = race.favourites;
  for (;;) {
    con.clearText();
    racebase::drawEntryFrame(con);
    con.setColour(0);
    for (int k = 1; k <= 3; ++k) {
      favourites[static_cast<size_t>(k)] = racebase::askEntry(
          con,
          [&] {
            con.moveCursor(10, 30);
            con.printText("今回のレースにおける", LineEnd::End);
            con.moveCursor(12, 29);
            con.printNumber(static_cast<Figure>(k));
            con.printText("番人気の馬番は                ", LineEnd::End);
            // The blanks just printed wipe a refused answer; the cursor goes back among them for
            // the next.
            con.moveCursor(12, 48);
            return con.readNumber();
          },
          [&](Figure horse) { return racebase::acceptsHorse(horse, race.header.runnerCount); },
          {.refusalTone = true});
    }
    // Only once all three are in.
    if (!racebase::favouritesDiffer(favourites)) {
      con.moveCursor(14, 22);
      con.printText("入力ミスです。何かキーを押して下さい。", LineEnd::End);
      con.waitKey();
      continue;
    }
    return;
  }
}

}  // namespace kelvora::review
