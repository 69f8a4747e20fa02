#include "report/commands.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "console/shown_text.h"
#include "racelog/log_rewrite.h"
#include "report/report.h"

namespace kelvora::report {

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
    "  --log FILE           the log to use (default KELVORA4.DAT here)\n";

std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv) {
  if (argc < 2) return std::nullopt;
  const std::string name = argv[1];
  CommandLine line;
  if (name == "results") {
    line.command = CommandLine::Command::Results;
  } else if (name == "report") {
    line.command = CommandLine::Command::Report;
  } else {
    return std::nullopt;
  }
  auto fail = [&](std::string message) {
    line.error = name + ": " + std::move(message);
    return line;
  };
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--log") {
      if (i + 1 >= argc || std::string(argv[i + 1]).empty()) return fail("--log needs a file name");
      line.logPath = argv[++i];
    } else if (arg == "--csv" && line.command == CommandLine::Command::Report) {
      line.csv = true;
    } else if (arg == "--set" && line.command == CommandLine::Command::Results) {
      if (i + 4 >= argc) return fail("--set needs N FIRST SECOND PAYOUT");
      const std::string number = argv[i + 1];
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), line.record);
      if (error != std::errc{} || end != number.data() + number.size() || line.record < 1) {
        return fail("--set: not a record number: " + console::shownText(number));
      }
      const auto finishers = racelog::readFinishers({argv[i + 2], argv[i + 3]});
      if (!finishers) {
        return fail("--set: not two different horse numbers from 1 to 18: " + console::shownText(argv[i + 2]) +
                    " " + console::shownText(argv[i + 3]));
      }
      const auto payout = racelog::readYen({argv[i + 4]}, false);
      if (!payout) {
        return fail("--set: not a payout in whole yen from 0 to " + std::to_string(racelog::kMaxPayout) + ": " +
                    console::shownText(argv[i + 4]));
      }
      line.set = true;
      line.outcome = {finishers->first, finishers->second, *payout};
      i += 4;
    } else if (line.command == CommandLine::Command::Results) {
      line.rest.push_back(arg);
    } else {
      return fail("unknown option: " + console::shownText(arg));
    }
  }
  if (line.set && !line.rest.empty()) {
    return fail("--set takes no other options: " + console::shownText(line.rest.front()));
  }
  return line;
}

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

// Everything written to out reaches it, or the reason is on err.
bool flushed(std::FILE* out, std::FILE* err, const char* command, const char* what) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return true;
  std::fprintf(err, "kelvora: %s: cannot write %s: %s\n", command, what, std::strerror(errno));
  return false;
}

extern "C" void endRun(int signal) { ::_exit(128 + signal); }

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
      sigaction(kSignals[k], nullptr, &previous_[k]);
      if (previous_[k].sa_handler != SIG_IGN) sigaction(kSignals[k], &action, nullptr);
    }
  }
  ~EndOnStopSignals() {
    for (size_t k = 0; k < kSignals.size(); ++k) sigaction(kSignals[k], &previous_[k], nullptr);
  }
  EndOnStopSignals(const EndOnStopSignals&) = delete;
  EndOnStopSignals& operator=(const EndOnStopSignals&) = delete;

 private:
  static constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace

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
    return kFailed;
  } catch (const std::system_error& failure) {
    std::fprintf(err, "kelvora: report: cannot read the log %s: %s\n", console::shownPath(command.logPath).c_str(),
                 std::strerror(failure.code().value()));
    return kFailed;
  }
  if (!flushed(out, err, "report", "the report")) return kFailed;
  if (counts.unreadable > 0 || counts.strayLines > 0) {
    std::fprintf(err, "kelvora: report: %d unreadable record(s), %d line(s) outside any record in %s\n",
                 counts.unreadable, counts.strayLines, console::shownPath(command.logPath).c_str());
  }
  return kDone;
}

int runSetResult(const CommandLine& command, std::FILE* out, std::FILE* err) {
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
    return flushed(out, err, "results", "what was saved (the result is saved)") ? kDone : kFailed;
  } catch (const racelog::RewriteFailure& failure) {
    std::fprintf(err, "kelvora: results: %s\n", failure.what());
    return kFailed;
  }
}

std::optional<int> runSubcommand(int argc, const char* const* argv,
                                 const std::function<int(const CommandLine&)>& interactive) {
  const std::optional<CommandLine> line = parseCommandLine(argc, argv);
  if (!line) return std::nullopt;
  if (!line->error.empty()) {
    std::fprintf(stderr, "kelvora: %s (try --help)\n", line->error.c_str());
    return kUsage;
  }
  if (line->command == CommandLine::Command::Report) return runReport(*line, stdout, stderr);
  if (line->set) return runSetResult(*line, stdout, stderr);
  return interactive(*line);
}

}  // namespace kelvora::report
