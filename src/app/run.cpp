#include "app/run.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "console/console.h"
#include "headless/headless_platform.h"
#include "raceflow/program.h"
#include "report/results_screen.h"
#include "terminal/terminal_platform.h"

namespace kelvora::app {
namespace {

// The front end the options ask for. A new front end is one Platform class
// and one line here.
std::unique_ptr<console::Platform> openFrontEnd(const Options& o) {
  if (o.headless) {
    return std::make_unique<headless::HeadlessPlatform>(STDIN_FILENO, o.date, o.tonesPath, o.screenPath);
  }
  return std::make_unique<terminal::TerminalPlatform>(terminal::TerminalOptions{o.sound, o.date});
}

// The races, or the results screen over the log.
int runChosenProgram(console::Console& con, const Options& o) {
  if (!o.results) return raceflow::runProgram(con);
  const int status = report::runResultsScreen(con, o.resultsLog) == 0 ? kFarewellStatus : kFailureStatus;
  con.finish();
  return status;
}

// The program on the platform; the platform hears how the run ended, also
// when it ends by an exception.
int runProgramOn(console::Platform& platform, const Options& options) {
  console::Console con(platform);
  int status = kFailureStatus;
  try {
    status = runChosenProgram(con, options);
  } catch (...) {
    platform.runEnded(con.screen(), false);
    throw;
  }
  platform.runEnded(con.screen(), true);
  return status;
}

}  // namespace

// The platform is gone (and the terminal given back) before a message is
// printed: every handler runs after the try block's locals are destroyed.
int run(const Options& options) {
  std::string message;
  int status = kFailureStatus;
  try {
    const std::unique_ptr<console::Platform> platform = openFrontEnd(options);
    status = runProgramOn(*platform, options);
  } catch (const console::CannotStart& refusal) {
    message = refusal.what();
    status = refusal.cause == console::CannotStart::Cause::Setting ? kSettingStatus : kFailureStatus;
  } catch (const console::InputEnded& ended) {
    status = ended.keyStreamRanOut ? kKeyStreamEndedStatus : kFailureStatus;
  } catch (const console::Interrupted& interrupted) {
    status = kSignalStatusBase + interrupted.signal;
  } catch (const std::exception& fault) {
    message = fault.what();
    status = kFailureStatus;
  }
  if (!message.empty()) std::fprintf(stderr, "kelvora: %s\n", message.c_str());
  return status;
}

}  // namespace kelvora::app
