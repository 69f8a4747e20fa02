/*
 * Runs title, races and farewell over one log and one race state, and turns a log failure into an
 * exit status.
 */
#include "raceflow/program.h"

#include "cmdline/exit_status.h"
#include "racelog/log_failure.h"
#include "raceflow/race_loop.h"
#include "raceflow/title.h"
#include "racelog/log_file.h"

namespace kelvora::raceflow {

int runProgram(console::Console& con, std::string* failure) {
  racelog::LogFile log;
  try {
    showTitle(con);
    racebase::RaceState race;
    while (runRace(con, race, log)) {
    }
    showFarewell(con);
    // Closed inside the try, so that a LogFailure raised here also ends in the fatal stop.
    log.close();
  } catch (const racelog::LogFailure& logFailure) {
    if (failure != nullptr) *failure = logFailure.report();
    con.fatalStop(logFailure.what());
    con.finish();
    return cmdline::kExitFailed;
  }
  con.finish();
  return cmdline::kExitDone;
}

}  // namespace kelvora::raceflow
