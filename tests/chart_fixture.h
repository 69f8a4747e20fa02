// A small log for the chart screen's tests and golden pictures: twelve
// races of five classes over three months, promised 24% to 72% and "?%",
// hits and misses whose running balance goes below zero and back above it,
// and two races still without a result.
#pragma once

#include <string>
#include <vector>

#include "log_fixture.h"

namespace kelvora::test {

// The example record's pairs are 6-2 6-4 6-9 6-1 2-4: five tickets, 500 yen.
inline std::string chartFixtureLog() {
  const auto race = [](const std::string& title, const std::string& rate) { return exampleRecord(title, rate); };
  return logBytes(concat({
      withResult(race("1996-03-10 11ﾚｰｽ 500万", "63%"), "6,2", "1230"),      // +730
      withResult(race("1996-03-17 9ﾚｰｽ 900万", "52%"), "3,5", "870"),        // -500
      withResult(noPredictionRecord("1996-03-24 3ﾚｰｽ 新･未"), "1,2", "300"),  // 0
      withResult(race("1996-03-31 10ﾚｰｽ 500万", "63%"), "3,7", "2210"),      // -500
      withResult(race("1996-04-07 11ﾚｰｽ ｵｰﾌﾟﾝ", "24%"), "1,8", "4450"),      // -500
      withResult(race("1996-04-14 8ﾚｰｽ 900万", "72%"), "4,2", "3450"),       // +2950
      withResult(race("1996-04-21 12ﾚｰｽ 1500万", "45%"), "5,3", "990"),      // -500
      race("1996-04-28 5ﾚｰｽ 500万", "63%"),
      withResult(race("1996-05-05 9ﾚｰｽ ｵｰﾌﾟﾝ", "24%"), "9,6", "880"),        // +380
      noPredictionRecord("1996-05-12 2ﾚｰｽ 新･未"),
      withResult(race("1996-05-19 7ﾚｰｽ 900万", "52%"), "10,3", "1560"),     // -500
      withResult(race("1996-05-26 11ﾚｰｽ 1500万", "38%"), "1,6", "640"),     // +140
  }));
}

}  // namespace kelvora::test
