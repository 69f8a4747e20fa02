/*
 * Builds the text of one race's log record by appending line after line to the caller's string;
 * nothing here opens or writes a file. appendRecord makes the title through the same template as
 * appendTitleText, the one with CP932 words and the other with UTF-8 ones, so both titles keep one
 * layout. The filled-in result lines come from resultLines, with the balance worked out by settle
 * from the same pairs that went into the bets line.
 */
#include "racelog/race_record.h"

#include "console/number_text.h"
#include "console/text_width.h"
#include "racebase/entry_rules.h"
#include "racebase/labels.h"
#include "racelog/cp932.h"
#include "racelog/log_labels.h"
#include "racelog/race_result.h"

namespace kelvora::racelog {
namespace {

using console::appendBareNumber;
using console::appendNumberText;
using console::Figure;

// The values index labelBytes().labels, so their order must match the order of that table.
enum Label { kNumbers, kIndices, kBets, kRate, kResult, kPayout, kBalance };

void appendLabel(std::string& out, Label label) {
  out += '"';
  out += labelBytes().labels[label];
  out += '"';
}

void appendLineEnd(std::string& out) { out += "\r\n"; }

// The date, the race number's numberText, the race word and the class's
// name, in the words given: the log's bytes or UTF-8.
template <typename ClassNames>
void appendTitle(std::string& out, const racebase::RaceHeader& header, std::string_view date,
                 std::string_view raceWord, const ClassNames& classNames) {
  out += date;
  // The number's text brings its own leading blank, which parts it from the date.
  appendNumberText(out, header.raceNumber);
  out += raceWord;
  // A class number outside the table adds no name to the title; a negative one turns into a huge
  // size_t and fails the same bound.
  const auto index = static_cast<size_t>(racebase::recordNumber(header.raceClass));
  if (index < classNames.size()) out += classNames[index];
}

// A line of one number a runner after the label, made in one piece.
template <typename NumberOf>
void appendRunnerLine(std::string& out, Label label, int runners, NumberOf numberOf) {
  appendLabel(out, label);
  // Each runner takes a comma and at most kNumberTextRoom bytes, so runners must not exceed
  // kMaxHorses.
  char line[racebase::kMaxHorses * (1 + console::kNumberTextRoom)];
  char* at = line;
  for (int h = 1; h <= runners; ++h) {
    *at++ = ',';
    at = console::putBareNumber(at, numberOf(h));
  }
  out.append(line, at);
  appendLineEnd(out);
}

// Leaves the line end to the caller, because resultLines hands its lines out without one.
void appendResultLine(std::string& out, Label label, std::initializer_list<Yen> values) {
  appendLabel(out, label);
  for (const Yen value : values) {
    out += ',';
    appendBareNumber(out, static_cast<Figure>(value));
  }
}

}  // namespace

void appendTitleText(std::string& out, const racebase::RaceHeader& header, std::string_view date) {
  appendTitle(out, header, date, kRaceWord, racebase::kLogClassNames);
}

std::array<std::string, 3> resultLines(const RaceOutcome& outcome, Yen balance) {
  std::array<std::string, 3> lines;
  appendResultLine(lines[0], kResult, {outcome.first, outcome.second});
  appendResultLine(lines[1], kPayout, {outcome.payout});
  appendResultLine(lines[2], kBalance, {balance});
  return lines;
}

void appendRecord(std::string& out, const racebase::RaceState& race, std::string_view date,
                  const std::optional<RaceOutcome>& outcome) {
  const LabelBytes& labels = labelBytes();
  const std::string dateBytes = toCp932(date);
  out += '"';
  appendTitle(out, race.header, dateBytes, labels.raceWord, labels.logClassNames);
  out += '"';
  appendLineEnd(out);

  if (racebase::isWholeRunnerCount(race.header.runnerCount)) {
    const int runners = racebase::runnerBound(race.header);
    appendRunnerLine(out, kNumbers, runners, [](int h) { return static_cast<Figure>(h); });
    appendRunnerLine(out, kIndices, runners, [&](int h) { return race.horse(h).horseIndex; });
  }

  const racebase::BetPlan& plan = race.bets;
  if (!plan.pairs.empty()) {
    appendLabel(out, kBets);
    for (const racebase::BetPair& pair : plan.pairs) {
      // The pair 6 and 2 becomes ," 6 - 2" because each number's text starts with a blank.
      out += ",\"";
      appendNumberText(out, pair.first);
      out += " -";
      appendNumberText(out, pair.second);
      out += '"';
    }
    appendLineEnd(out);
  }

  appendLabel(out, kRate);
  out += ",\"";
  out += toCp932(console::toHalfWidth(plan.quinellaRate) + "%");
  out += '"';
  appendLineEnd(out);

  // Both branches write three result lines, so an outcome does not change how many lines the
  // record has.
  if (!outcome) {
    for (const Label label : {kResult, kPayout, kBalance}) {
      appendLabel(out, label);
      appendLineEnd(out);
    }
    return;
  }
  for (const std::string& line : resultLines(*outcome, settle(plan.pairs, *outcome).balance())) {
    out += line;
    appendLineEnd(out);
  }
}

}  // namespace kelvora::racelog
