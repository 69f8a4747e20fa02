// Files that change while they are read, on the real program: a race file
// that grows while predict reads it is read to the size it had, a log cut
// short while report reads it is said, and a race file that is the log is
// refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "file_bytes.h"
#include "log_contents.h"
#include "log_fixture.h"
#include "process_run.h"
#include "shim_run.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

ProcessOptions pausedAt(const char* what, const char* n, const fs::path& pause) {
  return withShim(ProcessOptions().with("KELVORA_PAUSE_DIR", pause.string()).with(what, n));
}

// Races appended to the file while the first block of records is written
// are not predicted: the file is read to the size it had when it was
// opened.
TEST(PredictFile, ReadsTheFileToTheSizeItHadWhenOpened) {
  // Past the first block the reader reads (1 MiB).
  const std::string file = sampleRaces(3000);
  const std::string sample = readFile(fs::path(KELVORA_SOURCE_DIR) / "docs/sample-races.csv");
  TempDir dir, pause;
  writeFile(dir.path() / "races.csv", file);
  RunningProcess predict(dir.path(), {"predict", "races.csv", "--date", "1996-03-10"},
                         pausedAt("KELVORA_PAUSE_LOG_WRITE", "1", pause.path()));
  ASSERT_TRUE(waitForPath(pause.path() / "paused"));
  std::ofstream(dir.path() / "races.csv", std::ios::binary | std::ios::app) << sample.substr(sample.find('\n') + 1);
  writeFile(pause.path() / "go", "");
  const ProcessResult run = predict.finish();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "kelvora: 9000 races written to " + (dir.path() / "KELVORA4.DAT").string() + "\n");
  EXPECT_EQ(readLog(readFile(dir.path() / "KELVORA4.DAT")).records.size(), 9000u);
}

// The race file named as the log too, by its name or through a link: the
// records would go into the file being read. Refused before anything is
// read or written.
TEST(PredictFile, ARaceFileThatIsTheLogIsRefused) {
  TempDir dir;
  const std::string file = sampleRaces(1);
  writeFile(dir.path() / "races.csv", file);
  fs::create_symlink("races.csv", dir.path() / "link.csv");
  for (const char* log : {"races.csv", "./races.csv", "link.csv"}) {
    SCOPED_TRACE(log);
    const ProcessResult run = runProcess(dir.path(), {"predict", "races.csv", "--log", log});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("kelvora predict: races.csv is the log ") + log +
                           "; name another log with --log (try kelvora predict --help)\n");
    EXPECT_EQ(readFile(dir.path() / "races.csv"), file);
  }
}

// A log that an editor cuts short while report reads it (report reads
// without the lock): the report of what was read, and a line that says so,
// with status 1.
TEST(Report, ALogCutShortWhileReadIsSaidWithStatus1) {
  for (const char* csv : {"", "--csv"}) {
    SCOPED_TRACE(csv);
    TempDir dir, pause;
    std::string log;
    for (int k = 0; k < 3000; ++k) log += logBytes(exampleRecord());
    writeFile(dir.path() / "KELVORA4.DAT", log);
    std::vector<std::string> args = {"report"};
    if (*csv != '\0') args.push_back(csv);
    RunningProcess report(dir.path(), args, pausedAt("KELVORA_PAUSE_LOG_READ", "2", pause.path()));
    ASSERT_TRUE(waitForPath(pause.path() / "paused"));
    fs::resize_file(dir.path() / "KELVORA4.DAT", 300000);
    writeFile(pause.path() / "go", "");
    const ProcessResult run = report.finish();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("kelvora: report: KELVORA4.DAT grew shorter than its " + std::to_string(log.size()) +
                           " bytes while it was read; the report is of what was read\n"),
              std::string::npos)
        << run.err;
  }
}

// A hand-edited last line that another program, taking no lock, cuts
// between the writer's look at the last byte and its read of the tail: the
// tail cannot be read whole, and the next record still goes after a line
// end, never onto the line.
TEST(PredictFile, ALastLineCutWhileTheTailIsReadStillGetsItsLineEnd) {
  TempDir dir, pause;
  writeFile(dir.path() / "races.csv", sampleRaces(1));
  writeFile(dir.path() / "KELVORA4.DAT", "memo line");
  RunningProcess predict(dir.path(), {"predict", "races.csv", "--date", "1996-03-10"},
                         pausedAt("KELVORA_PAUSE_LOG_READ", "2", pause.path()));
  ASSERT_TRUE(waitForPath(pause.path() / "paused"));
  fs::resize_file(dir.path() / "KELVORA4.DAT", 8);
  writeFile(pause.path() / "go", "");
  const ProcessResult run = predict.finish();
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string log = readFile(dir.path() / "KELVORA4.DAT");
  EXPECT_TRUE(log.starts_with("memo lin\r\n\"")) << log.substr(0, 40);
  EXPECT_EQ(readLog(log.substr(10)).records.size(), 3u);
}

}  // namespace
}  // namespace kelvora::test
