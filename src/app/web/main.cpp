// Kelvora in a web page: the races, or the results or the chart screen over
// the log the browser keeps, on the page's canvas, one run after another as
// the page asks for them. The log is KELVORA4.DAT in the program's folder,
// which the page fills from the browser's storage before the program starts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chosen_program.h"
#include "cmdline/exit_status.h"
#include "console/console.h"
#include "racelog/log_file.h"
#include "render/font.h"
#include "render/palette.h"
#include "report/commands.h"
#include "report/report.h"
#include "web/page.h"
#include "web/web_platform.h"

namespace {

using namespace kelvora;

constexpr const char* kFolder = "/kelvora";

std::optional<console::Date> fixedDate() {
  const int date = web::page::fixedDate();
  if (date == 0) return std::nullopt;
  return console::Date{date / 10000, date / 100 % 100, date % 100};
}

// One run on the page, with the exit status the program would end with.
int runOnce(const render::Font& font, web::page::Run run) {
  web::WebPlatform platform(font, fixedDate());
  console::Console con(platform);
  try {
    std::vector<std::string> afterwards;
    const int status = app::runChosenProgram(
        con, {run == web::page::Run::Results, racelog::kLogFileName, run == web::page::Run::Chart}, afterwards);
    platform.runEnded(con.screen(), true);
    for (const std::string& line : afterwards) std::fprintf(stderr, "kelvora: %s\n", line.c_str());
    return status;
  } catch (const console::Interrupted& interrupted) {
    platform.runEnded(con.screen(), false);
    return cmdline::kExitSignalBase + interrupted.signal;
  } catch (const std::exception& fault) {
    platform.runEnded(con.screen(), false);
    std::fprintf(stderr, "kelvora: %s\n", fault.what());
    return cmdline::kExitFailed;
  }
}

// The report over the log, for the page's table and its CSV download: a
// text the page frees, or nullptr with the reason on stderr.
char* reportOf(bool csv) {
  try {
    const std::unique_ptr<racelog::LogSnapshot> snapshot = report::openLog(racelog::kLogFileName);
    racelog::LogReader log(snapshot->fd(), snapshot->size());
    report::ReportOutput output;
    if (csv) {
      report::writeCsv(log, output);
    } else {
      report::writeReport(log, output);
    }
    const std::string& text = output.text();
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "kelvora: %s\n", failure.what());
    return nullptr;
  }
}

// The records and the lines outside every record of a file.
struct LogCounts {
  int records = 0;
  int strayLines = 0;
};
LogCounts countsOf(const char* bytes, int size) {
  racelog::LogReader log(std::string_view(bytes, static_cast<size_t>(size)));
  LogCounts counts;
  for (auto item = log.next(); item != racelog::LogReader::Item::End; item = log.next()) {
    if (item == racelog::LogReader::Item::Record) ++counts.records;
    if (item == racelog::LogReader::Item::StrayLine) ++counts.strayLines;
  }
  return counts;
}

}  // namespace

extern "C" {
// Called by the page, between the program's waits.
// The colours of the 16 codes, red, green and blue each.
const std::uint8_t* kelvora_palette(int sixteen) {
  static render::Palette palette;
  palette = render::paletteFor(sixteen != 0 ? render::ColourMode::Sixteen : render::ColourMode::Eight);
  return &palette[0].r;
}
char* kelvora_report_text() { return reportOf(false); }
char* kelvora_report_csv() { return reportOf(true); }
// A file the user loads as the log: how many records, and how many lines
// outside every record, it holds, in one reading. One without a record is
// no Kelvora log.
const int* kelvora_log_counts(const char* bytes, int size) {
  static int counts[2];
  const LogCounts read = countsOf(bytes, size);
  counts[0] = read.records;
  counts[1] = read.strayLines;
  return counts;
}
}

int main() {
  if (::chdir(kFolder) != 0) {
    std::perror("kelvora: /kelvora");
    return 1;
  }
  const render::Font font;
  for (;;) {
    const web::page::Run run = web::page::nextRun();
    web::page::runEnded(runOnce(font, run));
  }
}
