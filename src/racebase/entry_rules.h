// The answers the race header screens accept, stored as typed: the screens
// and the races read from a file test them alike.
#pragma once

#include "racebase/race_state.h"

namespace kelvora::racebase {

// Any number not above 30; an empty line is 0, kept as typed like the rest.
inline bool acceptsRaceNumber(Figure number) { return !(number > 30); }
// 7 to 18, a fraction inside the range included.
inline bool acceptsRunnerCount(Figure count) { return !(count < 7 || count > 18); }

}  // namespace kelvora::racebase
