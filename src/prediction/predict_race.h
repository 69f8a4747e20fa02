// The prediction step: its screen, the bets, and the race's log record.
#pragma once

#include "console/console.h"
#include "racebase/race_state.h"
#include "racelog/log_file.h"

namespace kelvora::prediction {

void predictRace(console::Console& con, racebase::RaceState& race, racelog::LogFile& log);

}  // namespace kelvora::prediction
