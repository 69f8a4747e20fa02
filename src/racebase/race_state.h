// Everything one race holds. It is reset at the start of every race and
// passed by reference to each step; nothing of it outlives the race but what
// the log received.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

#include "console/figure.h"

namespace kelvora::racebase {

using console::Figure;

constexpr int kMaxHorses = 18;
constexpr int kPastRaces = 3;

struct RaceHeader {
  Figure raceNumber = 0;   // not above 30; 0 when skipped
  Figure raceClass = 0;    // 1 to 5
  Figure runnerCount = 0;  // 7 to 18, stored as typed
};

// One of a runner's last three races; past race 1 is the latest.
struct PastRace {
  Figure pastClass = 0;   // 1 to 6; 6 is no usable race
  Figure fieldSize = 0;   // 6 to 18; 0 for class 6
  Figure popularity = 0;  // 1 to fieldSize; 0 for class 6
  Figure finish = 0;      // 1 to fieldSize; 0 for class 6
  Figure restFlag = 0;    // 1 for class 6
  Figure raceScore = 0;   // a whole number from 0 to 51
};

struct HorseRecord {
  std::array<PastRace, kPastRaces + 1> pastRaces{};  // 1 to 3 used
  Figure restCount = 0;
  Figure scoreSum = 0;
  Figure bonus = 0;
  Figure horseIndex = 0;

  PastRace& pastRace(int k) {
    assert(k >= 1 && k <= kPastRaces);
    return pastRaces[static_cast<size_t>(k)];
  }
  const PastRace& pastRace(int k) const {
    assert(k >= 1 && k <= kPastRaces);
    return pastRaces[static_cast<size_t>(k)];
  }
};

// Both tables run from 1 to 18; 0 means no rank, or no horse at that rank.
struct Ranking {
  std::array<Figure, kMaxHorses + 1> rankOfHorse{};
  std::array<Figure, kMaxHorses + 1> horseAtRank{};
};

struct BetPair {
  Figure first = 0;
  Figure second = 0;
  bool operator==(const BetPair&) const = default;
};

// Five pairs in the order of their table row, or none: no prediction.
struct BetPlan {
  std::vector<BetPair> pairs;
  std::string quinellaRate;  // two full-width digits, or "？"
};

struct RaceState {
  RaceHeader header;
  std::array<HorseRecord, kMaxHorses + 1> horses{};  // 1 to 18 used
  std::array<Figure, 4> favourites{};                // 1 to 3 used
  Ranking ranking;
  Figure correctHorse = 0;  // 0 until the first past-race correction
  Figure correctRace = 0;
  BetPlan bets;  // chosen on the prediction screen

  HorseRecord& horse(int h) {
    assert(h >= 1 && h <= kMaxHorses);
    return horses[static_cast<size_t>(h)];
  }
  const HorseRecord& horse(int h) const {
    assert(h >= 1 && h <= kMaxHorses);
    return horses[static_cast<size_t>(h)];
  }
};

// A typed number that selects a record: the nearest whole number, an exact
// half going to the even neighbour (2.5 selects 2, 3.5 selects 4).
inline int recordNumber(Figure typed) { return static_cast<int>(std::nearbyint(typed)); }

// The runners are numbered 1 to the whole part of the count typed (a count
// typed with a fraction, such as 7.5, passes the range test as it stands).
inline int runnerBound(const RaceHeader& header) {
  int runners = 0;
  while (runners < kMaxHorses && static_cast<Figure>(runners + 1) <= header.runnerCount) ++runners;
  return runners;
}

}  // namespace kelvora::racebase
