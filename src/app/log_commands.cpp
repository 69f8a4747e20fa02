/*
 * Reads the command lines of "results" and "report" and sends each to what does the work. The
 * option tables bind words to the fields of a ResultsLine or ReportLine; words a table does not
 * know are kept aside for the front end. Once errors and help are dealt with, the line goes either
 * to the caller's onFrontEnd, for a screen, or straight to the log code, whose file failures
 * become an exit status here.
 */
#include "app/log_commands.h"

#include <charconv>
#include <cstdio>
#include <span>
#include <string_view>
#include <system_error>

#include "cmdline/exit_status.h"
#include "cmdline/option_reader.h"
#include "cmdline/output.h"
#include "console/shown_text.h"
#include "files/file_failure.h"
#include "racebase/entry_rules.h"
#include "racelog/result_items.h"
#include "report/report_command.h"
#include "results/set_result.h"

namespace kelvora::app {

// The first newline parts this text from the main usage when both are printed; showHelp skips it,
// so it has to stay the first character.
const char* const kSubcommandUsage =
    "\n"
    "Results and the report:\n"
    "  kelvora results [--log FILE] [front-end options]\n"
    "  kelvora results [--log FILE] --set N FIRST SECOND PAYOUT\n"
    "  kelvora report [--log FILE] [--csv]\n"
    "  kelvora report --chart [--log FILE] [front-end options]\n"
    "\n"
    "  results              fill in how a race ended: the first and second\n"
    "                       finishers and the quinella payout for 100 yen\n"
    "  --set N FIRST SECOND PAYOUT\n"
    "                       the same for record N without a screen\n"
    "  report               every record with its result and balance, the\n"
    "                       totals, the promised rates against the observed\n"
    "                       ones, and totals by class and by month\n"
    "  --csv                report: the records as UTF-8 CSV with a header\n"
    "  --chart              report: the balance over time, the promised rates\n"
    "                       against the observed ones and the classes as\n"
    "                       charts on the screen (keys: the arrows, 1 to 3)\n"
    "  --log FILE           the log to use (default KELVORA4.DAT here)\n"
    "  front-end options    as for the race program (kelvora --help)\n"
    "  -h, --help           results, report: show this help\n";

namespace {

using cmdline::Given;

// --set N FIRST SECOND PAYOUT into the command line, or why not.
std::string readSet(ResultsLine& line, const Given& set) {
  const std::string_view number = set.values[0];
  // from_chars stops at the first character that is no digit, so the end is checked too: "12x"
  // parses as 12 but is refused. "0" and "-3" parse whole and fall to the test for less than 1,
  // and a number too large for an int sets error.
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
  // Set last, once all four values have passed, so that set being true means record and outcome
  // are both filled in.
  line.set = true;
  line.outcome = {finishers->first, finishers->second, *payout};
  return "";
}

// A flag or text row names the field it fills; a read row calls a function that checks the values
// itself. readSet takes values[0] to values[3], so the 4 here and those indices must change
// together.
constexpr cmdline::Option<ResultsLine> kResultsOptions[] = {
    {.name = "--help", .shortName = "-h", .flag = &ResultsLine::help},
    {.name = "--log", .needs = "a file name", .values = 1, .text = &ResultsLine::logPath},
    {.name = "--set", .needs = "N FIRST SECOND PAYOUT", .values = 4, .read = readSet},
};
constexpr cmdline::Option<ReportLine> kReportOptions[] = {
    {.name = "--help", .shortName = "-h", .flag = &ReportLine::help},
    {.name = "--log", .needs = "a file name", .values = 1, .text = &ReportLine::logPath},
    {.name = "--csv", .flag = &ReportLine::csv},
    {.name = "--chart", .flag = &ReportLine::chart},
};

// Skips the program's name and the command. Needs argc of at least 2, which runLogCommand checks
// first: with less, the subtraction would go negative and turn into a huge size. With exactly 2
// the span is empty.
std::span<const char* const> wordsAfter(int argc, const char* const* argv) {
  return {argv + 2, static_cast<size_t>(argc - 2)};
}

int showHelp(const char* command) {
  std::fputs(kSubcommandUsage + 1, stdout);
  return cmdline::outputWritten(stdout, stderr, command, "the help") ? cmdline::kExitDone : cmdline::kExitFailed;
}

// A log that cannot be used ends the command with status 1 and one line.
template <typename Run>
int orLogFailure(const char* command, Run run) {
  try {
    // Only a FileFailure becomes a status and a line on stderr; any other exception passes on to
    // the caller.
    return run();
  } catch (const files::FileFailure& failure) {
    std::fprintf(stderr, "kelvora: %s: %s\n", command, failure.what());
    return cmdline::kExitFailed;
  }
}

int runResultsCommand(int argc, const char* const* argv, const FrontEndRun& onFrontEnd) {
  ResultsLine line;
  // The results screen's other options are the front end's, read by its
  // own reader.
  std::vector<std::string_view> frontEnd;
  // With Unknown::Keep a word missing from the table is no error yet: "results --window" puts
  // --window into frontEnd for the front end's own reader to judge.
  std::string error =
      cmdline::readOptions<ResultsLine>(kResultsOptions, wordsAfter(argc, argv), line, frontEnd, cmdline::Unknown::Keep);
  // --set opens no screen, so nobody would read the words kept aside; they are refused here
  // instead of being dropped without a word.
  if (error.empty() && line.set && !frontEnd.empty()) {
    error = "--set takes no other options, not " + console::shownText(frontEnd.front());
  }
  if (!error.empty()) return cmdline::usageError("results", error);
  // Errors come before help, and help before --set: a valid --set beside --help changes nothing in
  // the log.
  if (line.help) return showHelp("results");
  if (line.set) {
    return orLogFailure("results",
                        [&] { return results::runSetResult(line.logPath, line.record, line.outcome, stdout, stderr); });
  }
  // The views still point into argv's words, and main passes their data() on as C strings, so
  // whole words must be handed over, never a part of one.
  return onFrontEnd({false, line.logPath}, frontEnd);
}

int runReportCommand(int argc, const char* const* argv, const FrontEndRun& onFrontEnd) {
  ReportLine line;
  // With --chart the other options are the front end's; without, they are
  // read again to be refused in the reader's own words.
  std::vector<std::string_view> frontEnd;
  std::string error =
      cmdline::readOptions<ReportLine>(kReportOptions, wordsAfter(argc, argv), line, frontEnd, cmdline::Unknown::Keep);
  if (error.empty() && !line.chart && !frontEnd.empty()) {
    // This reading is only for its error, so it fills a line that is thrown away. An unknown
    // option is refused by the reader itself; a plain word, as in "report extra", comes back in
    // operands and is named below.
    ReportLine again;
    std::vector<std::string_view> operands;
    error = cmdline::readOptions<ReportLine>(kReportOptions, wordsAfter(argc, argv), again, operands);
    if (error.empty()) error = "unexpected word: " + console::shownText(operands.front());
  }
  // Tested after the whole line is read, so the order of the two options makes no difference.
  if (error.empty() && line.chart && line.csv) error = cmdline::notTogether("--chart", "--csv");
  if (!error.empty()) return cmdline::usageError("report", error);
  if (line.help) return showHelp("report");
  if (line.chart) return onFrontEnd({true, line.logPath}, frontEnd);
  return orLogFailure("report", [&] { return report::runReport(line.logPath, line.csv, stdout, stderr); });
}

}  // namespace

// The tables have static storage, so the spans stay valid for the whole run.
std::span<const cmdline::Option<ResultsLine>> resultsOptionTable() { return kResultsOptions; }
std::span<const cmdline::Option<ReportLine>> reportOptionTable() { return kReportOptions; }

std::optional<int> runLogCommand(int argc, const char* const* argv, const FrontEndRun& onFrontEnd) {
  // An empty result means "not a command of mine", and main then goes on to the race program. Only
  // argv[1] is compared, and exactly, so a command has to come before its options.
  if (argc < 2) return std::nullopt;
  const std::string_view command = argv[1];
  if (command == "results") return runResultsCommand(argc, argv, onFrontEnd);
  if (command == "report") return runReportCommand(argc, argv, onFrontEnd);
  return std::nullopt;
}

}  // namespace kelvora::app
