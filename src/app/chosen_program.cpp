#include "app/chosen_program.h"

#include "cmdline/exit_status.h"
#include "raceflow/program.h"
#include "report/results_screen.h"

namespace kelvora::app {

int runChosenProgram(console::Console& con, const ChosenProgram& chosen, std::vector<std::string>& afterwards) {
  if (!chosen.results && !chosen.chart) {
    std::string failure;
    const int status = raceflow::runProgram(con, &failure);
    if (!failure.empty()) afterwards.push_back(failure);
    return status;
  }
  const int shown = chosen.chart ? report::runChartOverLog(con, chosen.logPath, "report", afterwards)
                                 : report::runResultsScreen(con, chosen.logPath, afterwards);
  con.finish();
  return shown == 0 ? cmdline::kExitDone : cmdline::kExitFailed;
}

}  // namespace kelvora::app
