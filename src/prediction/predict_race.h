// The prediction step: its screen, the bets, and the race's log record.
#pragma once

#include "console/console.h"
#include "raceflow/race_state.h"
#include "racelog/log_file.h"

namespace kelvora::prediction {

void predictRace(console::Console& con, raceflow::RaceState& race, racelog::LogFile& log);

}  // namespace kelvora::prediction
