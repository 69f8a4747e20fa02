// The score of one past race: its placing sum weighted by a class factor that
// compares the class of that race with the class of today's race.
#pragma once

#include "console/figure.h"
#include "racebase/race_state.h"

namespace kelvora::form {

using console::Figure;

// 0, 0.25, 0.5, 1 or 1.5 for a past class 1 to 6 and today's class 1 to 5:
// form shown in a higher class counts more, in a lower class less.
Figure classFactorFor(Figure pastClass, Figure raceClass);

// The whole-number score of one past race (0 to 51 for accepted entries)
// against today's class.
Figure raceScoreFor(const racebase::PastRace& race, Figure raceClass);

}  // namespace kelvora::form
