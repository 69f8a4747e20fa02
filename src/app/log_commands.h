// The subcommands beside the race program: "results" fills in how a race
// ended, "report" shows how the advice has done.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "racelog/log_file.h"
#include "racelog/log_record.h"

namespace kelvora::app {

struct CommandLine {
  enum class Command { Results, Report };
  Command command = Command::Report;
  std::string logPath = racelog::kLogFileName;
  bool help = false;
  bool csv = false;             // report
  bool set = false;             // results --set
  int record = 0;
  racelog::RaceOutcome outcome;
  std::string error;            // empty when understood
  std::vector<std::string> rest;  // options left for the front end (results)
};

// nullopt when argv[1] names no subcommand.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv);

// Runs the subcommand argv names, if any; the interactive results screen
// goes to the front end that interactive stands for.
std::optional<int> runSubcommand(int argc, const char* const* argv,
                                 const std::function<int(const CommandLine&)>& interactive);

extern const char* const kSubcommandUsage;

}  // namespace kelvora::app
