// A record cut short at the end of the log (a writer killed outright in the
// middle of its write) is cut off by the next writer, under the log's lock,
// and said on stderr; a last line that a hand edit left without its line
// end is kept. predict holds INT, TERM, HUP and QUIT while a block of
// records is written and ends with 128 + n after it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "log_contents.h"
#include "log_fixture.h"
#include "process_run.h"
#include "race_script.h"
#include "racelog/log_tail.h"
#include "shim_run.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

const std::string kRecord = logBytes(exampleRecord());
const std::string kWithResult = logBytes(withResult(exampleRecord(), "6,2", "1230", "730"));
const std::string kEarlier = kRecord + kWithResult;

racelog::LogEnd endOf(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const racelog::LogEnd end = racelog::lookAtEnd(fd, static_cast<off_t>(fs::file_size(path)));
  ::close(fd);
  return end;
}

// Every piece of a record that a cut write can leave without a line end is
// an unfinished record, cut back to where it begins; only the whole text of
// its balance line (a lost final line end) is a whole line.
TEST(LogEnd, EveryPieceOfARecordIsUnfinishedAndOnlyItsWholeLastLineIsKept) {
  TempDir dir;
  const fs::path log = dir.path() / "KELVORA4.DAT";
  for (const std::string& record : {kRecord, kWithResult}) {
    for (size_t k = 1; k < record.size(); ++k) {
      if (record[k - 1] == '\n' || record[k - 1] == '\r') continue;
      SCOPED_TRACE(::testing::PrintToString(utf8Of(record.substr(0, k))));
      writeFile(log, kEarlier + record.substr(0, k));
      const racelog::LogEnd end = endOf(log);
      if (k == record.size() - 2) {
        EXPECT_EQ(end.kind, racelog::LogEnd::Kind::LastLineUnended);
      } else {
        ASSERT_EQ(end.kind, racelog::LogEnd::Kind::UnfinishedRecord);
        EXPECT_EQ(end.cutFrom, static_cast<off_t>(kEarlier.size()));
      }
    }
  }
}

// Nothing else is cut: lines a user typed, a record the user changed, a
// piece of a label outside every record.
TEST(LogEnd, AHandEditedLastLineIsKept) {
  using Kind = racelog::LogEnd::Kind;
  const std::string lastLineOf = kRecord.substr(0, kRecord.size() - 2);
  const std::vector<std::string> otherOrder = {exampleRecord()[0], exampleRecord()[2], exampleRecord()[1]};
  const struct {
    const char* name;
    std::string log;
    Kind kind;
  } cases[] = {
      {"a memo", kEarlier + "memo", Kind::LastLineUnended},
      {"a quoted memo", kEarlier + racelog::toCp932("\"メモ\""), Kind::LastLineUnended},
      {"a memo alone", "memo", Kind::LastLineUnended},
      {"a whole record without its last line end", kEarlier + lastLineOf, Kind::LastLineUnended},
      {"a balance the user changed", kEarlier + logBytes(withResult(exampleRecord(), "6,2", "1230")) +
                                         racelog::toCp932("\"収　支\",99"), Kind::LastLineUnended},
      {"a label's piece after a whole record", kEarlier + racelog::toCp932("\"結"), Kind::LastLineUnended},
      {"a record whose lines the user moved", kEarlier + logBytes(otherOrder) + racelog::toCp932("\"買い"),
       Kind::LastLineUnended},
      {"a memo inside an unfinished record", kEarlier + logBytes({exampleRecord()[0]}) + "memo",
       Kind::LastLineUnended},
      {"ended by CR alone", kEarlier + kRecord.substr(0, kRecord.size() - 1), Kind::EndsInCarriageReturn},
      {"ended", kEarlier, Kind::Ended},
      {"a byte order mark and a title's piece", "\xEF\xBB\xBF\"1996-03", Kind::UnfinishedRecord},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.path() / "KELVORA4.DAT", c.log);
    EXPECT_EQ(endOf(dir.path() / "KELVORA4.DAT").kind, c.kind);
  }
}

struct Writer {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string message;  // how the line on stderr begins
  // The log after it, from the whole records that were there before.
  std::string (*expected)(const std::string& before);
};

std::string sampleRecords() {
  TempDir dir;
  fs::copy_file(fs::path(KELVORA_SOURCE_DIR) / "docs/sample-races.csv", dir.path() / "races.csv");
  runProcess(dir.path(), {"predict", "races.csv", "--date", "1996-03-10"});
  return readFile(dir.path() / "KELVORA4.DAT");
}

// Each writer of the log, on a log that ends in a record cut in its
// numbers line: the piece is gone, the records before it stay as they were.
TEST(CutRecord, EveryWriterCutsTheUnfinishedRecordOffAndSaysSo) {
  static const std::string kSample = sampleRecords();
  const Writer writers[] = {
      {"a race", {"--headless", "--date", "1996-03-10"}, " " + raceKeys(exampleRace()) + "yn", "kelvora: ",
       [](const std::string& before) { return before + kRecord; }},
      {"predict", {"predict", KELVORA_SOURCE_DIR "/docs/sample-races.csv", "--date", "1996-03-10"}, "",
       "kelvora: ", [](const std::string& before) { return before + kSample; }},
      {"results --set", {"results", "--set", "1", "6", "2", "1230"}, "", "kelvora: results: ",
       [](const std::string& before) { return kWithResult + before.substr(kRecord.size()); }},
  };
  const std::string piece = kRecord.substr(0, kRecord.find("\r\n", kRecord.find("\r\n") + 2) - 9);
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    writeFile(dir.path() / "KELVORA4.DAT", kEarlier + piece);
    const ProcessResult run = runProcess(dir.path(), w.args, ProcessOptions().in(w.input));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), w.expected(kEarlier));
    EXPECT_NE(run.err.find(w.message + "KELVORA4.DAT ended in an unfinished record (a write cut short); its " +
                           std::to_string(piece.size()) + " byte(s) from line 17 on, without a line end, were cut off\n"),
              std::string::npos)
        << run.err;
  }
}

std::vector<std::string> recordsOf(const std::string& log) {
  std::vector<std::string> records;
  for (const RecordCopy& r : readLog(log).records) records.push_back(log.substr(r.begin, r.end - r.begin));
  return records;
}

// predict killed outright in the middle of a block (the kernel cuts the
// write short): the next predict into the log cuts the piece off, and the
// log is whole records, the first run's and then the second's.
TEST(CutRecord, PredictKilledInABlockLeavesAPieceTheNextRunCutsOff) {
  const std::string file = sampleRaces(200);
  TempDir whole;
  writeFile(whole.path() / "races.csv", file);
  ASSERT_EQ(runProcess(whole.path(), {"predict", "races.csv", "--date", "1996-03-10"}).status, 0);
  const std::string all = readFile(whole.path() / "KELVORA4.DAT");
  const std::vector<std::string> records = recordsOf(all);
  for (const size_t at : {size_t{4096}, size_t{69632}, size_t{65536} + 4096 * 3 + 1}) {
    SCOPED_TRACE(at);
    TempDir dir;
    writeFile(dir.path() / "races.csv", file);
    const ProcessResult killed = runProcess(dir.path(), {"predict", "races.csv", "--date", "1996-03-10"},
                                            withShim(ProcessOptions()
                                                         .with("KELVORA_FAULT", "CUT")
                                                         .with("KELVORA_FAULT_AFTER", std::to_string(at))));
    ASSERT_EQ(killed.signal, SIGKILL);
    const std::string cut = readFile(dir.path() / "KELVORA4.DAT");
    ASSERT_EQ(cut.size(), at);
    ASSERT_NE(cut.back(), '\n');

    const ProcessResult next = runProcess(dir.path(), {"predict", "races.csv", "--date", "1996-03-10"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.err.find("ended in an unfinished record"), std::string::npos) << next.err;
    std::string expected;
    for (const std::string& record : records) {
      if (expected.size() + record.size() > at) break;
      expected += record;
    }
    EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), expected + all);
  }
}

// A stop signal in the middle of a block's write waits for the write: the
// run ends with 128 + n, the log holds whole records and ends where a block
// ends, and stderr says which races' records are in.
TEST(PredictSignals, AStopSignalWaitsForTheBlockAndEndsWith128PlusN) {
  const std::string file = sampleRaces(200);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir, pause;
    writeFile(dir.path() / "races.csv", file);
    RunningProcess predict(dir.path(), {"predict", "races.csv", "--date", "1996-03-10"},
                           withShim(ProcessOptions()
                                        .with("KELVORA_PAUSE_DIR", pause.path().string())
                                        .with("KELVORA_PAUSE_LOG_WRITE", "2")));
    ASSERT_TRUE(waitForPath(pause.path() / "paused"));
    ::kill(predict.pid(), signal);
    writeFile(pause.path() / "go", "");
    const ProcessResult run = predict.finish();
    EXPECT_EQ(run.status, 128 + signal) << run.err;
    const std::string log = readFile(dir.path() / "KELVORA4.DAT");
    const LogContents contents = readLog(log);
    EXPECT_TRUE(contents.unreadable().empty());
    EXPECT_TRUE(contents.strayLines.empty());
    ASSERT_FALSE(contents.records.empty());
    EXPECT_EQ(contents.records.back().end, log.size());
    EXPECT_NE(run.err.find("kelvora: predict: stopped by a signal; the records of the first " +
                           std::to_string(contents.records.size()) + " race(s)"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace kelvora::test
