// Kelvora: a horse-racing prediction aid on an 80x25 text screen.
#include <cstdio>

#include "app/options.h"
#include "headless/headless_run.h"
#include "racelog/start_checks.h"
#include "terminal/terminal_run.h"

int main(int argc, char** argv) {
  using namespace kelvora;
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
  racelog::ignoreWriteSignals();
  if (!racelog::haveCp932Converter()) {
    std::fputs("kelvora: the C library has no CP932 converter (iconv), so the log cannot be written\n", stderr);
    return 2;
  }
  if (o.headless) return headless::runHeadless({o.date, o.screenPath, o.tonesPath});
  return terminal::runTerminal({o.sound, o.date});
}
