// Reading and reporting a log of 100,000 records, and the chart screen's
// figures of it, against a plain walk over the same bytes. The log is made in memory with records of the shape the
// race writer appends: 10 to 18 runners, five pairs (every tenth race none),
// and a result on three of every four.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "chart/chart_figures.h"
#include "console/text_width.h"
#include "console/console.h"
#include "console/number_text.h"
#include "racelog/cp932.h"
#include "racelog/log_reader.h"
#include "report/csv_report.h"
#include "report/text_report.h"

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

// What every reader of the log does at least: each line found and its
// bytes looked at once. The reader's figures are best read against this.
void BM_WalkLines(benchmark::State& state) {
  const std::string& log = hundredThousand();
  for (auto _ : state) {
    size_t commas = 0;
    for (size_t at = 0; at < log.size();) {
      const size_t lf = log.find('\n', at);
      const size_t end = lf == std::string::npos ? log.size() : lf;
      for (size_t k = at; k < end; ++k) commas += log[k] == ',';
      at = end + 1;
    }
    benchmark::DoNotOptimize(commas);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_WalkLines)->Unit(benchmark::kMillisecond);

// One pass of the reader over the log in memory.
void BM_ReadLog(benchmark::State& state) {
  const std::string& log = hundredThousand();
  for (auto _ : state) {
    racelog::LogReader reader(log);
    int records = 0;
    while (reader.next() != racelog::LogReader::Item::End) ++records;
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_ReadLog)->Unit(benchmark::kMillisecond);

void BM_Report(benchmark::State& state) {
  const std::string& log = hundredThousand();
  for (auto _ : state) {
    racelog::LogReader reader(log);
    report::ReportOutput out;
    if (state.range(0)) {
      report::writeCsv(reader, out);
    } else {
      report::writeReport(reader, out);
    }
    benchmark::DoNotOptimize(out.text().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_Report)->Arg(0)->Arg(1)->ArgName("csv")->Unit(benchmark::kMillisecond);

// The chart screen's one pass: the same totals as the report, and the
// running balance in its columns.
void BM_ChartFigures(benchmark::State& state) {
  const std::string& log = hundredThousand();
  for (auto _ : state) {
    racelog::LogReader reader(log);
    const chart::ChartFigures figures = chart::readChartFigures(reader);
    benchmark::DoNotOptimize(figures.balance.columns().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_ChartFigures)->Unit(benchmark::kMillisecond);

}  // namespace

// --write-log FILE [RECORDS] writes the log the benchmarks read (or one of
// that many records), for whole-process timings of "kelvora report --log
// FILE" (scripts/time-log-commands.sh).
int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--write-log") {
    std::FILE* file = std::fopen(argv[2], "wb");
    const std::string log = argc == 4 ? makeLog(std::atoi(argv[3])) : hundredThousand();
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
