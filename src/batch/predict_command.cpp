#include "batch/predict_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/race_prediction.h"
#include "batch/race_rows.h"
#include "batch/race_text.h"
#include "cmdline/exit_status.h"
#include "cmdline/option_reader.h"
#include "cmdline/output.h"
#include "console/console.h"
#include "console/shown_text.h"
#include "files/file_failure.h"
#include "files/whole_file.h"
#include "racelog/log_failure.h"
#include "racelog/log_file.h"
#include "racelog/log_reader.h"
#include "racelog/race_record.h"
#include "realtime/signal_flags.h"
#include "report/text_report.h"

namespace kelvora::batch {

const char* const kPredictUsage =
    "Usage: kelvora predict FILE.csv [--log FILE | --no-log] [--report]\n"
    "                                [--date YYYY-MM-DD]\n"
    "Predicts every race of a comma-separated file, one row per runner:\n"
    "  date,race,class,runners,fav1,fav2,fav3,horse,\n"
    "  class1,field1,pop1,fin1,class2,field2,pop2,fin2,class3,field3,pop3,fin3\n"
    "  and optionally first,second,payout (the result).\n"
    "A row with horse 1 starts a race; the race's columns are given on that row.\n"
    "The file is UTF-8, or CP932 when it is not valid UTF-8.\n"
    "\n"
    "  --log FILE          append the records to FILE (default KELVORA4.DAT)\n"
    "  --no-log            write no records\n"
    "  --report            instead of each race, the report over the file's races\n"
    "                      (as kelvora report gives it for a log): with --no-log,\n"
    "                      a back-test of the file\n"
    "  --date YYYY-MM-DD   the date for rows whose date is empty (default today)\n"
    "  -h, --help          show this help\n"
    "\n"
    "Exit status: 0 when every race was predicted; 4 when some races broke a\n"
    "rule and were skipped (each fault is named on standard error); 1 when the\n"
    "file could not be read or the log could not be written; 2 for a wrong\n"
    "command line.\n";

namespace {

std::string readDate(PredictOptions& o, const cmdline::Given& given) {
  if (!console::parseDate(given.value())) return cmdline::refusedValue(given, given.value());
  o.today = given.value();
  return "";
}

constexpr cmdline::Option<PredictOptions> kOptions[] = {
    {.name = "--help", .shortName = "-h", .flag = &PredictOptions::help},
    {.name = "--no-log", .flag = &PredictOptions::noLog},
    {.name = "--report", .flag = &PredictOptions::report},
    {.name = "--log", .needs = "a file name", .values = 1, .text = &PredictOptions::logPath},
    {.name = "--date", .needs = "a date YYYY-MM-DD", .values = 1, .read = readDate},
};

// The options, or why the command line is wrong.
struct ParsedArguments {
  PredictOptions options;
  std::string error;
};

ParsedArguments parseArguments(int argc, const char* const* argv) {
  ParsedArguments parsed;
  PredictOptions& o = parsed.options;
  std::vector<std::string_view> operands;
  parsed.error = cmdline::readOptions<PredictOptions>(
      kOptions, std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)), o, operands);
  if (!parsed.error.empty()) return parsed;
  auto refuse = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  if (operands.size() > 1) return refuse("one file at a time, not also " + console::shownText(operands[1]));
  if (!operands.empty()) o.file = operands.front();
  const bool logGiven = !o.logPath.empty();
  if (!logGiven) o.logPath = racelog::kLogFileName;
  if (o.help) return parsed;
  if (o.file.empty()) return refuse("which file? kelvora predict FILE.csv");
  if (o.noLog && logGiven) return refuse(cmdline::notTogether("--log", "--no-log"));
  return parsed;
}

class PredictRun {
 public:
  explicit PredictRun(const PredictOptions& options)
      : options_(options), shownFile_(console::shownPath(options.file)),
        log_(options.logPath, racelog::LogFile::Flush::AtClose) {}

  // Reports the race's faults, or predicts it, shows it and keeps its record
  // for the log.
  void take(AssembledRace& assembled) {
    if (!assembled.errors.empty()) {
      ++skipped_;
      for (const RowError& e : assembled.errors) {
        std::string message = shownFile_ + ":" + std::to_string(e.line) + ": ";
        if (!e.column.empty()) message += "column " + e.column + ": ";
        message += e.rule + "\n";
        std::fputs(message.c_str(), stderr);
      }
      return;
    }
    RaceInput& input = assembled.input;
    const racebase::BetPlan& plan = computePrediction(input.race);
    const std::string_view date = input.date.empty() ? std::string_view(options_.today) : input.date;
    record_.clear();
    racelog::appendRecord(record_, input.race, date, input.result);
    if (options_.report) {
      reportBlock_ += record_;
      if (reportBlock_.size() >= kLogBlock) reportRecords();
    } else {
      text_.clear();
      appendRaceText(text_, input.race, plan, date);
      std::fwrite(text_.data(), 1, text_.size(), stdout);
    }
    ++predicted_;
    if (options_.noLog) return;
    pending_ += record_;
    ++pendingRaces_;
    pendingLastLine_ = input.line;
    if (pending_.size() >= kLogBlock) writeRecords();
  }

  // Everything written reaches the disk.
  void close() {
    // Records short of a full block are still pending here; without this call they would never
    // reach the log.
    writeRecords();
    if (log_.isOpen()) log_.close();
  }

  // A signal ends the run: the records not yet written are left out, the
  // ones written reach the disk.
  void stop() {
    pending_.clear();
    pendingRaces_ = 0;
    if (log_.isOpen()) log_.close();
  }

  // The report over the races predicted, as kelvora report gives it.
  void writeReport(std::FILE* file) {
    reportRecords();
    report::ReportOutput out(file);
    report_.finish(out);
    out.finish();
  }

  // Which races' records are in the log, for a failure's message.
  std::string written() const {
    if (writtenRaces_ == 0) return "no race's record was written";
    return "the records of the first " + std::to_string(writtenRaces_) + " race(s), up to the one on line " +
           std::to_string(writtenLastLine_) + " of " + shownFile_ + ", were written, none after them";
  }

  int predicted() const { return predicted_; }
  int skipped() const { return skipped_; }
  int writtenRaces() const { return writtenRaces_; }

 private:
  // The records are written a block at a time, each block in one write
  // under the log's lock: whole, or not at all, and a race in a terminal
  // writing into the same log meanwhile puts its record between two blocks.
  static constexpr size_t kLogBlock = size_t{1} << 16;

  void writeRecords() {
    if (pending_.empty()) return;
    if (!log_.isOpen()) log_.open();
    // The stop signals only set a flag (run's SignalFlags): a block is
    // never cut short by one, and the run stops after it.
    log_.append(pending_);
    writtenRaces_ += pendingRaces_;
    writtenLastLine_ = pendingLastLine_;
    pending_.clear();
    pendingRaces_ = 0;
  }

  const PredictOptions& options_;
  std::string shownFile_;  // the file's name in messages
  racelog::LogFile log_;
  int predicted_ = 0;
  int skipped_ = 0;
  std::string record_;     // the race's record, in the log's bytes
  std::string text_;       // what the race shows on standard output
  std::string pending_;    // records not yet written to the log
  int pendingRaces_ = 0;
  std::int64_t pendingLastLine_ = 0;
  int writtenRaces_ = 0;
  std::int64_t writtenLastLine_ = 0;
  // --report: the records of the races go to the report a block at a
  // time, read as the log's reader reads them, numbered on from the block
  // before.
  void reportRecords() {
    racelog::LogReader block(reportBlock_);
    block.seek(reportPlace_);
    for (racelog::LogReader::Item item = block.next(); item != racelog::LogReader::Item::End; item = block.next()) {
      report_.add(block, item);
    }
    reportPlace_ = {0, block.place().line, block.records()};
    reportBlock_.clear();
  }

  report::TextReport report_;
  std::string reportBlock_;
  racelog::LogReader::Place reportPlace_;
};

// The race file could not be used: message names it and says why.
[[noreturn]] void fail(const std::string& file, const std::string& message) {
  throw files::FileFailure(message, file, message);
}

// The end of a run that a signal stopped: 128 + n, and which races' records
// are in the log.
int stoppedBySignal(const PredictRun& run) {
  std::fflush(stdout);
  std::fprintf(stderr, "kelvora: predict: stopped by a signal; %s\n", run.written().c_str());
  return cmdline::kExitSignalBase + realtime::pendingSignal();
}

// Everything written to standard output arrived.

bool outputWritten() { return cmdline::outputWritten(stdout, stderr, "", "to standard output"); }

}  // namespace

std::span<const cmdline::Option<PredictOptions>> predictOptionTable() { return kOptions; }

int runPredictCommand(int argc, const char* const* argv) {
  ParsedArguments parsed = parseArguments(argc, argv);
  if (!parsed.error.empty()) return cmdline::usageError("predict", parsed.error);
  PredictOptions& options = parsed.options;
  if (options.help) {
    std::fputs(kPredictUsage, stdout);
    return outputWritten() ? cmdline::kExitDone : cmdline::kExitFailed;
  }
  if (options.today.empty()) options.today = console::formatDate(console::localDate());
  // The records would go into the file being read.
  if (!options.noLog && files::wouldWriteInto(options.logPath, options.file)) {
    return cmdline::usageError("predict", console::shownPath(options.file) + " is the log " +
                                              console::shownPath(options.logPath) + "; name another log with --log");
  }

  const std::string& path = options.file;
  const std::string file = console::shownPath(path);
  // A FIFO would hold the open, a device (/dev/zero) might never end: the
  // file is opened without waiting and refused unless it is a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) fail(path, file + ": " + std::strerror(errno));
  const struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) fail(path, file + ": " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) fail(path, file + ": " + std::string(files::kNotRegularFile));

  CsvReader reader(fd, static_cast<size_t>(status.st_size));
  CsvRow row;
  if (!reader.next(row)) fail(path, file + (reader.failed() ? ": the file cannot be read" : ": no header row"));
  if (!row.error.empty()) fail(path, file + ":" + std::to_string(row.line) + ": header: " + row.error);
  const Header header = ColumnMap::fromHeader(row.fields);
  if (!header.columns) fail(path, file + ":" + std::to_string(row.line) + ": " + header.error);

  RaceAssembler assembler(*header.columns);
  PredictRun run(options);
  // INT, TERM, HUP and QUIT end the run between two races with 128 + n; one
  // ignored from the start (nohup, a background job) stays ignored.
  const realtime::SignalFlags signals(true);
  try {
    while (reader.next(row)) {
      if (realtime::pendingSignal() != 0) break;
      if (AssembledRace* race = assembler.addRow(row)) run.take(*race);
    }
    if (realtime::pendingSignal() != 0) {
      run.stop();
      return stoppedBySignal(run);
    }
    if (reader.failed()) {
      run.close();
      fail(path, file + ": reading stopped at line " + std::to_string(row.line + 1) +
                     "; the races before it were predicted");
    }
    if (AssembledRace* race = assembler.finish()) run.take(*race);
    run.close();
  } catch (const racelog::LogFailure& failure) {
    // Said with the fatal stop's words, and which races' records are in.
    throw racelog::LogFailure(failure.cause(), failure.path(), failure.reason(),
                              console::shownPath(options.logPath) + ": " + failure.stopMessage() + "; " +
                                  run.written());
  }
  if (realtime::pendingSignal() != 0) return stoppedBySignal(run);
  if (options.report) run.writeReport(stdout);
  if (!outputWritten()) return cmdline::kExitFailed;
  if (run.writtenRaces() > 0) {
    std::fprintf(stderr, "kelvora: %d %s written to %s\n", run.writtenRaces(),
                 run.writtenRaces() == 1 ? "race" : "races",
                 console::shownPath(racelog::fullPath(options.logPath)).c_str());
  }
  if (run.skipped() > 0) {
    std::fprintf(stderr, "kelvora: %d races predicted, %d skipped\n", run.predicted(), run.skipped());
    return cmdline::kExitRacesSkipped;
  }
  return cmdline::kExitDone;
}

}  // namespace kelvora::batch
