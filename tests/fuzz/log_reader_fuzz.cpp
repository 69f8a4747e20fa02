// The log reader on any bytes. Checks: records and stray lines lie inside
// the file in order and do not overlap; records are numbered 1, 2, 3, ...;
// the file read in blocks of a few bytes gives the same records as the
// bytes in memory, and each record is found again by its number; filling in
// the first readable record's result changes nothing outside its three
// lines, and reading the new bytes finds the same records with that result
// in place.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "log_contents.h"
#include "racelog/log_reader.h"
#include "racelog/log_rewrite.h"
#include "racelog/race_record.h"
#include "racelog/race_result.h"

namespace {

using kelvora::fuzz::check;
namespace racelog = kelvora::racelog;
namespace test = kelvora::test;

// Walks the records once with a running end offset and number, then holds each stray line against
// every record.
void checkLayout(const test::LogContents& contents, size_t size) {
  size_t at = 0;
  int number = 0;
  for (const test::RecordCopy& r : contents.records) {
    check(r.number == ++number, "records are not numbered in order");
    // Offsets are half-open, and at is the end of the record before. A gap between two records
    // passes, since stray lines may lie there; a begin below at means an overlap.
    check(r.begin >= at && r.begin <= r.end && r.end <= size, "a record outside the file or overlapping");
    // The result lines of an unreadable record are not looked at.
    if (r.readable) {
      for (const racelog::LogLine& line : r.resultLines) {
        check(line.begin >= r.begin && line.begin <= line.textEnd && line.textEnd <= line.end && line.end <= r.end,
              "a result line outside its record");
      }
    }
    at = r.end;
  }
  for (const test::StrayCopy& line : contents.strayLines) {
    check(line.begin <= line.end && line.end <= size, "a stray line outside the file");
    for (const test::RecordCopy& r : contents.records) {
      // Touching is allowed: with a record at 0 to 90, a stray line at 90 to 95 passes and one at
      // 89 to 95 fails.
      check(line.end <= r.begin || line.begin >= r.end, "a stray line inside a record");
    }
  }
}

// Only the fields listed here count, and pairs go by their number alone. A field added to
// RecordCopy stays uncompared until it is named here too.
bool sameRecord(const test::RecordCopy& a, const test::RecordCopy& b) {
  return a.number == b.number && a.begin == b.begin && a.end == b.end && a.lastLine == b.lastLine &&
         a.readable == b.readable && a.problemLine == b.problemLine && a.problem == b.problem && a.title == b.title &&
         a.horseNumbers == b.horseNumbers && a.indices == b.indices && a.pairs.size() == b.pairs.size() &&
         a.rate == b.rate && a.resultState == b.resultState && a.writtenBalance == b.writtenBalance;
}

// The same bytes from a file, in blocks of a few bytes.
void checkBlocks(const std::string_view bytes, const test::LogContents& inMemory) {
  const int fd = ::memfd_create("log", MFD_CLOEXEC);
  check(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
        "cannot make the file");
  // The block size runs from 1 to 13 and hangs on the input's length alone, so a failing input
  // fails the same way when replayed: 30 bytes give 1 + 30 % 13 = 5. Blocks this small make lines
  // and two-byte characters straddle block ends.
  racelog::LogReader reader(fd, bytes.size(), 1 + bytes.size() % 13);
  const test::LogContents fromFile = test::readLog(reader);
  check(fromFile.records.size() == inMemory.records.size() && fromFile.strayLines.size() == inMemory.strayLines.size(),
        "the file in blocks gives other records");
  for (size_t k = 0; k < fromFile.records.size(); ++k) {
    check(sameRecord(fromFile.records[k], inMemory.records[k]), "a record read in blocks differs");
  }
  for (const test::RecordCopy& record : inMemory.records) {
    // Going back to the start each time keeps one search from resting on where the last one
    // stopped. skipToRecord must stop just before the record, because the next() after it has to
    // return that record.
    reader.seek({});
    check(reader.skipToRecord(record.number) && reader.next() == racelog::LogReader::Item::Record &&
              sameRecord(test::copyOf(reader.record()), record),
          "a record is not found again by its number");
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const test::LogContents contents = test::readLog(bytes);
  checkLayout(contents, size);
  checkBlocks(bytes, contents);

  racelog::LogReader reader(bytes);
  for (auto item = reader.next(); item != racelog::LogReader::Item::End; item = reader.next()) {
    if (item != racelog::LogReader::Item::Record) continue;
    // The reader is not advanced again before the last use of record, so recordBytes() below still
    // belongs to the same record.
    const racelog::LogRecord& record = reader.record();
    if (!record.readable) continue;
    const racelog::RaceOutcome outcome{2, 1, 1230};
    // A result that does not suit this record ends the loop; no later record is tried.
    if (!racelog::outcomeProblem(record, outcome).empty()) break;
    const racelog::Settlement settlement = racelog::settle(record.pairs, outcome);
    const racelog::Splice splice =
        racelog::resultSplice(reader.recordBytes(), record, racelog::resultLines(outcome, settlement.balance()));
    // The splice's offsets count from the start of the whole log, not of the record. It stops at
    // the third line's textEnd, so that line's own ending stays as it was in the file.
    check(splice.from == record.resultLines[0].begin && splice.to == record.resultLines[2].textEnd,
          "the splice is not the result lines");
    // Everything before from and from to onwards is carried over byte for byte, which is why
    // nothing outside the three lines can change here.
    const std::string after =
        std::string(bytes.substr(0, splice.from)) + splice.bytes + std::string(bytes.substr(splice.to));

    const test::LogContents again = test::readLog(after);
    checkLayout(again, after.size());
    // The new lines must neither split the record nor turn one of its lines into a stray line.
    check(again.records.size() == contents.records.size(), "filling in a result changed the records");
    check(again.strayLines.size() == contents.strayLines.size(), "filling in a result changed the stray lines");
    // Records are numbered from 1 without gaps, which checkLayout has checked, so record n stands
    // at index n - 1. The equal counts checked above keep the index in range.
    const test::RecordCopy& filled = again.records[static_cast<size_t>(record.number - 1)];
    check(filled.readable, "the filled record is not readable");
    check(filled.outcome.has_value() && filled.outcome->first == outcome.first &&
              filled.outcome->second == outcome.second && filled.outcome->payout == outcome.payout,
          "the filled record does not read back its result");
    // An empty optional equals no value, so a missing balance fails here as well.
    check(filled.writtenBalance == settlement.balance(), "the filled record does not read back its balance");
    check(filled.title == test::utf8Of(record.title) && filled.pairs.size() == record.pairs.size(),
          "the filled record changed");
    break;
  }
  return 0;
}
