// The log reader on any bytes. Checks: records and stray lines lie inside
// the file in order and do not overlap; records are numbered 1, 2, 3, ...;
// filling in the first readable record's result changes nothing outside its
// three lines, and reading the new bytes finds the same records with that
// result in place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "racelog/log_reader.h"
#include "racelog/log_rewrite.h"
#include "racelog/race_result.h"

namespace {

using kelvora::fuzz::check;
namespace racelog = kelvora::racelog;

void checkLayout(const racelog::LogContents& contents, size_t size) {
  size_t at = 0;
  int number = 0;
  for (const racelog::LogRecord& r : contents.records) {
    check(r.number == ++number, "records are not numbered in order");
    check(r.begin >= at && r.begin <= r.end && r.end <= size, "a record outside the file or overlapping");
    if (r.readable) {
      for (const racelog::LogLine& line : r.resultLines) {
        check(line.begin >= r.begin && line.begin <= line.textEnd && line.textEnd <= line.end && line.end <= r.end,
              "a result line outside its record");
      }
    }
    at = r.end;
  }
  for (const racelog::StrayLine& line : contents.strayLines) {
    check(line.begin <= line.end && line.end <= size, "a stray line outside the file");
    for (const racelog::LogRecord& r : contents.records) {
      check(line.end <= r.begin || line.begin >= r.end, "a stray line inside a record");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const racelog::LogContents contents = racelog::parseLog(bytes);
  checkLayout(contents, size);

  for (const racelog::LogRecord& record : contents.records) {
    if (!record.readable) continue;
    const racelog::RaceOutcome outcome{2, 1, 1230};
    if (!racelog::outcomeProblem(record, outcome).empty()) break;
    const racelog::Settlement settlement = racelog::settle(record.pairs, outcome);
    const std::string after =
        racelog::withResultLines(bytes, record, racelog::resultLineTexts(outcome, settlement.balance()));
    const size_t from = record.resultLines[0].begin;
    const size_t tail = size - record.resultLines[2].textEnd;
    check(after.compare(0, from, bytes.substr(0, from)) == 0, "bytes before the result lines changed");
    check(after.size() >= tail && after.compare(after.size() - tail, tail, bytes.substr(size - tail)) == 0,
          "bytes after the result lines changed");

    const racelog::LogContents again = racelog::parseLog(after);
    checkLayout(again, after.size());
    check(again.records.size() == contents.records.size(), "filling in a result changed the records");
    check(again.strayLines.size() == contents.strayLines.size(), "filling in a result changed the stray lines");
    const racelog::LogRecord* filled = again.record(record.number);
    check(filled != nullptr && filled->readable, "the filled record is not readable");
    check(filled->outcome.has_value() && filled->outcome->first == outcome.first &&
              filled->outcome->second == outcome.second && filled->outcome->payout == outcome.payout,
          "the filled record does not read back its result");
    check(filled->writtenBalance == settlement.balance(), "the filled record does not read back its balance");
    check(filled->title == record.title && filled->pairs.size() == record.pairs.size(),
          "the filled record changed");
    break;
  }
  return 0;
}
