// kelvora predict on a long file, on the real program: its records reach
// the log in blocks, each in one write under the log's lock. A write that
// fails leaves the blocks before it whole and nothing of its own, and the
// message says which races' records are in; a race at the screens writing
// into the same log meanwhile puts its record between two blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "log_contents.h"
#include "log_fixture.h"
#include "process_run.h"
#include "race_script.h"
#include "shim_run.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// The program writes a block once it holds 64 KiB of records or more.
constexpr size_t kBlock = size_t{1} << 16;

// The line of each race's first row in the file.
std::vector<int> raceLines(const std::string& file) {
  std::vector<int> lines;
  std::istringstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (number == 1) continue;
    size_t at = 0;
    for (int comma = 0; comma < 7; ++comma) at = line.find(',', at) + 1;
    if (line.compare(at, 2, "1,") == 0) lines.push_back(number);
  }
  return lines;
}

// The bytes of each record of a log, in order.
std::vector<std::string> recordsOf(const std::string& log) {
  std::vector<std::string> records;
  for (const RecordCopy& r : readLog(log).records) records.push_back(log.substr(r.begin, r.end - r.begin));
  return records;
}

// Where the blocks of these records end: after the record that brings the
// block to 64 KiB, and after the last.
std::set<size_t> blockEnds(const std::vector<std::string>& records) {
  std::set<size_t> ends = {0};
  size_t at = 0, block = 0;
  for (const std::string& record : records) {
    at += record.size();
    block += record.size();
    if (block >= kBlock) {
      ends.insert(at);
      block = 0;
    }
  }
  ends.insert(at);
  return ends;
}

struct Predicted {
  ProcessResult run;
  std::string log;
};

Predicted predictIn(const fs::path& dir, const std::string& file, ProcessOptions options = {}) {
  std::ofstream(dir / "races.csv", std::ios::binary) << file;
  Predicted p;
  p.run = runProcess(dir, {"predict", "races.csv", "--date", "1996-03-10"}, std::move(options));
  p.log = readFile(dir / "KELVORA4.DAT");
  return p;
}

TEST(PredictBlocks, AFailedWriteLeavesWholeBlocksAndSaysWhichRacesAreIn) {
  const std::string file = sampleRaces(500);
  TempDir whole, failing;
  const Predicted all = predictIn(whole.path(), file);
  ASSERT_EQ(all.run.status, 0) << all.run.err;
  const std::vector<std::string> records = recordsOf(all.log);
  ASSERT_EQ(records.size(), 1500u);
  ASSERT_GT(all.log.size(), 3 * kBlock);

  // The disk fills up inside the third block.
  const Predicted cut = predictIn(
      failing.path(), file,
      withShim(ProcessOptions()
                   .with("KELVORA_FAULT", "ENOSPC")
                   .with("KELVORA_FAULT_AFTER", std::to_string(2 * kBlock + kBlock / 2))));
  EXPECT_EQ(cut.run.status, 1);
  std::smatch said;
  ASSERT_TRUE(std::regex_search(cut.run.err, said,
                                std::regex("^kelvora: KELVORA4.DAT: ディスクに書き込むスペースがありません\\(ERR=61\\); "
                                           "the records of the first ([0-9]+) race\\(s\\), up to the one on line "
                                           "([0-9]+) of races.csv, were written, none after them\n$")))
      << cut.run.err;
  const auto written = static_cast<size_t>(std::stoul(said[1]));
  std::string expected;
  for (size_t k = 0; k < written; ++k) expected += records[k];
  EXPECT_EQ(cut.log, expected) << "the log holds whole blocks of whole records";
  EXPECT_TRUE(blockEnds(records).count(expected.size())) << "the log ends where a block ends";
  EXPECT_GE(expected.size(), 2 * kBlock);
  EXPECT_EQ(std::stoi(said[2]), raceLines(file)[written - 1]);
}

TEST(PredictBlocks, ARaceAtTheScreensPutsItsRecordBetweenTwoBlocks) {
  const std::string file = sampleRaces(2000);
  TempDir alone, shared;
  const std::vector<std::string> records = recordsOf(predictIn(alone.path(), file).log);
  ASSERT_EQ(records.size(), 6000u);
  const std::set<size_t> ends = blockEnds(records);

  // Races at the screens into the same log, from before the file's first
  // record to after its last.
  constexpr int kRaces = 60;
  std::string keys = " ";
  for (int k = 0; k < kRaces; ++k) keys += raceKeys(exampleRace()) + "y" + (k + 1 < kRaces ? "y" : "n");
  ProcessResult screens;
  std::thread racing([&] {
    screens = runProcess(shared.path(), {"--headless", "--date", "1996-03-10"}, ProcessOptions().in(keys));
  });
  const Predicted predicted = predictIn(shared.path(), file);
  racing.join();
  ASSERT_EQ(screens.status, 0) << screens.err;
  ASSERT_EQ(predicted.run.status, 0) << predicted.run.err;

  const std::string raceRecord = logBytes(exampleRecord());
  size_t next = 0, fileBytesBefore = 0;
  int raceRecords = 0;
  int between = 0;  // race records that came while the file's were being written
  for (const std::string& record : recordsOf(readFile(shared.path() / "KELVORA4.DAT"))) {
    if (record == raceRecord) {
      ++raceRecords;
      if (next > 0 && next < records.size()) ++between;
      EXPECT_TRUE(ends.count(fileBytesBefore)) << "a race's record inside a block, after " << fileBytesBefore;
      continue;
    }
    ASSERT_LT(next, records.size());
    ASSERT_EQ(record, records[next]) << "record " << next + 1 << " of the file";
    fileBytesBefore += record.size();
    ++next;
  }
  EXPECT_EQ(next, records.size());
  EXPECT_EQ(raceRecords, kRaces);
  std::cout << "[   NOTE   ] " << between << " of the race's records came between blocks of the file's\n";
}

}  // namespace
}  // namespace kelvora::test
