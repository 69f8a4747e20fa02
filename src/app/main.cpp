// Kelvora: a horse-racing prediction aid on an 80x25 text screen.
#include <cstdio>

#include <string_view>

#include "app/options.h"
#include "app/run.h"
#include "batch/predict_command.h"

int main(int argc, char** argv) {
  using namespace kelvora;
  if (argc > 1 && std::string_view(argv[1]) == "predict") return batch::runPredictCommand(argc - 1, argv + 1);
  const app::ParsedOptions parsed = app::parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kelvora: %s (try --help)\n", parsed.error.c_str());
    return app::kSettingStatus;
  }
  if (parsed.options.help) {
    std::fputs(app::kUsage, stdout);
    return app::kFarewellStatus;
  }
  return app::run(parsed.options);
}
