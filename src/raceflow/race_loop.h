// The race loop: reset, the steps of one race, and the another-race question.
#pragma once

#include "console/console.h"
#include "racebase/race_state.h"
#include "racelog/log_file.h"

namespace kelvora::raceflow {

// Every figure to zero, the log reopened for appending, the screen empty but
// for the banner (the colour is left at 11).
void resetRace(console::Console& con, racebase::RaceState& race, racelog::LogFile& log);
// One race from its reset to the another-race question; true for another race.
bool runRace(console::Console& con, racebase::RaceState& race, racelog::LogFile& log);
bool askAnotherRace(console::Console& con);
void showFarewell(console::Console& con);

}  // namespace kelvora::raceflow
