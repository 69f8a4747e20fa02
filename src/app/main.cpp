// Kelvora: a horse-racing prediction aid on an 80x25 text screen.
#include <cstdio>
#include <optional>

#include <string_view>

#include "app/options.h"
#include "app/run.h"
#include "batch/predict_command.h"
#include "racelog/start_checks.h"
#include "report/commands.h"

namespace {

// Every mode that writes the log needs the CP932 converter.
bool canWriteTheLog() {
  if (kelvora::racelog::haveCp932Converter()) return true;
  std::fputs("kelvora: the C library has no CP932 converter (iconv), so the log cannot be written\n", stderr);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvora;
  racelog::ignoreWriteSignals();
  if (argc > 1 && std::string_view(argv[1]) == "predict") {
    if (!canWriteTheLog()) return app::kSettingStatus;
    return batch::runPredictCommand(argc - 1, argv + 1);
  }
  if (const auto status = report::runSubcommand(argc, argv, [](const report::CommandLine&) {
        std::fputs("kelvora: results: the results screen is not in this front end yet; use --set\n", stderr);
        return report::kUsage;
      })) {
    return *status;
  }
  const app::ParsedOptions parsed = app::parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kelvora: %s (try --help)\n", parsed.error.c_str());
    return app::kSettingStatus;
  }
  if (parsed.options.help) {
    std::fputs(app::kUsage, stdout);
    std::fputs(report::kSubcommandUsage, stdout);
    return app::kFarewellStatus;
  }
  if (!canWriteTheLog()) return app::kSettingStatus;
  return app::run(parsed.options);
}
