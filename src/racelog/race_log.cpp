/*
 * Builds the bytes of a race's record and hands them to the log. The append functions add to a
 * string: labels and class names come ready converted from labelBytes(), numbers go through
 * putBareNumber, and other text that may not be ASCII passes toCp932. The log functions wrap them
 * for a LogFile and run in order: logRaceFigures begins the record, logBetPairs adds its line when
 * there are bets, and logRaceClose writes the last four lines and ends the record.
 */
#include "racelog/race_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "console/number_text.h"
#include "console/text_width.h"
#include "racebase/labels.h"
#include "racelog/cp932.h"
#include "racelog/log_labels.h"

namespace kelvora::racelog {
namespace {

using console::Figure;

// The values index labelBytes().labels, so their order must match the order of that table.
enum Label { kNumbers, kIndices, kBets, kRate, kResult, kPayout, kBalance };

// The quoted label that starts a line.
void appendLabel(std::string& out, Label label) {
  out += '"';
  out += labelBytes().labels[label];
  out += '"';
}

void appendLineEnd(std::string& out) { out += "\r\n"; }

// numberText: a blank before a value that is not negative.
void appendNumberText(std::string& out, Figure value) {
  // Written as !(value < 0) so that zero takes the blank too: 6 gives " 6", -3 gives "-3".
  if (!(value < 0)) out += ' ';
  appendBareNumber(out, value);
}

// Lines 2 and 3 exist only for a whole runner count from 7 to 18.
bool hasWholeRunnerCount(Figure runnerCount) {
  // The range test also makes the later cast to int well defined; 7.5 fails on the floor test.
  return runnerCount >= 7 && runnerCount <= 18 && std::floor(runnerCount) == runnerCount;
}

// A negative number would turn into a huge size_t, so a caller's one test against the table's size
// turns it away as well.
size_t logClassIndex(Figure raceClass) { return static_cast<size_t>(racebase::recordNumber(raceClass)); }

}  // namespace

// A whole value of up to seven digits is written as its digits, as
// numberText writes it; any other takes numberText's own rule.
// The texts of the whole numbers 0 to 999, four bytes each: the length, then
// up to three digits. Most numbers of a record are among them.
constexpr std::array<char, 4000> kSmallNumbers = [] {
  std::array<char, 4000> table{};
  for (int n = 0; n < 1000; ++n) {
    char* entry = table.data() + 4 * n;
    const int length = n < 10 ? 1 : n < 100 ? 2 : 3;
    entry[0] = static_cast<char>(length);
    // Filled from the last digit back: 57 is stored as 2, '5', '7', 0.
    for (int k = length, rest = n; k >= 1; --k, rest /= 10) entry[k] = static_cast<char>('0' + rest % 10);
  }
  return table;
}();

char* putBareNumber(char* at, Figure value) {
  // The range is tested before the cast, since casting a floating value that int cannot hold is
  // undefined. NaN fails the comparisons and goes on to bareNumberText.
  if (value > -1000.0f && value < 1000.0f && static_cast<Figure>(static_cast<int>(value)) == value) {
    const int whole = static_cast<int>(value);
    if (whole < 0) *at++ = '-';
    // Three bytes copied whatever the length: the room is there.
    const char* entry = kSmallNumbers.data() + 4 * (whole < 0 ? -whole : whole);
    std::memcpy(at, entry + 1, 3);
    // The end follows the stored length, not the bytes copied: -57 puts '-', '5', '7' and a zero
    // byte, and the end returned is at that zero byte, which the next number or comma covers.
    return at + entry[0];
  }
  if (value > -1e7f && value < 1e7f && static_cast<Figure>(static_cast<int>(value)) == value) {
    const int whole = static_cast<int>(value);
    auto magnitude = static_cast<unsigned>(whole < 0 ? -whole : whole);
    // Seven digits and a sign, as in -9999999, fill the eight bytes exactly; they are made from
    // the right.
    char digits[8];
    char* first = digits + sizeof digits;
    do {
      *--first = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (whole < 0) *--first = '-';
    const auto length = static_cast<size_t>(digits + sizeof digits - first);
    std::memcpy(at, first, length);
    return at + length;
  }
  const std::string text = console::bareNumberText(value);
  // Cut to the room the caller has promised, so a longer text cannot run past the buffer.
  const size_t length = std::min(text.size(), kBareNumberRoom);
  std::memcpy(at, text.data(), length);
  return at + length;
}

void appendBareNumber(std::string& out, Figure value) {
  char text[kBareNumberRoom];
  out.append(text, putBareNumber(text, value));
}

void appendTitleText(std::string& out, const racebase::RaceHeader& header, std::string_view date) {
  out += date;
  appendNumberText(out, header.raceNumber);
  out += kRaceWord;
  // A class outside the table leaves the title ending at the race word. appendRaceFigureLines does
  // the same with the converted names, so the two must change together to give the same title.
  const size_t index = logClassIndex(header.raceClass);
  if (index < racebase::kLogClassNames.size()) out += racebase::kLogClassNames[index];
}

void appendRaceFigureLines(std::string& out, const racebase::RaceState& race, std::string_view date) {
  const racebase::RaceHeader& header = race.header;
  const LabelBytes& labels = labelBytes();
  out += '"';
  out += isAscii(date) ? std::string(date) : toCp932(date);
  appendNumberText(out, header.raceNumber);
  out += labels.raceWord;
  const size_t index = logClassIndex(header.raceClass);
  if (index < labels.logClassNames.size()) out += labels.logClassNames[index];
  out += '"';
  appendLineEnd(out);
  // Without these two lines the record's next line follows the title directly.
  if (!hasWholeRunnerCount(header.runnerCount)) return;
  const int runners = static_cast<int>(header.runnerCount);
  // Each line made in one piece: the label and a comma and a number a runner.
  char line[racebase::kMaxHorses * (1 + kBareNumberRoom)];
  appendLabel(out, kNumbers);
  char* at = line;
  for (int h = 1; h <= runners; ++h) {
    *at++ = ',';
    // A short number may still have three digit bytes copied, so each one needs its full room in
    // line, not just its own length.
    at = putBareNumber(at, static_cast<Figure>(h));
  }
  out.append(line, at);
  appendLineEnd(out);
  appendLabel(out, kIndices);
  at = line;
  for (int h = 1; h <= runners; ++h) {
    *at++ = ',';
    at = putBareNumber(at, race.horse(h).horseIndex);
  }
  out.append(line, at);
  appendLineEnd(out);
}

void appendBetPairsLine(std::string& out, const racebase::BetPlan& plan) {
  appendLabel(out, kBets);
  for (const racebase::BetPair& pair : plan.pairs) {
    // The pair 6 and 2 becomes ," 6 - 2", the blanks before the numbers being those of
    // appendNumberText.
    out += ",\"";
    appendNumberText(out, pair.first);
    out += " -";
    appendNumberText(out, pair.second);
    out += '"';
  }
  appendLineEnd(out);
}

void appendRateLine(std::string& out, std::string_view quinellaRate) {
  appendLabel(out, kRate);
  out += ",\"";
  // toHalfWidth runs on the UTF-8 text, so it has to come before the conversion to CP932.
  out += toCp932(console::toHalfWidth(quinellaRate) + "%");
  out += '"';
  appendLineEnd(out);
}

void appendEmptyResultLines(std::string& out) {
  for (const Label label : {kResult, kPayout, kBalance}) {
    appendLabel(out, label);
    appendLineEnd(out);
  }
}

// The lines keep the order of appendEmptyResultLines, so that they can stand in for the empty
// ones. A loss is written with its sign: -300.
void appendResultLines(std::string& out, const RaceOutcome& outcome, Yen balance) {
  appendLabel(out, kResult);
  out += ',';
  appendBareNumber(out, static_cast<Figure>(outcome.first));
  out += ',';
  appendBareNumber(out, static_cast<Figure>(outcome.second));
  appendLineEnd(out);
  appendLabel(out, kPayout);
  out += ',';
  appendBareNumber(out, static_cast<Figure>(outcome.payout));
  appendLineEnd(out);
  appendLabel(out, kBalance);
  out += ',';
  appendBareNumber(out, static_cast<Figure>(balance));
  appendLineEnd(out);
}

void logRaceFigures(LogFile& log, const racebase::RaceState& race, std::string_view date) {
  log.beginRecord();
  std::string lines;
  appendRaceFigureLines(lines, race, date);
  log.writeLines(lines);
}

void logBetPairs(LogFile& log, const racebase::BetPlan& plan) {
  std::string line;
  appendBetPairsLine(line, plan);
  log.writeLines(line);
}

void logRaceClose(LogFile& log, std::string_view quinellaRate) {
  std::string lines;
  appendRateLine(lines, quinellaRate);
  appendEmptyResultLines(lines);
  // The rate and the three bare labels go out in one write, and endRecord must come after it.
  log.writeLines(lines);
  log.endRecord();
}

}  // namespace kelvora::racelog
