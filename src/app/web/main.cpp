// Kelvora in a web page: the races, or the results or the chart screen over
// the log the browser keeps, on the page's canvas, one run after another as
// the page asks for them. The log is KELVORA4.DAT in the program's folder,
// which the page fills from the browser's storage before the program starts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/chosen_program.h"
#include "app/web/report_pages.h"
#include "cmdline/exit_status.h"
#include "console/console.h"
#include "racelog/log_file.h"
#include "racelog/log_lock.h"
#include "racelog/log_reader.h"
#include "render/font.h"
#include "render/palette.h"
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
  // What the log's writer said meanwhile, said however the run ends.
  std::vector<std::string> afterwards;
  const auto ended = [&](bool whole) {
    platform.runEnded(con.screen(), whole);
    for (const std::string& line : afterwards) std::fprintf(stderr, "kelvora: %s\n", line.c_str());
  };
  try {
    const int status = app::runChosenProgram(
        con, {run == web::page::Run::Results, racelog::kLogFileName, run == web::page::Run::Chart}, afterwards);
    ended(true);
    return status;
  } catch (const console::Interrupted& interrupted) {
    ended(false);
    return cmdline::kExitSignalBase + interrupted.signal;
  } catch (const std::exception& fault) {
    ended(false);
    std::fprintf(stderr, "kelvora: %s\n", fault.what());
    return cmdline::kExitFailed;
  }
}

// What a call of the page's gets back: the figures it asks about and a
// piece of text, or why it failed. The page reads it from memory as eight
// 32-bit words.
struct Reply {
  int failed = 0;  // 1: text says why
  int done = 0;    // the report's pass has read the whole log
  int records = 0;
  int pages = 0;
  int notes = 0;
  int strayLines = 0;
  const char* text = nullptr;
  int size = 0;
};
static_assert(sizeof(Reply) == 8 * 4);

Reply reply;
std::string replyText;
std::unique_ptr<app::ReportPages> shownReport;

app::ReportPages& openReport() {
  if (!shownReport) throw std::logic_error("no report is open");
  return *shownReport;
}

const Reply* answer(const std::function<void()>& work) {
  reply = {};
  replyText.clear();
  try {
    work();
  } catch (const std::exception& failure) {
    reply.failed = 1;
    replyText = failure.what();
  }
  if (shownReport) {
    reply.done = shownReport->passed() ? 1 : 0;
    reply.records = shownReport->records();
    reply.pages = shownReport->pages();
    reply.notes = shownReport->notes();
    reply.strayLines = shownReport->strayLines();
  }
  reply.text = replyText.data();
  reply.size = static_cast<int>(replyText.size());
  return &reply;
}

// The records, the unreadable ones among them, and the lines outside every
// record of a file, in one reading.
struct LogCounts {
  int records = 0;
  int unreadable = 0;
  int strayLines = 0;
};
LogCounts countsOf(const char* bytes, int size) {
  racelog::LogReader log(std::string_view(bytes, static_cast<size_t>(size)));
  LogCounts counts;
  for (auto item = log.next(); item != racelog::LogReader::Item::End; item = log.next()) {
    if (item == racelog::LogReader::Item::Record) {
      ++counts.records;
      if (!log.record().readable) ++counts.unreadable;
    }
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

// The report over the log kept, in pieces (app/web/report_pages.h): begun
// anew by open, then read on by pass; a page of rows, the totals and the
// CSV of some pages as the page asks; close lets the file go.
const Reply* kelvora_report_open() {
  shownReport.reset();
  return answer([] { shownReport = std::make_unique<app::ReportPages>(racelog::kLogFileName); });
}
const Reply* kelvora_report_pass(int items) {
  return answer([items] { openReport().pass(items); });
}
const Reply* kelvora_report_page(int k) {
  return answer([k] { openReport().page(k, replyText); });
}
const Reply* kelvora_report_totals() {
  return answer([] { openReport().totals(replyText); });
}
const Reply* kelvora_report_csv(int from, int to) {
  return answer([from, to] { openReport().csv(from, to, replyText); });
}
void kelvora_report_close() { shownReport.reset(); }
// A file the user loads as the log: its records, the unreadable ones among
// them and its lines outside every record. One without a readable record is
// no Kelvora log.
const int* kelvora_log_counts(const char* bytes, int size) {
  static int counts[3];
  const LogCounts read = countsOf(bytes, size);
  counts[0] = read.records;
  counts[1] = read.unreadable;
  counts[2] = read.strayLines;
  return counts;
}
// The records of the log kept, passed by their title lines only: the
// page's word after each keep, cheap on a log of any length. -1 when the
// log cannot be read.
int kelvora_kept_records() {
  try {
    const racelog::LogSnapshot snapshot(racelog::kLogFileName);
    racelog::LogReader log(snapshot.fd(), snapshot.size());
    log.skipToRecord(std::numeric_limits<int>::max());
    return log.records();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "kelvora: %s\n", failure.what());
    return -1;
  }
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
