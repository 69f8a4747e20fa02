// Entry of every runner's last three races, and the correction of one of
// them from the review table.
#pragma once

#include "console/console.h"
#include "racebase/race_state.h"

namespace kelvora::form {

using racebase::Figure;
using racebase::RaceState;

// The runner loop: every runner's three past races; then the race's scores
// and indices are computed.
void enterPastRaces(console::Console& con, RaceState& race);
// The screens of one past race: its class and, unless it is 6, its figures,
// stored as typed (0 for class 6). The numbers are shown as typed; the record
// written is the one at the nearest whole number.
void enterPastRace(console::Console& con, RaceState& race, Figure horse, Figure k);
// Past race correctRace of horse correctHorse asked again, and that runner's
// figures computed again.
void correctPastRace(console::Console& con, RaceState& race);

}  // namespace kelvora::form
