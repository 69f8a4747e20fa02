// Key scripts for whole races: what a user types, in order.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kelvora::test {

// One past race as typed: the class key, then (unless class 6) the figures.
struct PastInput {
  char classKey = '6';
  std::string field, popularity, finish;
};

inline PastInput rest() { return {}; }
inline PastInput run(char classKey, std::string field, std::string popularity, std::string finish) {
  return {classKey, std::move(field), std::move(popularity), std::move(finish)};
}

inline std::string pastKeys(const PastInput& p) {
  std::string keys(1, p.classKey);
  if (p.classKey != '6') keys += p.field + "\n" + p.popularity + "\n" + p.finish + "\n";
  return keys;
}

struct RaceScript {
  std::string raceNumber = "11";
  char raceClass = '2';
  std::string runnerCount;  // defaults to the number of horses
  std::vector<std::array<PastInput, 3>> horses;  // past races 1, 2, 3
  std::array<std::string, 3> favourites = {"1", "2", "3"};
};

// From the race number to the last favourite; the review question follows.
inline std::string raceKeys(const RaceScript& race) {
  std::string keys = race.raceNumber + "\n" + std::string(1, race.raceClass);
  keys += (race.runnerCount.empty() ? std::to_string(race.horses.size()) : race.runnerCount) + "\n";
  for (const auto& horse : race.horses) {
    for (const PastInput& past : horse) keys += pastKeys(past);
  }
  for (const std::string& favourite : race.favourites) keys += favourite + "\n";
  return keys;
}

// Runners that all rested: the quickest race to type.
inline RaceScript restingRace(int runners) {
  RaceScript race;
  race.horses.assign(static_cast<size_t>(runners), {rest(), rest(), rest()});
  return race;
}

// Ten runners whose indices are 45, 72, 18, 60, 33, 91, -4, 27, 52 and 8 in a
// 500万下 race (class 2); favourites 2, 6 and 4.
inline RaceScript exampleRace() {
  RaceScript race;
  race.raceNumber = "11";
  race.raceClass = '2';
  race.horses = {
      {run('2', "18", "18", "1"), run('2', "18", "15", "15"), rest()},
      {run('3', "18", "6", "6"), rest(), rest()},
      {run('2', "18", "18", "9"), rest(), rest()},
      {run('2', "18", "3", "3"), rest(), rest()},
      {run('2', "18", "18", "1"), run('2', "6", "6", "6"), rest()},
      {run('2', "18", "1", "1"), run('2', "18", "12", "12"), rest()},
      {run('2', "6", "6", "6"), run('2', "6", "6", "6"), run('2', "6", "4", "4")},
      {run('2', "18", "18", "3"), run('2', "6", "6", "6"), rest()},
      {run('2', "18", "5", "5"), rest(), rest()},
      {run('2', "18", "16", "16"), rest(), rest()},
  };
  race.favourites = {"2", "6", "4"};
  return race;
}

}  // namespace kelvora::test
