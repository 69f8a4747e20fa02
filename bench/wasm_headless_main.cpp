// The headless race program in WebAssembly under Node.js, for measuring
// what the race code costs there against the native build (make web-bench):
// keys on standard input (put in /keys before the start), the log in
// Emscripten's memory file system.
#include <fcntl.h>

#include <cstdio>

#include "app/options.h"
#include "app/run.h"
#include "console/console.h"
#include "headless/headless_platform.h"
#include "raceflow/program.h"

int main(int argc, char** argv) {
  using namespace kelvora;
  const app::ParsedOptions parsed = app::parseOptions(argc, argv);
  if (!parsed.error.empty() || !parsed.options.headless) {
    std::fputs("usage: kelvora-headless.js --headless [--date YYYY-MM-DD] < keys\n", stderr);
    return cmdline::kExitUsage;
  }
  const int keys = ::open("/keys", O_RDONLY);
  if (keys < 0) return cmdline::kExitFailed;
  headless::HeadlessPlatform platform(keys, parsed.options.date, parsed.options.tonesPath);
  console::Console con(platform);
  // What the log's writer cut off its end, said when the run is over.
  std::vector<std::string> afterwards;
  const auto say = [&] {
    for (const std::string& line : afterwards) std::fprintf(stderr, "kelvora: %s\n", line.c_str());
  };
  try {
    raceflow::runProgram(con, afterwards);
    say();
    platform.runEnded(con.screen(), true);
    return cmdline::kExitDone;
  } catch (const console::InputEnded& ended) {
    say();
    platform.runEnded(con.screen(), false);
    return ended.keyStreamRanOut ? cmdline::kExitKeysEnded : cmdline::kExitFailed;
  }
}
