// The answers the entry screens accept, each rule written once: the screens
// ask again until an answer passes, and the races read from a file are
// checked by the same functions. Typed figures are kept as typed, so a
// fraction inside a range passes; only the classes, which are one key on
// the screens, are whole numbers. A race's result, typed on the results
// screen or given in a race file, has rules of its own (below).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "racebase/race_state.h"

namespace kelvora::racebase {

// Every float from 2^23 on is a whole number; one below it is whole when
// cutting it to an integer keeps it as it is.
inline bool isWhole(Figure value) {
  return std::fabs(value) >= 0x1p23f || static_cast<Figure>(static_cast<std::int32_t>(value)) == value;
}

// A whole number from low to high.
inline bool isWholeFrom(Figure value, int low, int high) {
  return value >= static_cast<Figure>(low) && value <= static_cast<Figure>(high) && isWhole(value);
}

// The digit a key stands for, and 0 for every other key: a class is one key,
// and of the keys only the digits pass.
inline Figure keyDigit(std::string_view key) {
  return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? static_cast<Figure>(key[0] - '0') : 0;
}

// The race header. Any race number not above 30 (an empty line is 0).
inline bool acceptsRaceNumber(Figure number) { return number <= 30; }
inline bool acceptsRaceClass(Figure raceClass) { return isWholeFrom(raceClass, 1, 5); }
inline bool acceptsRunnerCount(Figure count) { return count >= 7 && count <= 18; }

// A past race: its class (6 is no usable race, whose figures are not asked),
// its field size, and the horse's popularity and finish within that field.
inline bool acceptsPastClass(Figure pastClass) { return isWholeFrom(pastClass, 1, 6); }
inline bool acceptsFieldSize(Figure fieldSize) { return fieldSize >= 6 && fieldSize <= 18; }
inline bool acceptsPlacing(Figure placing, Figure fieldSize) { return placing >= 1 && placing <= fieldSize; }

// A horse of today's race, as a favourite or the horse of a correction.
inline bool acceptsHorse(Figure horse, Figure runnerCount) { return horse >= 1 && horse <= runnerCount; }
// Entries 1 to 3 pairwise different; tested once all three are in.
inline bool favouritesDiffer(const std::array<Figure, 4>& favourites) {
  return favourites[1] != favourites[2] && favourites[1] != favourites[3] && favourites[2] != favourites[3];
}
// The past race of a correction, 1 to 3.
inline bool acceptsPastRaceNumber(Figure k) { return k >= 1 && k <= kPastRaces; }

// The log's lines of horse numbers and indices are written for a whole
// runner count only.
inline bool isWholeRunnerCount(Figure count) { return acceptsRunnerCount(count) && isWhole(count); }

// How a race ended: the first and second finishers, two different horses
// of the race, each a whole horse number; the quinella payout for 100 yen a
// whole number of yen up to the most the log's number form holds exactly
// (seven digits).
inline constexpr int kMaxPayout = 9'999'999;
inline bool acceptsFinisher(Figure horse, Figure runnerCount) {
  return acceptsHorse(horse, runnerCount) && isWhole(horse);
}
inline bool finishersDiffer(Figure first, Figure second) { return first != second; }
inline bool acceptsPayout(Figure yen) { return isWholeFrom(yen, 0, kMaxPayout); }

}  // namespace kelvora::racebase
