// Reading KELVORA4.DAT back: the bytes split into records, each with its
// byte range, so that a rewrite can change one record and keep every other
// byte. Lines end in CR LF, or in LF alone where an editor rewrote the file;
// a UTF-8 byte order mark that an editor put at the start is passed over.
// The reader never guesses: a record with a line it cannot read is kept as
// "unreadable" with that line's number, and a line outside every record is
// kept as a stray line; neither stops the rest of the file from reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/figure.h"

namespace kelvora::racelog {

using console::Figure;
using Yen = std::int64_t;

// One line of the file: its text, and its line end ("\r\n", "\n" or none).
struct LogLine {
  int number = 0;           // 1-based line number in the file
  size_t begin = 0;         // first byte of the text
  size_t textEnd = 0;       // one past the text, where the line end starts
  size_t end = 0;           // one past the line end
};

struct BetPairText {
  std::string text;         // as logged, e.g. " 6 - 2"
  Figure first = 0;
  Figure second = 0;
};

// How the race ended, as the three result lines hold it.
struct RaceOutcome {
  int first = 0;            // horse number of the winner
  int second = 0;           // horse number of the runner-up
  Yen payout = 0;           // quinella payout for a 100-yen ticket
};

enum class ResultState {
  Empty,     // the three lines carry only their labels
  Partial,   // some of the lines are filled, not enough for a result
  Complete,  // finishers and payout are there
};

struct LogRecord {
  int number = 0;                  // 1, 2, 3, ... in file order
  size_t begin = 0, end = 0;       // byte range, line ends included
  int firstLine = 0, lastLine = 0;

  bool readable = true;
  int problemLine = 0;             // the line that made it unreadable
  std::string problem;             // why, in one line

  std::string title;               // the title text, UTF-8
  std::string date;                // "1996-03-10"
  Figure raceNumber = 0;
  std::string className;           // "500万", ...
  std::vector<Figure> horseNumbers;
  std::vector<Figure> indices;
  std::vector<BetPairText> pairs;  // empty: no prediction
  std::string rate;                // "63%" or "?%"

  // The result, payout and balance lines; index 0, 1, 2. Only set for a
  // readable record.
  LogLine resultLines[3];
  ResultState resultState = ResultState::Empty;
  std::optional<RaceOutcome> outcome;  // set when Complete
  std::optional<Yen> writtenBalance;   // the balance line as the user left it

  // The promised rate in percent, when the rate text holds one.
  std::optional<int> promisedRate() const;
  // The highest horse number of the race, 0 when the log does not say.
  int runnerCount() const { return static_cast<int>(horseNumbers.size()); }
};

struct StrayLine {
  int number = 0;
  size_t begin = 0, end = 0;
  std::string text;  // UTF-8 where it decodes, for the message
};

struct LogContents {
  std::vector<LogRecord> records;
  std::vector<StrayLine> strayLines;

  const LogRecord* record(int number) const;
  std::vector<const LogRecord*> unreadable() const;
};

// The CP932 bytes of a whole log.
LogContents parseLog(std::string_view bytes);

// The label texts of the record's lines.
inline constexpr std::string_view kResultLabel = "結　果";
inline constexpr std::string_view kPayoutLabel = "配　当";
inline constexpr std::string_view kBalanceLabel = "収　支";

// Tolerant readers of what people type into the result lines, after the
// label: full-width digits, blanks, "6-2" in one item or "6,2" as two,
// payouts with "円" or digit-group commas. Empty optional: not readable.
// The items are UTF-8 texts, quotes already removed.
std::optional<std::pair<int, int>> readFinishers(const std::vector<std::string>& items);
std::optional<Yen> readYen(const std::vector<std::string>& items, bool allowNegative);

// The largest payout the log can hold exactly in the number form of its
// records (seven significant digits).
inline constexpr Yen kMaxPayout = 9'999'999;
inline constexpr int kMaxHorseNumber = 18;

}  // namespace kelvora::racelog
