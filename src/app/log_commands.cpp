#include "app/log_commands.h"

#include <charconv>
#include <span>
#include <string_view>
#include <system_error>

#include "cmdline/exit_status.h"
#include "cmdline/option_reader.h"
#include "cmdline/output.h"
#include "console/shown_text.h"
#include "racebase/entry_rules.h"
#include "racelog/result_items.h"
#include "report/report_command.h"
#include "results/set_result.h"

namespace kelvora::app {

const char* const kSubcommandUsage =
    "\n"
    "Results and the report:\n"
    "  kelvora results [--log FILE] [front-end options]\n"
    "  kelvora results [--log FILE] --set N FIRST SECOND PAYOUT\n"
    "  kelvora report [--log FILE] [--csv]\n"
    "\n"
    "  results              fill in how a race ended: the first and second\n"
    "                       finishers and the quinella payout for 100 yen\n"
    "  --set N FIRST SECOND PAYOUT\n"
    "                       the same for record N without a screen\n"
    "  report               every record with its result and balance, the\n"
    "                       totals, the promised rates against the observed\n"
    "                       ones, and totals by class and by month\n"
    "  --csv                report: the records as UTF-8 CSV with a header\n"
    "  --log FILE           the log to use (default KELVORA4.DAT here)\n"
    "  front-end options    as for the race program (kelvora --help)\n";

namespace {

constexpr cmdline::Option kResultsOptions[] = {
    {"--help", "-h"},
    {"--log", "", "a file name"},
    {"--set", "", "N FIRST SECOND PAYOUT", 4},
};
constexpr cmdline::Option kReportOptions[] = {
    {"--help", "-h"},
    {"--log", "", "a file name"},
    {"--csv"},
};

// --set N FIRST SECOND PAYOUT into the command line, or why not.
std::string readSet(const cmdline::Argument& set, CommandLine& line) {
  const std::string_view number = set.values[0];
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), line.record);
  if (error != std::errc{} || end != number.data() + number.size() || line.record < 1) {
    return cmdline::refusedValue(set, "a record number from 1", number);
  }
  const auto finishers = racelog::readFinishers({set.values[1], set.values[2]});
  if (!finishers) {
    return cmdline::refusedValue(set, "two different horse numbers from 1 to 18",
                                 std::string(set.values[1]) + " " + std::string(set.values[2]));
  }
  const auto payout = racelog::readYen({set.values[3]}, false);
  if (!payout) {
    return cmdline::refusedValue(set, "a payout in whole yen from 0 to " + std::to_string(racebase::kMaxPayout),
                                 set.values[3]);
  }
  line.set = true;
  line.outcome = {finishers->first, finishers->second, *payout};
  return "";
}

}  // namespace

std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view name = argv[1];
  CommandLine line;
  if (name == "results") {
    line.command = CommandLine::Command::Results;
  } else if (name == "report") {
    line.command = CommandLine::Command::Report;
  } else {
    return std::nullopt;
  }
  const bool results = line.command == CommandLine::Command::Results;
  const std::span<const char* const> words(argv + 2, static_cast<size_t>(argc - 2));
  // The results screen's other options are the front end's, read by its own
  // reader.
  const cmdline::ReadArguments read =
      results ? cmdline::readArguments(kResultsOptions, words, cmdline::Unknown::Keep)
              : cmdline::readArguments(kReportOptions, words);
  line.error = read.error;
  for (const cmdline::Argument& a : read.arguments) {
    if (!line.error.empty()) break;
    if (a.is("--help")) {
      line.help = true;
    } else if (a.is("--log")) {
      line.logPath = a.value();
    } else if (a.is("--csv")) {
      line.csv = true;
    } else if (a.is("--set")) {
      line.error = readSet(a, line);
    } else if (results) {
      line.rest.emplace_back(a.word);
    } else {
      line.error = "unexpected word: " + console::shownText(a.word);
    }
  }
  if (line.error.empty() && line.set && !line.rest.empty()) {
    line.error = "--set takes no other options, not " + console::shownText(line.rest.front());
  }
  return line;
}

std::optional<int> runSubcommand(int argc, const char* const* argv,
                                 const std::function<int(const CommandLine&)>& interactive) {
  const std::optional<CommandLine> line = parseCommandLine(argc, argv);
  if (!line) return std::nullopt;
  const char* const name = line->command == CommandLine::Command::Report ? "report" : "results";
  if (!line->error.empty()) return cmdline::usageError(name, line->error);
  if (line->help) {
    std::fputs(kSubcommandUsage + 1, stdout);
    return cmdline::outputWritten(stdout, stderr, name, "the help") ? cmdline::kExitDone : cmdline::kExitFailed;
  }
  if (line->command == CommandLine::Command::Report) return report::runReport(line->logPath, line->csv, stdout, stderr);
  if (line->set) return results::runSetResult(line->logPath, line->record, line->outcome, stdout, stderr);
  return interactive(*line);
}

}  // namespace kelvora::app
