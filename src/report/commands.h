// The subcommands beside the race program: "results" fills in how a race
// ended, "report" shows how the advice has done.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "racelog/log_file.h"
#include "racelog/log_lock.h"
#include "racelog/log_reader.h"

namespace kelvora::report {

struct CommandLine {
  enum class Command { Results, Report };
  Command command = Command::Report;
  std::string logPath = racelog::kLogFileName;
  bool help = false;
  bool csv = false;             // report
  bool chart = false;           // report --chart: the chart screen
  bool set = false;             // results --set
  int record = 0;
  racelog::RaceOutcome outcome;
  std::string error;            // empty when understood
  std::vector<std::string> rest;  // options left for the front end (results, report --chart)
};

// nullopt when argv[1] names no subcommand.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv);

// The log as it stands, to be read. Throws racelog::RewriteFailure with
// the message for a log that cannot be opened.
std::unique_ptr<racelog::LogSnapshot> openLog(const std::string& path);

int runReport(const CommandLine& command, std::FILE* out, std::FILE* err);
int runSetResult(const CommandLine& command, std::FILE* out, std::FILE* err);

// Runs the subcommand argv names, if any; the interactive results screen
// and the chart screen go to the front end that interactive stands for.
std::optional<int> runSubcommand(int argc, const char* const* argv,
                                 const std::function<int(const CommandLine&)>& interactive);

extern const char* const kSubcommandUsage;

}  // namespace kelvora::report
