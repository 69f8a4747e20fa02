// Whole headless runs in process: the title, 18-runner races, the farewell,
// the log written to a temporary folder.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "console/console.h"
#include "raceflow/program.h"

namespace kelvora::bench {
namespace {

void wholeRun(benchmark::State& state) {
  const int races = static_cast<int>(state.range(0));
  const std::string keys = eighteenRunnerRun(races);
  TempWorkFolder folder;
  for (auto _ : state) {
    MemoryPlatform platform(keys);
    console::Console con(platform);
    std::vector<std::string> afterwards;
    raceflow::runProgram(con, afterwards);
  }
  // Per race, from the benchmark's CPU time.
  state.counters["per_race"] =
      benchmark::Counter(races, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(wholeRun)->Name("WholeRun/Races18Runners")->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvora::bench
