// Race files on any bytes: the encoding judged as predict judges it, the
// rows read and put together into races, and every race without a fault
// predicted. Checks: no crash; rows come in line order with UTF-8 fields;
// every record predicted reads back through the log reader as one whole
// readable record with the race's figures and, when the file gives one, its
// result.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "batch/csv_reader.h"
#include "batch/race_prediction.h"
#include "batch/race_rows.h"
#include "batch/text_encoding.h"
#include "fuzz_checks.h"
#include "racelog/cp932.h"
#include "log_contents.h"

namespace {

using kelvora::fuzz::check;
namespace batch = kelvora::batch;
namespace racelog = kelvora::racelog;

void predict(batch::AssembledRace& race) {
  if (!race.errors.empty()) return;
  batch::RaceInput& input = race.input;
  const kelvora::raceflow::BetPlan plan = batch::computePrediction(input.race);
  std::string bytes;
  for (const std::string& line : batch::raceRecord(input, plan, input.date.empty() ? "1996-03-10" : input.date)) {
    check(kelvora::fuzz::validUtf8(line), "a record line is not UTF-8");
    bytes += racelog::toCp932(line) + "\r\n";
  }
  const kelvora::test::LogContents contents = kelvora::test::readLog(bytes);
  check(contents.records.size() == 1 && contents.strayLines.empty(), "the record is not one record");
  const kelvora::test::RecordCopy& record = contents.records.front();
  check(record.readable, "the record is unreadable");
  check(record.begin == 0 && record.end == bytes.size(), "the record is not whole");
  check(record.pairs.size() == plan.pairs.size(), "the record's pairs differ from the plan");
  if (input.result) {
    check(record.outcome.has_value(), "the file's result is not in the record");
    check(static_cast<float>(record.outcome->first) == input.result->first &&
              static_cast<float>(record.outcome->second) == input.result->second &&
              static_cast<float>(record.outcome->payout) == input.result->payout,
          "the record's result differs from the file's");
  } else {
    check(record.resultState == racelog::ResultState::Empty, "a record without result has one");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  batch::Utf8Validator validator;
  validator.feed(bytes);
  const batch::TextEncoding encoding = validator.valid() ? batch::TextEncoding::Utf8 : batch::TextEncoding::Cp932;

  std::istringstream in(bytes);
  batch::CsvReader reader(in, encoding);
  batch::CsvRow row;
  if (!reader.next(row) || !row.error.empty()) return 0;
  std::string error;
  const std::optional<batch::ColumnMap> columns = batch::ColumnMap::fromHeader(row.fields, error);
  if (!columns) return 0;
  batch::RaceAssembler assembler(*columns);
  int line = row.line;
  while (reader.next(row)) {
    check(row.line > line, "rows out of line order");
    line = row.line;
    for (const std::string& field : row.fields) check(kelvora::fuzz::validUtf8(field), "a field is not UTF-8");
    if (std::optional<batch::AssembledRace> race = assembler.addRow(row)) predict(*race);
  }
  if (std::optional<batch::AssembledRace> race = assembler.finish()) predict(*race);
  return 0;
}
