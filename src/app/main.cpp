// Kelvora: a horse-racing prediction aid on an 80x25 text screen.
#include <cstdio>

#include "app/options.h"
#include "headless/headless_run.h"
#include "report/commands.h"
#include "terminal/terminal_run.h"

int main(int argc, char** argv) {
  using namespace kelvora;
  if (const auto status = report::runSubcommand(argc, argv, [](const report::CommandLine&) {
        std::fputs("kelvora: results: the results screen is not in this front end yet; use --set\n", stderr);
        return report::kUsage;
      })) {
    return *status;
  }
  const app::ParsedOptions parsed = app::parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kelvora: %s (try --help)\n", parsed.error.c_str());
    return 2;
  }
  const app::Options& o = parsed.options;
  if (o.help) {
    std::fputs(app::kUsage, stdout);
    std::fputs(report::kSubcommandUsage, stdout);
    return 0;
  }
  if (o.headless) return headless::runHeadless({o.date, o.screenPath, o.tonesPath});
  return terminal::runTerminal({o.sound, o.date});
}
