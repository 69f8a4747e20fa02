// The record in the log's bytes, and a race's text on standard output, for
// the figures at the edges of the number form: fractions, signs, zero, the
// widest field, and a result filled in.
#include <gtest/gtest.h>

#include "batch/race_text.h"
#include "log_fixture.h"
#include "racelog/race_record.h"

namespace kelvora::racelog {
namespace {

using test::logBytes;

racebase::RaceState eighteenRunners(console::Figure raceNumber) {
  racebase::RaceState race;
  race.header = {raceNumber, 2, 18};
  const console::Figure indices[18] = {0, -36, 22.5f, 0.5f, -0.5f, 304, 7, 1234567, 12345678, 0.125f,
                                        1, 2, 3, 4, 5, 6, 7, 8};
  for (int h = 1; h <= 18; ++h) {
    race.horse(h).horseIndex = indices[h - 1];
    race.ranking.rankOfHorse[static_cast<size_t>(h)] = static_cast<console::Figure>(19 - h);
  }
  return race;
}

TEST(RecordLines, FiguresAreWrittenInTheLogsNumberForm) {
  racebase::RaceState race = eighteenRunners(-5);
  race.bets = {{{2.5f, 7}, {12, 3}, {6, 2}, {6, 4}, {-1, 0}}, "６３"};
  std::string bytes;
  // The pairs with a fraction or below 1 are no tickets: three tickets, one hit.
  appendRecord(bytes, race, "2001-12-09", RaceOutcome{6, 2, 1230});
  EXPECT_EQ(bytes, logBytes({"\"2001-12-09-5ﾚｰｽ 500万\"",
                             "\"馬　番\",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18",
                             "\"指　数\",0,-36,22.5,.5,-.5,304,7,1234567,1.234568E+07,.125,1,2,3,4,5,6,7,8",
                             "\"買い目\",\" 2.5 - 7\",\" 12 - 3\",\" 6 - 2\",\" 6 - 4\",\"-1 - 0\"",
                             "\"連対率\",\"63%\"", "\"結　果\",6,2", "\"配　当\",1230", "\"収　支\",930"}));

  // No prediction, a skipped race number, a runner count with a fraction.
  racebase::RaceState fractional = eighteenRunners(0);
  fractional.header.runnerCount = 7.5f;
  fractional.bets = {{}, "？"};
  bytes.clear();
  appendRecord(bytes, fractional, "1996-03-10");
  EXPECT_EQ(bytes, logBytes({"\"1996-03-10 0ﾚｰｽ 500万\"", "\"連対率\",\"?%\"", "\"結　果\"", "\"配　当\"",
                             "\"収　支\""}));
}

TEST(RaceText, ColumnsAreAsWideAsTheWidestIndex) {
  racebase::RaceState race = eighteenRunners(11);
  race.header.runnerCount = 7;
  std::string text;
  batch::appendRaceText(text, race, {{{2.5f, 7}}, "６３"}, "1996-03-10");
  EXPECT_EQ(text,
            "1996-03-10 11ﾚｰｽ 500万\n"
            "  馬番      1    2    3    4    5    6    7\n"
            "  指数      0  -36 22.5   .5  -.5  304    7\n"
            "  順位     18   17   16   15   14   13   12\n"
            "  買い目  2.5-7\n"
            "  連対率  63%\n");
  race.header.runnerCount = 9;
  text.clear();
  batch::appendRaceText(text, race, {{}, "？"}, "1996-03-10");
  // The widest index, 1.234568E+07, takes 12 columns: every cell takes 13.
  EXPECT_NE(text.find("  指数              0          -36         22.5           .5          -.5          304"
                      "            7      1234567 1.234568E+07\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  買い目  予想できません\n  連対率  ?%\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kelvora::racelog
