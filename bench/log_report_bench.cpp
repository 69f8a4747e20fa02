// Reading and reporting a log of 100,000 records. The log is made in memory
// with records of the shape the race writer appends: 10 to 18 runners, five
// pairs (every tenth race none), and a result on three of every four.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "console/text_width.h"
#include "console/console.h"
#include "console/number_text.h"
#include "racelog/cp932.h"
#include "racelog/log_reader.h"
#include "report/report.h"

namespace {

using namespace kelvora;

std::string makeLog(int records) {
  std::mt19937 random(42);
  const char* classes[] = {"新･未", "500万", "900万", "1500万", "ｵｰﾌﾟﾝ"};
  const char* rates[] = {"６０", "５２", "６３", "４８", "２４"};
  std::string utf8;
  for (int r = 0; r < records; ++r) {
    const int runners = 10 + static_cast<int>(random() % 9);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1990 + r / 4000, 1 + (r / 300) % 12, 1 + r % 28);
    utf8 += "\"" + std::string(date) + console::numberText(static_cast<float>(1 + r % 12)) + "ﾚｰｽ " +
            classes[r % 5] + "\"\r\n\"馬　番\"";
    for (int h = 1; h <= runners; ++h) utf8 += "," + std::to_string(h);
    utf8 += "\r\n\"指　数\"";
    for (int h = 1; h <= runners; ++h) utf8 += "," + std::to_string(static_cast<int>(random() % 300) - 36);
    utf8 += "\r\n";
    if (r % 10 != 0) {
      utf8 += "\"買い目\"";
      for (int p = 0; p < 5; ++p) {
        utf8 += ",\" " + std::to_string(1 + random() % 9) + " - " + std::to_string(10 + random() % (runners - 9)) + "\"";
      }
      utf8 += "\r\n\"連対率\",\"" + console::toHalfWidth(rates[r % 5]) + "%\"\r\n";
    } else {
      utf8 += "\"連対率\",\"?%\"\r\n";
    }
    if (r % 4 != 0) {
      utf8 += "\"結　果\"," + std::to_string(1 + random() % 9) + "," + std::to_string(10 + random() % (runners - 9)) +
              "\r\n\"配　当\",1230\r\n\"収　支\"\r\n";
    } else {
      utf8 += "\"結　果\"\r\n\"配　当\"\r\n\"収　支\"\r\n";
    }
  }
  return racelog::toCp932(utf8);
}

const std::string& hundredThousand() {
  static const std::string log = makeLog(100'000);
  return log;
}

void BM_ParseLog(benchmark::State& state) {
  const std::string& log = hundredThousand();
  for (auto _ : state) {
    racelog::LogContents contents = racelog::parseLog(log);
    benchmark::DoNotOptimize(contents.records.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_ParseLog)->Unit(benchmark::kMillisecond);

void BM_ParseAndReport(benchmark::State& state) {
  const std::string& log = hundredThousand();
  for (auto _ : state) {
    const racelog::LogContents contents = racelog::parseLog(log);
    const report::Report report = report::buildReport(contents);
    std::string text = state.range(0) ? report::formatCsv(report) : report::formatReport(report, contents);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ParseAndReport)->Arg(0)->Arg(1)->ArgName("csv")->Unit(benchmark::kMillisecond);

}  // namespace

// --write-log FILE writes the log the benchmarks read, for whole-process
// timings of "kelvora report --log FILE".
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-log") {
    std::FILE* file = std::fopen(argv[2], "wb");
    const std::string& log = hundredThousand();
    const bool written = file != nullptr && std::fwrite(log.data(), 1, log.size(), file) == log.size();
    if (file != nullptr && std::fclose(file) != 0) return 1;
    return written ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
