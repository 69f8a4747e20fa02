/*
 * Runs the program from title to farewell with one log and one race state for all its races; an
 * exception skips the remaining steps, including log.close and con.finish.
 */
#include "raceflow/program.h"

#include "raceflow/race_loop.h"
#include "raceflow/title.h"
#include "racelog/log_file.h"

namespace kelvora::raceflow {

void runProgram(console::Console& con, std::vector<std::string>& afterwards) {
  racelog::LogFile log(racelog::kLogFileName, racelog::LogFile::Flush::EveryRecord,
                       [&](const std::string& line) { afterwards.push_back(line); });
  showTitle(con);
  racebase::RaceState race;
  while (runRace(con, race, log)) {
  }
  showFarewell(con);
  log.close();
  con.finish();
}

}  // namespace kelvora::raceflow
