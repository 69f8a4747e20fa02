// One record of KELVORA4.DAT as the reader hands it on: a small value of
// views into the log's bytes, with its numbers read. Its texts are still
// CP932, as the file holds them; they are decoded only where they are
// shown. The views last until the reader moves on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/figure.h"

namespace kelvora::racelog {

using console::Figure;
using Yen = std::int64_t;
// A line of a file: a log of more than 2^31 lines is counted right too.
using LineNumber = std::int64_t;

// One line of the file: its text, and its line end ("\r\n", "\n" or none).
// The offsets are the file's.
struct LogLine {
  LineNumber number = 0;  // 1-based line number in the file
  size_t begin = 0;    // first byte of the text
  size_t textEnd = 0;  // one past the text, where the line end starts
  size_t end = 0;      // one past the line end
};

struct BetPairText {
  std::string_view text;  // CP932 as logged, e.g. " 6 - 2"
  Figure first = 0;
  Figure second = 0;
};

// How the race ended, as the three result lines hold it.
struct RaceOutcome {
  int first = 0;   // horse number of the winner
  int second = 0;  // horse number of the runner-up
  Yen payout = 0;  // quinella payout for a 100-yen ticket
  bool operator==(const RaceOutcome&) const = default;
};

enum class ResultState {
  Empty,     // the three lines carry only their labels
  Partial,   // some of the lines are filled, not enough for a result
  Complete,  // finishers and payout are there
};

struct LogRecord {
  int number = 0;             // 1, 2, 3, ... in file order
  size_t begin = 0, end = 0;  // byte range, line ends included
  LineNumber firstLine = 0, lastLine = 0;

  bool readable = true;
  LineNumber problemLine = 0;  // the line that made it unreadable
  std::string_view problem;   // why, in one line

  std::string_view title;      // between the title's quotes
  std::string_view date;       // "1996-03-10"; empty when the title is not CP932
  Figure raceNumber = 0;
  std::string_view className;  // "500万", ...
  std::span<const Figure> horseNumbers;
  std::span<const Figure> indices;
  std::span<const BetPairText> pairs;  // empty: no prediction
  std::string_view rate;               // "63%" or "?%"

  // The result, payout and balance lines; index 0, 1, 2. Only set for a
  // readable record.
  LogLine resultLines[3];
  ResultState resultState = ResultState::Empty;
  std::optional<RaceOutcome> outcome;  // set when Complete
  std::optional<Yen> writtenBalance;   // the balance line as the user left it

  // The highest horse number of the race, 0 when the log does not say.
  int runnerCount() const { return static_cast<int>(horseNumbers.size()); }
};

// A line outside every record.
struct StrayLine {
  LineNumber number = 0;
  size_t begin = 0, end = 0;
  std::string_view text;  // CP932, without its line end
};

}  // namespace kelvora::racelog
