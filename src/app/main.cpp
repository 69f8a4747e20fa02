// Kelvora: a horse-racing prediction aid on an 80x25 text screen.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/log_commands.h"
#include "app/options.h"
#include "app/process_setup.h"
#include "app/run.h"
#include "batch/predict_command.h"
#include "cmdline/option_reader.h"
#include "cmdline/output.h"
#include "files/file_failure.h"
#include "racelog/start_checks.h"

namespace {

// Every mode that writes the log needs the CP932 converter.
bool canWriteTheLog() {
  if (kelvora::racelog::haveCp932Converter()) return true;
  std::fputs("kelvora: the C library has no CP932 converter (iconv), so the log cannot be written\n", stderr);
  return false;
}

// The race program, or with a subcommand the results or the chart screen, on
// the front end the options choose.
int runOnFrontEnd(int argc, const char* const* argv, const kelvora::app::LogScreen* screen) {
  using namespace kelvora;
  const app::ParsedOptions parsed = app::parseOptions(argc, argv);
  if (!parsed.error.empty()) return cmdline::usageError("", parsed.error);
  if (parsed.options.help) {
    std::fputs(app::kUsage, stdout);
    std::fputs(app::kSubcommandUsage, stdout);
    return cmdline::outputWritten(stdout, stderr, "", "to standard output") ? cmdline::kExitDone
                                                                             : cmdline::kExitFailed;
  }
  if (parsed.options.version) {
    std::puts("kelvora " KELVORA_VERSION);
    return cmdline::outputWritten(stdout, stderr, "", "to standard output") ? cmdline::kExitDone
                                                                             : cmdline::kExitFailed;
  }
  if (!canWriteTheLog()) return cmdline::kExitUsage;
  app::Options options = parsed.options;
  if (screen != nullptr) {
    options.results = !screen->chart;
    options.chart = screen->chart;
    options.resultsLog = screen->logPath;
  }
  return app::run(options);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvora;
  app::holdStandardDescriptors();
  racelog::ignoreWriteSignals();
  if (argc > 1 && std::string_view(argv[1]) == "predict") {
    if (!canWriteTheLog()) return cmdline::kExitUsage;
    try {
      return batch::runPredictCommand(argc - 1, argv + 1);
    } catch (const files::FileFailure& failure) {
      std::fprintf(stderr, "kelvora: %s\n", failure.what());
      return cmdline::kExitFailed;
    }
  }
  // kelvora results [--log FILE] [front-end options], and report --chart: the
  // options left are the front end's, read as for the race program.
  const auto onFrontEnd = [&](const app::LogScreen& screen, std::span<const std::string_view> options) {
    // The words are argv's own, each ended by its NUL.
    std::vector<const char*> frontEnd = {argv[0]};
    for (const std::string_view option : options) frontEnd.push_back(option.data());
    return runOnFrontEnd(static_cast<int>(frontEnd.size()), frontEnd.data(), &screen);
  };
  if (const auto status = app::runLogCommand(argc, argv, onFrontEnd)) {
    return *status;
  }
  return runOnFrontEnd(argc, argv, nullptr);
}
