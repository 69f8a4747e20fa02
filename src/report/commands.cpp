/*
 * Reads the words after the program's name into a CommandLine, then prints the report, saves one
 * result or hands over to an interactive front end. runSubcommand drives it: parseCommandLine only
 * fills in fields and an error text, and nothing touches the log until that error and --help have
 * been dealt with. Problems with the log arrive as exceptions and become one line on err and a
 * failing exit status.
 */
#include "report/commands.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <span>
#include <string_view>
#include <system_error>

#include "cmdline/exit_status.h"
#include "cmdline/option_reader.h"
#include "cmdline/output.h"

#include "console/shown_text.h"
#include "racelog/log_rewrite.h"
#include "report/report.h"

namespace kelvora::report {

// The text begins with a newline, which runSubcommand skips by printing from the second character.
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
    "  front-end options    as for the race program (kelvora --help)\n";

namespace {

// The 4 gives --set its four words, which readSet takes as values[0] to values[3].
constexpr cmdline::Option kResultsOptions[] = {
    {"--help", "-h"},
    {"--log", "", "a file name"},
    {"--set", "", "N FIRST SECOND PAYOUT", 4},
};
constexpr cmdline::Option kReportOptions[] = {
    {"--help", "-h"},
    {"--log", "", "a file name"},
    {"--csv"},
    {"--chart"},
};

// --set N FIRST SECOND PAYOUT into the command line, or why not.
std::string readSet(const cmdline::Argument& set, CommandLine& line) {
  const std::string_view number = set.values[0];
  // from_chars stops at the first character that is no digit, so the end has to be compared too:
  // "12x" yields 12 without an error but leaves end at the x. A number too large for an int comes
  // back as an error, and 0 fails the lower bound.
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
    return cmdline::refusedValue(set, "a payout in whole yen from 0 to " + std::to_string(racelog::kMaxPayout),
                                 set.values[3]);
  }
  // Reached only when all four words were understood, so set never stands beside a half-read
  // outcome.
  line.set = true;
  line.outcome = {finishers->first, finishers->second, *payout};
  return "";
}

}  // namespace

// There are three ways out: nullopt when the first word is no subcommand, a CommandLine with error
// filled in when it is one but its options are wrong, and otherwise a CommandLine ready to run.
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
  // Looked up in the raw words before they are read, because the answer decides how they are read:
  // a plain report refuses unknown options, while report --chart keeps them for the front end.
  const bool chart = !results && std::find(words.begin(), words.end(), std::string_view("--chart")) != words.end();
  // The other options of the results and the chart screen are the front
  // end's, read by its own reader.
  const cmdline::ReadArguments read =
      results ? cmdline::readArguments(kResultsOptions, words, cmdline::Unknown::Keep)
              : cmdline::readArguments(kReportOptions, words, chart ? cmdline::Unknown::Keep : cmdline::Unknown::Refuse);
  line.error = read.error;
  for (const cmdline::Argument& a : read.arguments) {
    // The first error wins, whether it came from the reader or from an earlier argument in this
    // loop.
    if (!line.error.empty()) break;
    if (a.is("--help")) {
      line.help = true;
    } else if (a.is("--log")) {
      line.logPath = a.value();
    } else if (a.is("--csv")) {
      line.csv = true;
    } else if (a.is("--chart")) {
      line.chart = true;
    } else if (a.is("--set")) {
      line.error = readSet(a, line);
    } else if (results || chart) {
      // Kept in the order given, for the front end's own reader.
      line.rest.emplace_back(a.word);
    } else {
      line.error = "unexpected word: " + console::shownText(a.word);
    }
  }
  // Checked after the loop so that a stray option is refused whether it stands before or after
  // --set.
  if (line.error.empty() && line.set && !line.rest.empty()) {
    line.error = "--set takes no other options, not " + console::shownText(line.rest.front());
  }
  if (line.error.empty() && line.chart && line.csv) line.error = cmdline::notTogether("--chart", "--csv");
  return line;
}

// Both kinds of failure leave as a RewriteFailure whose message already names the log, so a caller
// can print what() as it is. The system's reason also travels separately, and is empty for a log
// that is not a regular file.
std::unique_ptr<racelog::LogSnapshot> openLog(const std::string& path) {
  try {
    return std::make_unique<racelog::LogSnapshot>(path);
  } catch (const racelog::NotRegularFile&) {
    throw racelog::RewriteFailure(racelog::RewriteFailure::Cause::NotRegularFile, "",
                                  "cannot read the log " + console::shownPath(path) +
                                      ": not a regular file (a folder, a FIFO or a device)");
  } catch (const std::system_error& failure) {
    const std::string reason = std::strerror(failure.code().value());
    throw racelog::RewriteFailure(racelog::RewriteFailure::Cause::CannotRead, reason,
                                  "cannot read the log " + console::shownPath(path) + ": " + reason);
  }
}

namespace {

// Uses _exit because a signal handler may call only async-signal-safe functions; exit would run
// atexit handlers and flush stdio in the middle of whatever was interrupted. SIGINT, number 2,
// gives status 130.
extern "C" void endRun(int signal) { ::_exit(cmdline::kExitSignalBase + signal); }

// While results --set runs, INT, TERM, HUP and QUIT end it at once with
// 128 + n: the rewrite holds them while its temporary file exists, so they
// come only where nothing is left to clean up. A signal ignored from the
// start (nohup) stays ignored.
class EndOnStopSignals {
 public:
  EndOnStopSignals() {
    struct sigaction action {};
    action.sa_handler = endRun;
    sigemptyset(&action.sa_mask);
    for (size_t k = 0; k < kSignals.size(); ++k) {
      // The null action only queries, so the old setting is stored before anything is replaced. It
      // is stored for an ignored signal as well, since the destructor puts back all four.
      sigaction(kSignals[k], nullptr, &previous_[k]);
      if (previous_[k].sa_handler != SIG_IGN) sigaction(kSignals[k], &action, nullptr);
    }
  }
  ~EndOnStopSignals() {
    for (size_t k = 0; k < kSignals.size(); ++k) sigaction(kSignals[k], &previous_[k], nullptr);
  }
  // A copy would put the old handlers back when it was destroyed, while the original was still
  // meant to be in force.
  EndOnStopSignals(const EndOnStopSignals&) = delete;
  EndOnStopSignals& operator=(const EndOnStopSignals&) = delete;

 private:
  static constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace

// The snapshot is declared outside the try and so outlives the reader, which works on its
// descriptor. The counts are needed after the try, for the closing message.
int runReport(const CommandLine& command, std::FILE* out, std::FILE* err) {
  std::unique_ptr<racelog::LogSnapshot> snapshot;
  ReportCounts counts;
  try {
    snapshot = openLog(command.logPath);
    racelog::LogReader log(snapshot->fd(), snapshot->size());
    ReportOutput output(out);
    counts = command.csv ? writeCsv(log, output) : writeReport(log, output);
    output.finish();
  } catch (const racelog::RewriteFailure& failure) {
    std::fprintf(err, "kelvora: report: %s\n", failure.what());
    // A log that cannot be opened ends here; one that opens but fails with a system error while
    // being read ends in the next handler, which has to build the message itself.
    return cmdline::kExitFailed;
  } catch (const std::system_error& failure) {
    std::fprintf(err, "kelvora: report: cannot read the log %s: %s\n", console::shownPath(command.logPath).c_str(),
                 std::strerror(failure.code().value()));
    return cmdline::kExitFailed;
  }
  if (!cmdline::outputWritten(out, err, "report", "the report")) return cmdline::kExitFailed;
  // Damaged parts of the log are only mentioned on err, apart from the report on out, and the
  // status is still kExitDone.
  if (counts.unreadable > 0 || counts.strayLines > 0) {
    std::fprintf(err, "kelvora: report: %d unreadable record(s), %d line(s) outside any record in %s\n",
                 counts.unreadable, counts.strayLines, console::shownPath(command.logPath).c_str());
  }
  return cmdline::kExitDone;
}

int runSetResult(const CommandLine& command, std::FILE* out, std::FILE* err) {
  // Held for the whole call, so the handlers are in place before the log is touched and the old
  // ones return on every way out.
  const EndOnStopSignals signals;
  try {
    const racelog::SavedResult saved = racelog::saveResult(command.logPath, command.record, command.outcome);
    const racelog::Settlement& s = saved.settlement;
    std::fprintf(out, "record %d (%s): result %d-%d, payout %lld yen; %d of %d ticket(s) hit; balance %lld yen%s\n",
                 command.record, console::shownText(saved.title).c_str(), command.outcome.first,
                 command.outcome.second,
                 static_cast<long long>(command.outcome.payout), s.hits, s.tickets,
                 static_cast<long long>(s.balance()),
                 saved.previous == racelog::ResultState::Empty ? "" : " (replaced the earlier result)");
    // By now the result is in the log. A failure to write the confirmation still gives a failing
    // status, so the message says that the result was saved, lest the user take it for lost.
    return cmdline::outputWritten(out, err, "results", "what was saved (the result is saved)") ? cmdline::kExitDone : cmdline::kExitFailed;
  } catch (const racelog::RewriteFailure& failure) {
    std::fprintf(err, "kelvora: results: %s\n", failure.what());
    return cmdline::kExitFailed;
  }
}

// Returns nullopt when argv names no subcommand, which leaves the command line to the caller;
// otherwise the value is the exit status.
std::optional<int> runSubcommand(int argc, const char* const* argv,
                                 const std::function<int(const CommandLine&)>& interactive) {
  const std::optional<CommandLine> line = parseCommandLine(argc, argv);
  if (!line) return std::nullopt;
  const char* const name = line->command == CommandLine::Command::Report ? "report" : "results";
  if (!line->error.empty()) return cmdline::usageError(name, line->error);
  // Help comes before any work, so --help beside a valid --set prints the text and saves nothing.
  if (line->help) {
    std::fputs(kSubcommandUsage + 1, stdout);
    return cmdline::outputWritten(stdout, stderr, name, "the help") ? cmdline::kExitDone : cmdline::kExitFailed;
  }
  if (line->command == CommandLine::Command::Report && !line->chart) return runReport(*line, stdout, stderr);
  if (line->set) return runSetResult(*line, stdout, stderr);
  // What remains is results without --set and report --chart, both of which need a screen.
  return interactive(*line);
}

}  // namespace kelvora::report
