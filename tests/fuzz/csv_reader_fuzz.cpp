// Race files on any bytes: the rows read and put together into races, and
// every race without a fault predicted. Checks: no crash; rows come in line
// order with UTF-8 fields; the file read in blocks of a few bytes gives the
// same rows as the bytes in memory; every record predicted reads back
// through the log reader as one whole readable record with the race's
// figures and, when the file gives one, its result.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/race_prediction.h"
#include "batch/race_rows.h"
#include "fuzz_checks.h"
#include "log_contents.h"
#include "racelog/race_record.h"

namespace {

using kelvora::fuzz::check;
namespace batch = kelvora::batch;
namespace racelog = kelvora::racelog;

void predict(batch::AssembledRace& race) {
  if (!race.errors.empty()) return;
  batch::RaceInput& input = race.input;
  const kelvora::racebase::BetPlan& plan = batch::computePrediction(input.race);
  std::string bytes;
  racelog::appendRecord(bytes, input.race, input.date.empty() ? "1996-03-10" : input.date, input.result);
  check(racelog::fromCp932(bytes).has_value(), "a record is not CP932");
  const kelvora::test::LogContents contents = kelvora::test::readLog(bytes);
  check(contents.records.size() == 1 && contents.strayLines.empty(), "the record is not one record");
  const kelvora::test::RecordCopy& record = contents.records.front();
  check(record.readable, "the record is unreadable");
  check(record.begin == 0 && record.end == bytes.size(), "the record is not whole");
  check(record.pairs.size() == plan.pairs.size(), "the record's pairs differ from the plan");
  if (input.result) {
    check(record.outcome.has_value(), "the file's result is not in the record");
    check(record.outcome->first == input.result->first && record.outcome->second == input.result->second &&
              record.outcome->payout == input.result->payout,
          "the record's result differs from the file's");
  } else {
    check(record.resultState == racelog::ResultState::Empty, "a record without result has one");
  }
}

struct RowCopy {
  std::int64_t line = 0;
  std::vector<std::string> fields;
  std::string error;
  bool operator==(const RowCopy&) const = default;
};

std::vector<RowCopy> rowsOf(batch::CsvReader& reader) {
  std::vector<RowCopy> rows;
  batch::CsvRow row;
  while (reader.next(row)) rows.push_back({row.line, {row.fields.begin(), row.fields.end()}, row.error});
  return rows;
}

// The same bytes from a file, in blocks of a few bytes.
void checkBlocks(std::string_view bytes, const std::vector<RowCopy>& inMemory) {
  const int fd = ::memfd_create("races", MFD_CLOEXEC);
  check(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
        "cannot make the file");
  batch::CsvReader reader(fd, bytes.size(), 1 + bytes.size() % 11);
  check(rowsOf(reader) == inMemory && !reader.failed(), "the file in blocks gives other rows");
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    batch::CsvReader all(bytes);
    checkBlocks(bytes, rowsOf(all));
  }
  batch::CsvReader reader(bytes);
  batch::CsvRow row;
  if (!reader.next(row) || !row.error.empty()) return 0;
  const batch::Header header = batch::ColumnMap::fromHeader(row.fields);
  if (!header.columns) return 0;
  batch::RaceAssembler assembler(*header.columns);
  int line = row.line;
  while (reader.next(row)) {
    check(row.line > line, "rows out of line order");
    line = row.line;
    for (const std::string_view field : row.fields) check(kelvora::fuzz::validUtf8(field), "a field is not UTF-8");
    if (batch::AssembledRace* race = assembler.addRow(row)) predict(*race);
  }
  if (batch::AssembledRace* race = assembler.finish()) predict(*race);
  return 0;
}
