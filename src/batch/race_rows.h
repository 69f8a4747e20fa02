// From the rows of a race file to races: one row per runner, a race's rows
// consecutive and in horse-number order, a row with horse 1 starting the next
// race. Every figure passes the tests of the entry screens and is kept as
// typed, so the race state is the one the screens would have built.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_reader.h"
#include "console/figure.h"
#include "racebase/race_state.h"
#include "racelog/log_record.h"

namespace kelvora::batch {

using console::Figure;

enum class Column {
  Date, Race, Class, Runners, Fav1, Fav2, Fav3, Horse,
  Class1, Field1, Pop1, Fin1,
  Class2, Field2, Pop2, Fin2,
  Class3, Field3, Pop3, Fin3,
  First, Second, Payout,
};
constexpr size_t kColumnCount = 23;
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "date",   "race",   "class",  "runners", "fav1",   "fav2",   "fav3",   "horse",
    "class1", "field1", "pop1",   "fin1",    "class2", "field2", "pop2",   "fin2",
    "class3", "field3", "pop3",   "fin3",    "first",  "second", "payout"};

constexpr std::string_view columnName(Column c) { return kColumnNames[static_cast<size_t>(c)]; }

struct RaceInput {
  std::int64_t line = 0;  // the line of the race's horse-1 row
  std::string date;    // YYYY-MM-DD, empty for today
  racebase::RaceState race;  // header, past races and favourites as typed
  // How the race ended, when the file says: it passed the result's rules.
  std::optional<racelog::RaceOutcome> result;
};

struct RowError {
  std::int64_t line = 0;
  std::string column;  // empty when the fault is the row's, not one column's
  std::string rule;
};

// A race once its last row is in; it is predicted only without errors.
struct AssembledRace {
  RaceInput input;
  std::vector<RowError> errors;
};

struct Header;

// Where each column stands in the file's rows.
class ColumnMap {
 public:
  // From the header row; first, second and payout may be left out.
  static Header fromHeader(std::span<const std::string_view> names);

  // -1 for a column the header leaves out.
  int position(Column c) const { return positions_[static_cast<size_t>(c)]; }
  size_t width() const { return width_; }
  // The column's field on the row; empty for a column the header leaves out
  // or the row is short of.
  std::string_view field(const CsvRow& row, Column c) const;
  // The first column, in the order of the columns, that a row of this many
  // fields is short of.
  std::optional<Column> firstMissing(size_t fields) const;

 private:
  // The positions of the columns the names give; "" or why they do not.
  std::string readHeader(std::span<const std::string_view> names);

  std::array<int, kColumnCount> positions_{};
  size_t width_ = 0;
};

// The columns a header row names, or why it names none.
struct Header {
  std::optional<ColumnMap> columns;
  std::string error;
};

inline Header ColumnMap::fromHeader(std::span<const std::string_view> names) {
  Header header;
  ColumnMap map;
  header.error = map.readHeader(names);
  if (header.error.empty()) header.columns = map;
  return header;
}

class RowReader;
struct FigureRule;

// Rows go in one at a time; a race comes out when the row after its last one
// (or the end of the file) shows that it is complete. The race that comes
// out is kept by the assembler until the next row goes in.
class RaceAssembler {
 public:
  explicit RaceAssembler(ColumnMap columns) : columns_(columns) {}

  // The race before this row, when this row starts a new one.
  AssembledRace* addRow(const CsvRow& row);
  // The last race, at the end of the file.
  AssembledRace* finish();

 private:
  // A race column as the race's first row gave it, for the rows after it.
  struct FirstValue {
    std::string text;  // blanks trimmed
    bool valid = false;
    Figure value = 0;
  };

  void startRace(std::int64_t line);
  void readRaceColumns(RowReader& row);
  // A race column's figure taken as RowReader::take takes it, and kept for
  // the rows after this one.
  bool takeRaceFigure(RowReader& row, Column c, const FigureRule& rule, Figure& value,
                      std::optional<Figure> measure = std::nullopt);
  void readResult(RowReader& row, const std::optional<Figure>& runners);
  void compareRaceColumns(RowReader& row);
  void readRunner(RowReader& row, racebase::HorseRecord& horse);
  AssembledRace* closeRace();

  ColumnMap columns_;
  bool open_ = false;
  // The race being put together and the one handed out last: two places
  // that take turns, so that no race is copied.
  AssembledRace& current() { return races_[current_]; }
  std::array<AssembledRace, 2> races_;
  size_t current_ = 0;
  racebase::HorseRecord beyondField_;  // the figures of rows past horse 18, checked and dropped
  std::array<FirstValue, kColumnCount> firstValues_{};
  int rows_ = 0;
  Figure lastHorse_ = 0;
};

}  // namespace kelvora::batch
