// The key decoder over an unfinished ESC [ before a long run of digits,
// fed in pieces of one byte and of 256: the bytes a second are the same
// for a short run and a long one when the work grows with the input alone.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "console/key_decoder.h"

namespace {

void BM_DecodeAfterAnUnfinishedEscape(benchmark::State& state) {
  const auto piece = static_cast<size_t>(state.range(0));
  const std::string input = " \x1b[" + std::string(static_cast<size_t>(state.range(1)), '5');
  for (auto _ : state) {
    kelvora::console::KeyDecoder decoder;
    size_t keys = 0;
    for (size_t at = 0; at < input.size(); at += piece) {
      decoder.feed(std::string_view(input).substr(at, piece));
      while (decoder.next(false)) ++keys;
    }
    while (decoder.next(true)) ++keys;
    benchmark::DoNotOptimize(keys);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_DecodeAfterAnUnfinishedEscape)->ArgsProduct({{1, 256}, {10'000, 200'000}})->ArgNames({"piece", "digits"});

}  // namespace
