#include "form/horse_index.h"

namespace kelvora::form {

IndexParts horseIndexFor(const racebase::HorseRecord& horse) {
  const racebase::PastRace& latest = horse.pastRace(1);
  const racebase::PastRace& second = horse.pastRace(2);
  const Figure scoreSum = horse.pastRace(3).raceScore + second.raceScore + latest.raceScore;

  // restCount is always 0 to 3, so exactly one rule holds; the stored bonus
  // stands only for a count that updateRestCount cannot produce.
  Figure bonus = horse.bonus;
  const Figure rests = horse.restCount;
  if (rests == 0) {
    bonus = scoreSum - (latest.finish + second.finish);
  } else if (rests == 1 && latest.raceScore != 0) {
    bonus = scoreSum - latest.finish;
  } else if (rests == 1 && latest.raceScore == 0) {
    // A latest race that scored 0 is taken for the rest, whatever its class.
    bonus = scoreSum - second.finish;
  } else if (rests > 1) {
    bonus = scoreSum;
  }
  return {scoreSum, bonus, scoreSum + bonus};
}

}  // namespace kelvora::form
