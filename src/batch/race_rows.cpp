#include "batch/race_rows.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "console/console.h"
#include "console/number_parse.h"
#include "console/number_text.h"
#include "console/shown_text.h"
#include "racebase/entry_rules.h"
#include "racelog/log_reader.h"
#include "racelog/race_result.h"

namespace kelvora::batch {
namespace {

using console::ParsedLine;

constexpr std::array<Column, 10> kRaceColumns = {
    Column::Date, Column::Race,  Column::Class,  Column::Runners, Column::Fav1,
    Column::Fav2, Column::Fav3,  Column::First,  Column::Second,  Column::Payout};
constexpr std::array<Column, 3> kResultColumns = {Column::First, Column::Second, Column::Payout};

bool isOptional(Column c) { return c == Column::First || c == Column::Second || c == Column::Payout; }
bool isResult(Column c) { return isOptional(c); }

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

std::string figureText(Figure value) { return console::bareNumberText(value); }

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

// A field that is not empty or a short whole number: read by the number
// reader itself, and why it was refused when it was.
[[gnu::noinline]] bool readOtherFigure(std::string_view text, Figure& value, std::string& rule) {
  const ParsedLine parsed = parseField(text);
  if (parsed.kind == ParsedLine::Kind::Number || parsed.kind == ParsedLine::Kind::Empty) {
    value = parsed.value;
    return true;
  }
  rule = quoted(text) + (parsed.kind == ParsedLine::Kind::Overflow ? " is too large a number" : " is not one number");
  return false;
}

// One figure by the number reader's rules: blanks around it, full-width forms
// and an empty field (0) as on the screens; false, with the reason in rule,
// when the field is not one. Most fields are empty or one or two digits,
// which the reader's first rule reads as their whole value: so they are read
// here. (The value is handed back through a reference: a returned optional
// float makes every caller wait for its two halves to be stored.)
inline bool readFigure(std::string_view text, Figure& value, std::string& rule) {
  if (text.size() <= 7) {
    int whole = 0;
    size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') whole = whole * 10 + (text[i++] - '0');
    if (i == text.size()) {
      value = static_cast<Figure>(whole);
      return true;
    }
  }
  return readOtherFigure(text, value, rule);
}

std::optional<Figure> readFigure(std::string_view text, std::string& rule) {
  Figure value = 0;
  if (!readFigure(text, value, rule)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ColumnMap> ColumnMap::fromHeader(std::span<const std::string_view> names, std::string& error) {
  ColumnMap map;
  map.positions_.fill(-1);
  map.width_ = names.size();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = lowerAscii(names[i]);
    size_t c = 0;
    while (c < kColumnCount && kColumnNames[c] != name) ++c;
    if (c == kColumnCount) {
      error = "header: unknown column " + quoted(names[i]);
      return std::nullopt;
    }
    if (map.positions_[c] >= 0) {
      error = "header: column " + name + " named twice";
      return std::nullopt;
    }
    map.positions_[c] = static_cast<int>(i);
  }
  for (size_t c = 0; c < kColumnCount; ++c) {
    if (map.positions_[c] < 0 && !isOptional(static_cast<Column>(c))) {
      error = "header: column " + std::string(kColumnNames[c]) + " is missing";
      return std::nullopt;
    }
  }
  return map;
}

std::string_view RaceAssembler::field(const CsvRow& row, Column c) const {
  const int at = columns_.position(c);
  if (at < 0 || static_cast<size_t>(at) >= row.fields.size()) return {};
  return row.fields[static_cast<size_t>(at)];
}

void RaceAssembler::fail(int line, Column column, std::string rule) {
  current().errors.push_back({line, std::string(columnName(column)), std::move(rule)});
}

void RaceAssembler::startRace(const CsvRow& row) {
  // Made afresh in its place, every figure zero as a race reset leaves it.
  std::destroy_at(&current());
  std::construct_at(&current());
  current().input.line = row.line;
  raceColumns_ = {};
  open_ = true;
  rows_ = 0;
  lastHorse_ = 0;
}

AssembledRace* RaceAssembler::addRow(const CsvRow& row) {
  AssembledRace* done = nullptr;

  // The first column the row is short of. The header's columns lie at 0 to
  // its width: a row as wide has them all.
  std::optional<Column> missing;
  for (size_t c = 0; c < kColumnCount && !missing && row.fields.size() < columns_.width(); ++c) {
    const int at = columns_.position(static_cast<Column>(c));
    if (at >= 0 && static_cast<size_t>(at) >= row.fields.size()) missing = static_cast<Column>(c);
  }
  std::optional<Figure> horse;
  std::string horseRule;
  Figure horseValue = 0;
  if (row.error.empty() && missing != Column::Horse && readFigure(field(row, Column::Horse), horseValue, horseRule)) {
    horse = horseValue;
  }
  const bool startsRace = horse && horseValue == 1;

  if (startsRace || !open_) {
    if (open_) done = closeRace();
    startRace(row);
  }
  ++rows_;
  if (!row.error.empty()) {
    // Still one runner's row: the rows after it keep their numbers.
    current().errors.push_back({row.line, "", row.error});
    lastHorse_ += 1;
    return done;
  }
  const int line = row.line;

  if (missing == Column::Horse) {
    lastHorse_ += 1;
  } else if (!horse) {
    fail(line, Column::Horse, horseRule);
    lastHorse_ += 1;
  } else {
    if (*horse != lastHorse_ + 1) {
      const std::string text = quoted(field(row, Column::Horse));
      fail(line, Column::Horse,
           rows_ == 1 ? "a race starts with horse 1, not " + text
                      : "horse " + figureText(lastHorse_ + 1) + " comes after horse " +
                            figureText(lastHorse_) + ", not " + text);
    }
    // A race's first row stands for horse 1 whatever it says, so the rows
    // after it are measured from there.
    lastHorse_ = rows_ == 1 ? 1 : *horse;
  }

  if (row.fields.size() > columns_.width()) {
    current().errors.push_back({line, "",
                               std::to_string(row.fields.size()) + " fields, but the header names " +
                                   std::to_string(columns_.width())});
  }
  if (missing) {
    fail(line, *missing,
         "missing: the row has " + std::to_string(row.fields.size()) + " of the header's " +
             std::to_string(columns_.width()) + " fields");
    return done;
  }

  if (rows_ == 1) {
    if (startsRace) readRaceColumns(row);
  } else {
    compareRaceColumns(row);
  }
  readRunner(row, rows_);
  return done;
}

AssembledRace* RaceAssembler::finish() {
  if (!open_) return nullptr;
  return closeRace();
}

void RaceAssembler::readRaceColumns(const CsvRow& row) {
  const int line = row.line;
  racebase::RaceState& race = current().input.race;
  std::string rule;
  auto remember = [&](Column c, bool valid, Figure value) {
    raceColumns_[static_cast<size_t>(c)] = {std::string(trimmed(field(row, c))), valid, value};
  };

  const std::string_view date = trimmed(field(row, Column::Date));
  const bool dateValid = date.empty() || console::parseDate(date).has_value();
  if (dateValid) {
    current().input.date = std::string(date);
  } else {
    fail(line, Column::Date, "a date is YYYY-MM-DD, not " + quoted(date));
  }
  remember(Column::Date, dateValid, 0);

  // Each check as on its entry screen; every value kept as typed.
  auto check = [&](Column c, auto accepts, const std::string& what) -> std::optional<Figure> {
    const std::string_view text = field(row, c);
    const std::optional<Figure> value = readFigure(text, rule);
    if (!value) {
      fail(line, c, rule);
    } else if (!accepts(*value)) {
      fail(line, c, what + ", not " + quoted(text));
    } else {
      remember(c, true, *value);
      return value;
    }
    remember(c, false, 0);
    return std::nullopt;
  };

  if (auto v = check(Column::Race, racebase::acceptsRaceNumber, "a race number is not above 30")) {
    race.header.raceNumber = *v;
  }
  // The class is one key on the screen: only the digits 1 to 5 pass.
  if (auto v = check(Column::Class, racebase::acceptsRaceClass,
                     "a race class is 1 to 5")) {
    race.header.raceClass = *v;
  }
  const std::optional<Figure> runners =
      check(Column::Runners, racebase::acceptsRunnerCount, "a runner count is 7 to 18");
  if (runners) race.header.runnerCount = *runners;

  const std::string horseRange = runners ? "a horse number from 1 to " + figureText(*runners) : "";
  const Column favouriteColumns[] = {Column::Fav1, Column::Fav2, Column::Fav3};
  bool favouritesValid = true;
  for (int k = 1; k <= 3; ++k) {
    const Column c = favouriteColumns[k - 1];
    auto accepts = [&](Figure horse) { return !runners || racebase::acceptsHorse(horse, *runners); };
    const std::optional<Figure> v = check(c, accepts, "a favourite is " + horseRange);
    favouritesValid = favouritesValid && v && runners;
    if (v) race.favourites[static_cast<size_t>(k)] = *v;
  }
  if (favouritesValid && !racebase::favouritesDiffer(race.favourites)) {
    const auto& f = race.favourites;
    const Column later = f[1] == f[2] ? Column::Fav2 : Column::Fav3;
    const Column earlier = f[1] == f[2] || f[1] == f[3] ? Column::Fav1 : Column::Fav2;
    fail(line, later,
         "the favourites are three different horses, but " + std::string(columnName(earlier)) +
             " is " + quoted(field(row, later)) + " too");
  }

  // The result: all three columns, or none of them.
  bool anyResult = false;
  for (Column c : kResultColumns) anyResult = anyResult || !trimmed(field(row, c)).empty();
  if (!anyResult) {
    for (Column c : kResultColumns) remember(c, true, 0);
    return;
  }
  RaceResult result;
  bool resultValid = true;
  for (Column c : kResultColumns) {
    const std::string_view text = trimmed(field(row, c));
    if (text.empty()) {
      fail(line, c, "missing: a result gives first, second and payout");
      remember(c, false, 0);
      resultValid = false;
      continue;
    }
    std::optional<Figure> v;
    if (c == Column::Payout) {
      v = check(c, racelog::acceptsPayout,
                "a payout is a whole number of yen from 0 to " + std::to_string(racelog::kMaxPayout));
    } else {
      auto accepts = [&](Figure h) { return !runners || racelog::acceptsFinisher(h, static_cast<int>(*runners)); };
      v = check(c, accepts, "a finishing horse is " + horseRange);
    }
    resultValid = resultValid && v;
    if (!v) continue;
    if (c == Column::First) result.first = *v;
    if (c == Column::Second) result.second = *v;
    if (c == Column::Payout) result.payout = *v;
  }
  if (resultValid && result.first == result.second) {
    fail(line, Column::Second, "the first and second are different horses, not both " +
                                   quoted(field(row, Column::Second)));
    resultValid = false;
  }
  if (resultValid) current().input.result = result;
}

// Later rows may leave the race's columns empty or repeat them.
void RaceAssembler::compareRaceColumns(const CsvRow& row) {
  for (const Column c : kRaceColumns) {
    const std::string_view raw = field(row, c);
    if (raw.empty()) continue;
    const std::string_view text = trimmed(raw);
    const RaceColumn& first = raceColumns_[static_cast<size_t>(c)];
    if (text.empty() || !first.valid) continue;
    bool same = false;
    if (c == Column::Date) {
      same = text == first.text;
    } else if (!(isResult(c) && first.text.empty())) {
      const ParsedLine parsed = parseField(text);
      same = parsed.kind == ParsedLine::Kind::Number && parsed.value == first.value;
    }
    if (!same) {
      fail(row.line, c,
           "a race's value is the one on its first row (line " + std::to_string(current().input.line) +
               ": " + quoted(first.text) + "), not " + quoted(text));
    }
  }
}

void RaceAssembler::readRunner(const CsvRow& row, int slot) {
  const int line = row.line;
  racebase::HorseRecord& horse = slot <= racebase::kMaxHorses ? current().input.race.horse(slot) : beyondField_;
  std::string rule;
  for (int k = 1; k <= racebase::kPastRaces; ++k) {
    const size_t base = static_cast<size_t>(Column::Class1) + static_cast<size_t>(4 * (k - 1));
    const Column classColumn = static_cast<Column>(base);
    const Column figureColumns[3] = {static_cast<Column>(base + 1), static_cast<Column>(base + 2),
                                     static_cast<Column>(base + 3)};
    racebase::PastRace& past = horse.pastRace(k);

    Figure pastClass = 0;
    const bool classRead = readFigure(field(row, classColumn), pastClass, rule);
    if (!classRead) {
      fail(line, classColumn, rule);
    } else if (!racebase::acceptsPastClass(pastClass)) {
      // One key on the screen: only the digits 1 to 6 pass.
      fail(line, classColumn, "a past class is 1 to 6, not " + quoted(field(row, classColumn)));
    } else {
      past.pastClass = pastClass;
    }

    Figure figures[3] = {0, 0, 0};
    bool read[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
      read[i] = readFigure(field(row, figureColumns[i]), figures[i], rule);
      if (!read[i]) fail(line, figureColumns[i], rule);
    }

    if (classRead && pastClass == 6) {
      // No usable race: the figures are not asked, and stay 0.
      for (int i = 0; i < 3; ++i) {
        if (read[i] && figures[i] != 0) {
          fail(line, figureColumns[i],
               "a class-6 race has no figures (empty or 0), not " + quoted(field(row, figureColumns[i])));
        }
      }
      past.fieldSize = past.popularity = past.finish = 0;
      continue;
    }
    const Figure fieldSize = figures[0];
    const bool fieldValid = read[0] && racebase::acceptsFieldSize(fieldSize);
    if (read[0] && !fieldValid) {
      fail(line, figureColumns[0], "a field size is 6 to 18, not " + quoted(field(row, figureColumns[0])));
    }
    const char* names[3] = {"", "a popularity", "a finish"};
    for (int i = 1; i < 3; ++i) {
      if (read[i] && fieldValid && !racebase::acceptsPlacing(figures[i], fieldSize)) {
        fail(line, figureColumns[i],
             std::string(names[i]) + " is 1 to the field size " + figureText(fieldSize) + ", not " +
                 quoted(field(row, figureColumns[i])));
      }
    }
    past.fieldSize = figures[0];
    past.popularity = figures[1];
    past.finish = figures[2];
  }
}

AssembledRace* RaceAssembler::closeRace() {
  open_ = false;
  const RaceColumn& runners = raceColumns_[static_cast<size_t>(Column::Runners)];
  if (runners.valid && static_cast<Figure>(rows_) != std::floor(runners.value)) {
    fail(current().input.line, Column::Runners,
         quoted(runners.text) + " runners, but the race has " + std::to_string(rows_) +
             (rows_ == 1 ? " row" : " rows"));
  }
  AssembledRace* done = &current();
  current_ ^= 1;
  return done;
}

}  // namespace kelvora::batch
