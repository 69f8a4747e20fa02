#include "app/chosen_program.h"

#include "cmdline/exit_status.h"
#include "raceflow/program.h"
#include "racelog/log_failure.h"
#include "results/results_screen.h"

namespace kelvora::app {

int runChosenProgram(console::Console& con, const ChosenProgram& chosen, std::vector<std::string>& afterwards) {
  // The command whose screen it is, for the line on stderr.
  const char* const command = chosen.chart ? "report" : "results";
  try {
    if (chosen.chart) {
      results::runChartOverLog(con, chosen.logPath);
      con.finish();
    } else if (chosen.results) {
      results::runResultsScreen(con, chosen.logPath, afterwards);
      con.finish();
    } else {
      raceflow::runProgram(con, afterwards);
    }
    return cmdline::kExitDone;
  } catch (const racelog::LogFailure& failure) {
    if (chosen.results || chosen.chart) {
      // The screen has shown it.
      afterwards.push_back(std::string(command) + ": " + failure.what());
    } else {
      // The fatal stop: the message, a key, and the run ends.
      afterwards.push_back(failure.what());
      con.fatalStop(failure.stopMessage());
    }
    con.finish();
    return cmdline::kExitFailed;
  }
}

}  // namespace kelvora::app
