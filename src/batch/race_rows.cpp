#include "batch/race_rows.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "console/date.h"
#include "console/number_parse.h"
#include "console/number_text.h"
#include "console/shown_text.h"
#include "racebase/entry_rules.h"
#include "racelog/log_record.h"

namespace kelvora::batch {

// The rule a column's figure passes, the one its entry screen tests, and
// its words in a message: "<words>, not "<field>"". A rule measured by
// another figure of the race (its runner count, the past race's field size)
// has its words end in that figure, and is not tested while that figure is
// at fault itself.
struct FigureRule {
  bool (*accepts)(Figure value, Figure measure);
  std::string_view words;
  bool measured = false;
};

namespace {

using console::ParsedLine;
using racebase::HorseRecord;
using racebase::PastRace;

// The race's columns: given on its horse-1 row; a later row leaves them
// empty or repeats them.
constexpr Column kRaceColumns[] = {Column::Date, Column::Race, Column::Class, Column::Runners, Column::Fav1,
                                   Column::Fav2, Column::Fav3, Column::First, Column::Second,  Column::Payout};
constexpr Column kFavouriteColumns[] = {Column::Fav1, Column::Fav2, Column::Fav3};
// The result: all three columns, or none of them.
constexpr Column kResultColumns[] = {Column::First, Column::Second, Column::Payout};

bool isResult(Column c) { return c == Column::First || c == Column::Second || c == Column::Payout; }

// A runner's past race k, 1 to 3, in the columns classk, fieldk, popk, fink.
struct PastRaceColumns {
  Column pastClass, fieldSize, popularity, finish;
};
constexpr PastRaceColumns kPastRaceColumns[racebase::kPastRaces] = {
    {Column::Class1, Column::Field1, Column::Pop1, Column::Fin1},
    {Column::Class2, Column::Field2, Column::Pop2, Column::Fin2},
    {Column::Class3, Column::Field3, Column::Pop3, Column::Fin3},
};

constexpr FigureRule kRaceNumberRule{[](Figure v, Figure) { return racebase::acceptsRaceNumber(v); },
                                     "a race number is not above 30"};
constexpr FigureRule kRaceClassRule{[](Figure v, Figure) { return racebase::acceptsRaceClass(v); },
                                    "a race class is 1 to 5"};
constexpr FigureRule kRunnerCountRule{[](Figure v, Figure) { return racebase::acceptsRunnerCount(v); },
                                      "a runner count is 7 to 18"};
constexpr FigureRule kFavouriteRule{racebase::acceptsHorse, "a favourite is a horse number from 1 to ", true};
constexpr FigureRule kFinisherRule{racebase::acceptsFinisher, "a finishing horse is a horse number from 1 to ", true};
static_assert(racebase::kMaxPayout == 9'999'999, "the payout's rule names its limit");
constexpr FigureRule kPayoutRule{[](Figure v, Figure) { return racebase::acceptsPayout(v); },
                                 "a payout is a whole number of yen from 0 to 9999999"};
constexpr FigureRule kPastClassRule{[](Figure v, Figure) { return racebase::acceptsPastClass(v); },
                                    "a past class is 1 to 6"};
constexpr FigureRule kFieldSizeRule{[](Figure v, Figure) { return racebase::acceptsFieldSize(v); },
                                    "a field size is 6 to 18"};
constexpr FigureRule kPopularityRule{racebase::acceptsPlacing, "a popularity is 1 to the field size ", true};
constexpr FigureRule kFinishRule{racebase::acceptsPlacing, "a finish is 1 to the field size ", true};
// A past race of class 6 is no usable race: its figures are not asked.
constexpr FigureRule kNoFiguresRule{[](Figure v, Figure) { return v == 0; },
                                    "a class-6 race has no figures (empty or 0)"};

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A field's text in a message: escaped and cut, so that a field cannot act
// on the terminal or fill it.
std::string quoted(std::string_view text) { return "\"" + console::shownText(trimmed(text)) + "\""; }

std::string lowerAscii(std::string_view text) {
  std::string out(trimmed(text));
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A field read as the number reader reads a typed line. The screens' line
// editor takes no tab, so a tab in a field is left out as it would be there.
// The number reader refuses every line with a tab in it, so the tabs are
// looked for only in a field it refused.
ParsedLine withoutTabs(std::string_view text) {
  std::string typed(text);
  std::erase(typed, '\t');
  return console::parseNumberLine(typed);
}

ParsedLine parseField(std::string_view text) {
  const ParsedLine parsed = console::parseNumberLine(text);
  if (parsed.kind != ParsedLine::Kind::Refused) return parsed;
  return std::find(text.begin(), text.end(), '\t') == text.end() ? parsed : withoutTabs(text);
}

// A field that is not a short whole number, read by the number reader.
bool readTypedFigure(std::string_view text, Figure& value) {
  const ParsedLine parsed = parseField(text);
  if (parsed.kind != ParsedLine::Kind::Number && parsed.kind != ParsedLine::Kind::Empty) return false;
  value = parsed.value;
  return true;
}

// One figure by the number reader's rules: blanks around it, full-width forms
// and an empty field (0) as on the screens; false when the field is not one
// (figureFault says why). Most fields are empty or short whole numbers.
inline bool readFigure(std::string_view text, Figure& value) {
  if (text.empty()) {
    value = 0;
    return true;
  }
  return console::readShortWhole(text, value) || readTypedFigure(text, value);
}

// Why a field that readFigure refused is no figure.
std::string figureFault(std::string_view text) {
  return quoted(text) +
         (parseField(text).kind == ParsedLine::Kind::Overflow ? " is too large a number" : " is not one number");
}

}  // namespace

// The row in hand: its fields by column, and the faults found in them, which
// go to the race the row belongs to.
class RowReader {
 public:
  RowReader(const CsvRow& row, const ColumnMap& columns, std::vector<RowError>& faults)
      : row_(row), columns_(columns), faults_(faults) {}

  std::int64_t line() const { return row_.line; }
  std::string_view field(Column c) const { return columns_.field(row_, c); }

  void fail(Column c, std::string fault) { faults_.push_back({row_.line, std::string(columnName(c)), std::move(fault)}); }
  // A fault of the row, not of one column.
  void failRow(std::string fault) { faults_.push_back({row_.line, "", std::move(fault)}); }

  // The column's figure into value; true when it is one and passes the rule,
  // measured by measure where the rule is, and false with the fault noted.
  // A measured rule without its measure is not tested.
  bool take(Column c, const FigureRule& rule, Figure& value, std::optional<Figure> measure = std::nullopt) {
    const std::string_view text = field(c);
    if (!readFigure(text, value)) {
      value = 0;
      fail(c, figureFault(text));
      return false;
    }
    if (rule.measured && !measure) return true;
    if (rule.accepts(value, measure.value_or(0))) return true;
    fail(c, std::string(rule.words) + (rule.measured ? console::bareNumberText(*measure) : "") + ", not " + quoted(text));
    return false;
  }

 private:
  const CsvRow& row_;
  const ColumnMap& columns_;
  std::vector<RowError>& faults_;
};

std::string ColumnMap::readHeader(std::span<const std::string_view> names) {
  positions_.fill(-1);
  width_ = names.size();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = lowerAscii(names[i]);
    size_t c = 0;
    while (c < kColumnCount && kColumnNames[c] != name) ++c;
    if (c == kColumnCount) return "header: unknown column " + quoted(names[i]);
    if (positions_[c] >= 0) return "header: column " + name + " named twice";
    positions_[c] = static_cast<int>(i);
  }
  for (size_t c = 0; c < kColumnCount; ++c) {
    if (positions_[c] < 0 && !isResult(static_cast<Column>(c))) {
      return "header: column " + std::string(kColumnNames[c]) + " is missing";
    }
  }
  return "";
}

std::string_view ColumnMap::field(const CsvRow& row, Column c) const {
  const int at = position(c);
  if (at < 0 || static_cast<size_t>(at) >= row.fields.size()) return {};
  return row.fields[static_cast<size_t>(at)];
}

std::optional<Column> ColumnMap::firstMissing(size_t fields) const {
  // The header's columns lie at 0 to its width: a row as wide has them all.
  if (fields >= width_) return std::nullopt;
  for (size_t c = 0; c < kColumnCount; ++c) {
    if (positions_[c] >= 0 && static_cast<size_t>(positions_[c]) >= fields) return static_cast<Column>(c);
  }
  return std::nullopt;
}

void RaceAssembler::startRace(std::int64_t line) {
  // Made afresh in its place, every figure zero as a race reset leaves it.
  std::destroy_at(&current());
  std::construct_at(&current());
  current().input.line = line;
  firstValues_ = {};
  open_ = true;
  rows_ = 0;
  lastHorse_ = 0;
}

AssembledRace* RaceAssembler::addRow(const CsvRow& row) {
  const std::optional<Column> missing = columns_.firstMissing(row.fields.size());
  // The horse number decides where the row goes: horse 1 starts a race.
  Figure horse = 0;
  const bool horseRead =
      row.error.empty() && missing != Column::Horse && readFigure(columns_.field(row, Column::Horse), horse);
  const bool startsRace = horseRead && horse == 1;
  AssembledRace* done = nullptr;
  if (startsRace || !open_) {
    if (open_) done = closeRace();
    startRace(row.line);
  }
  ++rows_;

  RowReader reader(row, columns_, current().errors);
  // A race's first row stands for horse 1 whatever it says, and a row whose
  // number cannot be read for the next one, so the rows after them are
  // measured from there.
  const Figure previous = lastHorse_;
  lastHorse_ = horseRead && rows_ > 1 ? horse : previous + 1;
  if (!row.error.empty()) {
    reader.failRow(row.error);
    return done;
  }
  if (missing != Column::Horse && !horseRead) {
    reader.fail(Column::Horse, figureFault(reader.field(Column::Horse)));
  } else if (horseRead && horse != previous + 1) {
    const std::string text = quoted(reader.field(Column::Horse));
    reader.fail(Column::Horse, rows_ == 1 ? "a race starts with horse 1, not " + text
                                          : "horse " + console::bareNumberText(previous + 1) + " comes after horse " +
                                                console::bareNumberText(previous) + ", not " + text);
  }
  if (row.fields.size() > columns_.width()) {
    reader.failRow(std::to_string(row.fields.size()) + " fields, but the header names " +
                   std::to_string(columns_.width()));
  }
  if (missing) {
    reader.fail(*missing, "missing: the row has " + std::to_string(row.fields.size()) + " of the header's " +
                              std::to_string(columns_.width()) + " fields");
    return done;
  }

  if (rows_ == 1) {
    if (startsRace) readRaceColumns(reader);
  } else {
    compareRaceColumns(reader);
  }
  readRunner(reader, rows_ <= racebase::kMaxHorses ? current().input.race.horse(rows_) : beyondField_);
  return done;
}

AssembledRace* RaceAssembler::finish() {
  if (!open_) return nullptr;
  return closeRace();
}

bool RaceAssembler::takeRaceFigure(RowReader& row, Column c, const FigureRule& rule, Figure& value,
                                   std::optional<Figure> measure) {
  const bool valid = row.take(c, rule, value, measure);
  firstValues_[static_cast<size_t>(c)] = {std::string(trimmed(row.field(c))), valid, valid ? value : 0};
  return valid;
}

// Each figure as on its entry screen, kept as typed.
void RaceAssembler::readRaceColumns(RowReader& row) {
  RaceInput& input = current().input;
  racebase::RaceState& race = input.race;

  const std::string_view date = trimmed(row.field(Column::Date));
  const bool dateValid = date.empty() || console::parseDate(date).has_value();
  if (dateValid) {
    input.date = std::string(date);
  } else {
    row.fail(Column::Date, "a date is YYYY-MM-DD, not " + quoted(date));
  }
  firstValues_[static_cast<size_t>(Column::Date)] = {std::string(date), dateValid, 0};

  takeRaceFigure(row, Column::Race, kRaceNumberRule, race.header.raceNumber);
  takeRaceFigure(row, Column::Class, kRaceClassRule, race.header.raceClass);
  std::optional<Figure> runners;
  if (takeRaceFigure(row, Column::Runners, kRunnerCountRule, race.header.runnerCount)) {
    runners = race.header.runnerCount;
  }

  bool favouritesValid = runners.has_value();
  for (int k = 1; k <= 3; ++k) {
    const bool valid = takeRaceFigure(row, kFavouriteColumns[k - 1], kFavouriteRule,
                                      race.favourites[static_cast<size_t>(k)], runners);
    favouritesValid = favouritesValid && valid;
  }
  if (favouritesValid && !racebase::favouritesDiffer(race.favourites)) {
    const auto& f = race.favourites;
    const Column later = f[1] == f[2] ? Column::Fav2 : Column::Fav3;
    const Column earlier = f[1] == f[2] || f[1] == f[3] ? Column::Fav1 : Column::Fav2;
    row.fail(later, "the favourites are three different horses, but " + std::string(columnName(earlier)) +
                        " is " + quoted(row.field(later)) + " too");
  }
  readResult(row, runners);
}

void RaceAssembler::readResult(RowReader& row, const std::optional<Figure>& runners) {
  const bool given = std::any_of(std::begin(kResultColumns), std::end(kResultColumns),
                                 [&](Column c) { return !trimmed(row.field(c)).empty(); });
  if (!given) {
    for (Column c : kResultColumns) firstValues_[static_cast<size_t>(c)] = {"", true, 0};
    return;
  }
  Figure first = 0;
  Figure second = 0;
  Figure payout = 0;
  bool valid = true;
  for (Column c : kResultColumns) {
    if (trimmed(row.field(c)).empty()) {
      row.fail(c, "missing: a result gives first, second and payout");
      valid = false;
    }
  }
  // Each column given is checked, a missing one or not.
  auto take = [&](Column c, const FigureRule& rule, Figure& value, std::optional<Figure> measure) {
    if (trimmed(row.field(c)).empty()) return;
    valid = takeRaceFigure(row, c, rule, value, measure) && valid;
  };
  take(Column::First, kFinisherRule, first, runners);
  take(Column::Second, kFinisherRule, second, runners);
  take(Column::Payout, kPayoutRule, payout, std::nullopt);
  if (valid && !racebase::finishersDiffer(first, second)) {
    row.fail(Column::Second,
             "the first and second are different horses, not both " + quoted(row.field(Column::Second)));
    valid = false;
  }
  if (valid) {
    current().input.result =
        racelog::RaceOutcome{static_cast<int>(first), static_cast<int>(second), static_cast<racelog::Yen>(payout)};
  }
}

// A later row leaves the race's columns empty or gives them as the race's
// first row does.
void RaceAssembler::compareRaceColumns(RowReader& row) {
  for (const Column c : kRaceColumns) {
    const std::string_view field = row.field(c);
    if (field.empty()) continue;  // as most later rows leave them
    const std::string_view text = trimmed(field);
    const FirstValue& first = firstValues_[static_cast<size_t>(c)];
    if (text.empty() || !first.valid) continue;
    bool same = false;
    if (c == Column::Date) {
      same = text == first.text;
    } else if (!(isResult(c) && first.text.empty())) {
      const ParsedLine parsed = parseField(text);
      same = parsed.kind == ParsedLine::Kind::Number && parsed.value == first.value;
    }
    if (!same) {
      row.fail(c, "a race's value is the one on its first row (line " + std::to_string(current().input.line) +
                      ": " + quoted(first.text) + "), not " + quoted(text));
    }
  }
}

void RaceAssembler::readRunner(RowReader& row, HorseRecord& horse) {
  for (int k = 1; k <= racebase::kPastRaces; ++k) {
    const PastRaceColumns& c = kPastRaceColumns[k - 1];
    PastRace& past = horse.pastRace(k);
    if (row.take(c.pastClass, kPastClassRule, past.pastClass) && past.pastClass == 6) {
      Figure none = 0;
      for (const Column figure : {c.fieldSize, c.popularity, c.finish}) row.take(figure, kNoFiguresRule, none);
      past.fieldSize = past.popularity = past.finish = 0;
      continue;
    }
    std::optional<Figure> field;
    if (row.take(c.fieldSize, kFieldSizeRule, past.fieldSize)) field = past.fieldSize;
    row.take(c.popularity, kPopularityRule, past.popularity, field);
    row.take(c.finish, kFinishRule, past.finish, field);
  }
}

AssembledRace* RaceAssembler::closeRace() {
  open_ = false;
  const FirstValue& runners = firstValues_[static_cast<size_t>(Column::Runners)];
  if (runners.valid && static_cast<Figure>(rows_) != std::floor(runners.value)) {
    current().errors.push_back({current().input.line, std::string(columnName(Column::Runners)),
                                quoted(runners.text) + " runners, but the race has " + std::to_string(rows_) +
                                    (rows_ == 1 ? " row" : " rows")});
  }
  AssembledRace* done = &current();
  current_ ^= 1;
  return done;
}

}  // namespace kelvora::batch
