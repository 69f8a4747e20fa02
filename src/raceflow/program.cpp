#include "raceflow/program.h"

#include "raceflow/race_loop.h"
#include "raceflow/title.h"
#include "racelog/log_file.h"

namespace kelvora::raceflow {

void runProgram(console::Console& con) {
  racelog::LogFile log;
  showTitle(con);
  racebase::RaceState race;
  while (runRace(con, race, log)) {
  }
  showFarewell(con);
  log.close();
  con.finish();
}

}  // namespace kelvora::raceflow
