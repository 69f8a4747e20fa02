// Kelvora: a horse-racing prediction aid on an 80x25 text screen.
#include <cstdio>

#include <string_view>

#include "app/options.h"
#include "batch/predict_command.h"
#include "headless/headless_run.h"
#include "terminal/terminal_run.h"

int main(int argc, char** argv) {
  using namespace kelvora;
  if (argc > 1 && std::string_view(argv[1]) == "predict") return batch::runPredictCommand(argc - 1, argv + 1);
  const app::ParsedOptions parsed = app::parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kelvora: %s (try --help)\n", parsed.error.c_str());
    return 2;
  }
  const app::Options& o = parsed.options;
  if (o.help) {
    std::fputs(app::kUsage, stdout);
    return 0;
  }
  if (o.headless) return headless::runHeadless({o.date, o.screenPath, o.tonesPath});
  return terminal::runTerminal({o.sound, o.date});
}
