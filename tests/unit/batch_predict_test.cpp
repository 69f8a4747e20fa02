// kelvora predict on real files: the records against those that typing the
// same races into the headless screens writes, the refused rows, and the
// file forms (CP932, CR LF, quotes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/race_rows.h"
#include "headless_runner.h"
#include "race_script.h"
#include "racelog/cp932.h"

namespace kelvora::test {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

const char* const kHeader =
    "date,race,class,runners,fav1,fav2,fav3,horse,class1,field1,pop1,fin1,"
    "class2,field2,pop2,fin2,class3,field3,pop3,fin3";

struct PredictRun {
  int status = -1;
  std::string out, err, log;
  bool logExists = false;
  std::string logPath;  // the log's full path, as the program names it

  // The line that says where the races went.
  std::string writtenLine(int races) const {
    return "kelvora: " + std::to_string(races) + (races == 1 ? " race" : " races") + " written to " + logPath + "\n";
  }
};

PredictRun runPredict(const std::string& fileBytes, const std::string& args = "") {
  TempDir dir;
  std::ofstream(dir.path() / "races.csv", std::ios::binary) << fileBytes;
  const std::string command = "cd '" + dir.path().string() + "' && '" KELVORA_BINARY
                              "' predict races.csv --date 1996-03-10 " + args +
                              " > out.txt 2> err.txt";
  const int raw = std::system(command.c_str());
  PredictRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(dir.path() / "out.txt");
  run.err = readFile(dir.path() / "err.txt");
  run.logPath = (std::filesystem::canonical(dir.path()) / "KELVORA4.DAT").string();
  run.logExists = std::filesystem::exists(dir.path() / "KELVORA4.DAT");
  if (run.logExists) run.log = readFile(dir.path() / "KELVORA4.DAT");
  return run;
}

// The race as a racing paper lists it: one row per runner, the race's columns
// on horse 1's row (and repeated on every row when asked).
Rows raceRows(const RaceScript& race, const std::string& date, bool repeat = false) {
  Rows rows;
  const std::string runners = race.runnerCount.empty() ? std::to_string(race.horses.size()) : race.runnerCount;
  for (size_t h = 0; h < race.horses.size(); ++h) {
    const bool raceColumns = h == 0 || repeat;
    auto given = [&](const std::string& text) { return raceColumns ? text : std::string(); };
    Row row = {given(date),
               given(race.raceNumber),
               given(std::string(1, race.raceClass)),
               given(runners),
               given(race.favourites[0]),
               given(race.favourites[1]),
               given(race.favourites[2]),
               std::to_string(h + 1)};
    for (const PastInput& past : race.horses[h]) {
      row.push_back(std::string(1, past.classKey));
      row.push_back(past.field);
      row.push_back(past.popularity);
      row.push_back(past.finish);
    }
    rows.push_back(row);
  }
  return rows;
}

std::string csvText(const std::vector<Rows>& races, const char* lineEnd = "\n") {
  std::string text = std::string(kHeader) + lineEnd;
  for (const Rows& race : races) {
    for (const Row& row : race) {
      for (size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + row[i];
      text += lineEnd;
    }
  }
  return text;
}

// A runner's past races made from one number, so that long fields are short to write.
std::array<PastInput, 3> form(int seed) {
  auto past = [&](char classKey, int field, int step) {
    return run(classKey, std::to_string(field), std::to_string(1 + (seed * step) % field),
               std::to_string(1 + (seed * (step + 4)) % field));
  };
  return {past(static_cast<char>('1' + seed % 5), 6 + seed % 13, 7),
          seed % 4 == 0 ? rest() : past(static_cast<char>('1' + (seed + 2) % 5), 16, 5),
          seed % 3 == 0 ? rest() : past('3', 12, 2)};
}

struct KeyRace {
  RaceScript script;
  std::string date;  // empty: the run's date
  bool repeat = false;
};

std::vector<KeyRace> keyRaces() {
  std::vector<KeyRace> races;
  races.push_back({exampleRace(), "1996-03-10"});

  RaceScript eighteen;  // open class, fractions typed, race number left out
  eighteen.raceNumber = "";
  eighteen.raceClass = '5';
  for (int h = 1; h <= 18; ++h) eighteen.horses.push_back(form(h));
  eighteen.horses[3][0] = run('4', "12.5", "3.5", "2.5");
  eighteen.horses[4] = {rest(), rest(), rest()};
  eighteen.horses[9] = {rest(), run('5', "18", "18", "18"), rest()};
  eighteen.favourites = {"4", "11", "17"};
  races.push_back({eighteen, ""});

  RaceScript sharing = restingRace(7);  // favourites 3 and 3.4 share a rank: no prediction
  sharing.raceNumber = "-5";
  sharing.raceClass = '1';
  sharing.horses[1] = {run('2', "8", "2", "1"), rest(), run('1', "10", "10", "10")};
  sharing.favourites = {"3", "3.4", "5"};
  races.push_back({sharing, "", true});

  RaceScript fractional = restingRace(7);  // 7.5 runners: no horse or index lines
  fractional.runnerCount = "7.5";
  fractional.raceClass = '4';
  for (int h = 0; h < 7; ++h) fractional.horses[static_cast<size_t>(h)] = form(h + 20);
  fractional.favourites = {"7", "2.5", "1"};
  races.push_back({fractional, "2001-12-09"});

  RaceScript classThree;
  classThree.raceNumber = "30";
  classThree.raceClass = '3';
  for (int h = 1; h <= 12; ++h) classThree.horses.push_back(form(3 * h + 1));
  classThree.favourites = {"12", "1", "6"};
  races.push_back({classThree, "2024-02-29"});
  return races;
}

// The race file's line counter, and the line numbers that messages name,
// count past 2^31 (a file of more than 2 GiB of short lines).
TEST(PredictFile, LineNumbersAreSixtyFourBits) {
  EXPECT_TRUE((std::is_same_v<decltype(batch::CsvRow::line), std::int64_t>));
  EXPECT_TRUE((std::is_same_v<decltype(batch::RowError::line), std::int64_t>));
  EXPECT_TRUE((std::is_same_v<decltype(batch::RaceInput::line), std::int64_t>));
}

TEST(PredictFile, RecordsEqualThoseTheScreensWriteForTheSameAnswers) {
  const std::vector<KeyRace> races = keyRaces();
  std::vector<Rows> file;
  for (const KeyRace& race : races) file.push_back(raceRows(race.script, race.date, race.repeat));
  const PredictRun predicted = runPredict(csvText(file));
  ASSERT_EQ(predicted.status, 0) << predicted.err;
  EXPECT_EQ(predicted.err, predicted.writtenLine(static_cast<int>(races.size())));

  // The screens take one race at a time; each date is the run's date.
  std::string typed;
  for (const KeyRace& race : races) {
    const HeadlessRun screens = runHeadless(" " + raceKeys(race.script) + "yn",
                                            {"--date", race.date.empty() ? "1996-03-10" : race.date});
    std::error_code ignored;
    std::filesystem::remove_all(screens.dir, ignored);
    ASSERT_EQ(screens.status, 0);
    typed += screens.log;
  }
  EXPECT_EQ(predicted.log, typed);
  // A quick look that the table holds what it should.
  EXPECT_NE(typed.find(racelog::toCp932("\"連対率\",\"?%\"")), std::string::npos);
  EXPECT_NE(typed.find(racelog::toCp932("\"2001-12-09 11ﾚｰｽ 1500万\"\r\n\"買い目\"")), std::string::npos);
}

TEST(PredictFile, PrintsIndicesRanksPairsAndRate) {
  const PredictRun run = runPredict(csvText({raceRows(exampleRace(), "")}), "--no-log");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.logExists);
  EXPECT_EQ(run.out,
            "1996-03-10 11ﾚｰｽ 500万\n"
            "  馬番     1   2   3   4   5   6   7   8   9  10\n"
            "  指数    45  72  18  60  33  91  -4  27  52   8\n"
            "  順位     5   2   8   3   6   1  10   7   4   9\n"
            "  買い目  6-2  6-4  6-9  6-1  2-4\n"
            "  連対率  63%\n");
}

TEST(PredictFile, Cp932WithCrLfQuotesAndFullWidthDigitsReadsAsPlainUtf8) {
  Rows race = raceRows(exampleRace(), "1996-03-10");
  const PredictRun plain = runPredict(csvText({race}));
  race[0][1] = "\"１１\"";  // a quoted race number in full-width digits
  race[2][9] = "\"　１８ \"";
  race[4][11] = " " + race[4][11] + "　";
  const PredictRun cp932 = runPredict(racelog::toCp932(csvText({race}, "\r\n")));
  EXPECT_EQ(cp932.status, 0) << cp932.err;
  EXPECT_EQ(cp932.log, plain.log);
  // And once more as UTF-8 with a byte order mark.
  const PredictRun bom = runPredict("\xEF\xBB\xBF" + csvText({race}, "\r\n"));
  EXPECT_EQ(bom.status, 0) << bom.err;
  EXPECT_EQ(bom.log, plain.log);
}

TEST(PredictFile, AFileThatCannotBeReadWritesNothing) {
  struct Case { const char* name; std::string bytes; const char* message; };
  const Case cases[] = {
      {"empty", "", "races.csv: no header row"},
      {"unknown column", "date,race,klass\n", "races.csv:1: header: unknown column \"klass\""},
      {"missing column", std::string(kHeader).substr(0, std::string(kHeader).rfind(',')) + "\n",
       "races.csv:1: header: column fin3 is missing"},
  };
  for (const Case& c : cases) {
    const PredictRun run = runPredict(c.bytes);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_FALSE(run.logExists) << c.name;
    EXPECT_EQ(run.err, "kelvora: " + std::string(c.message) + "\n") << c.name;
  }
  TempDir dir;
  const int raw = std::system(("cd '" + dir.path().string() + "' && '" KELVORA_BINARY
                               "' predict nosuch.csv 2> err.txt").c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "KELVORA4.DAT"));
  EXPECT_EQ(readFile(dir.path() / "err.txt"), "kelvora: nosuch.csv: No such file or directory\n");
}

// A race of 8 runners with real figures, to be broken one rule at a time.
RaceScript middleRace() {
  RaceScript race;
  race.raceNumber = "7";
  race.raceClass = '2';
  for (int h = 1; h <= 8; ++h) race.horses.push_back(form(h + 40));
  race.horses[2][0] = run('2', "10", "4", "5");
  race.favourites = {"2", "5", "8"};
  return race;
}

struct RefusedCase {
  const char* name;
  std::function<void(Rows&)> breakRule;  // on the middle race's rows; [0] is horse 1
  // Each message's row of the middle race, and its text after "races.csv:LINE: ".
  std::vector<std::pair<int, std::string>> messages;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedRows : public ::testing::TestWithParam<RefusedCase> {};

// The middle race starts on line 9: the header, then the 7 rows of the first race.
TEST_P(RefusedRows, NameTheirRuleAndSkipOnlyTheirRace) {
  const RefusedCase& c = GetParam();
  const Rows first = raceRows(restingRace(7), "");
  const Rows last = raceRows(exampleRace(), "1996-03-10");
  Rows middle = raceRows(middleRace(), "");
  c.breakRule(middle);

  const PredictRun run = runPredict(csvText({first, middle, last}));
  const PredictRun others = runPredict(csvText({first, last}));
  ASSERT_EQ(others.status, 0);
  EXPECT_EQ(run.status, 4);
  std::string expected;
  for (const auto& [row, message] : c.messages) {
    expected += "races.csv:" + std::to_string(9 + row) + ": " + message + "\n";
  }
  EXPECT_EQ(run.err, expected + run.writtenLine(2) + "kelvora: 2 races predicted, 1 skipped\n");
  EXPECT_EQ(run.log, others.log);
  EXPECT_EQ(run.out, others.out);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedRows,
    ::testing::Values(
        RefusedCase{"PastClassOfSeven", [](Rows& r) { r[2][8] = "7"; },
                    {{2, "column class1: a past class is 1 to 6, not \"7\""}}},
        RefusedCase{"FieldSizeOfFive", [](Rows& r) { r[2][9] = "5"; },
                    {{2, "column field1: a field size is 6 to 18, not \"5\""}}},
        RefusedCase{"PopularityAboveTheField", [](Rows& r) { r[2][10] = "11"; },
                    {{2, "column pop1: a popularity is 1 to the field size 10, not \"11\""}}},
        RefusedCase{"FinishOfZero", [](Rows& r) { r[2][11] = "0"; },
                    {{2, "column fin1: a finish is 1 to the field size 10, not \"0\""}}},
        RefusedCase{"DuplicateFavourites", [](Rows& r) { r[0][6] = "2"; },
                    {{0, "column fav3: the favourites are three different horses, but fav1 is \"2\" too"}}},
        RefusedCase{"FavouriteOutsideTheField", [](Rows& r) { r[0][5] = "9"; },
                    {{0, "column fav2: a favourite is a horse number from 1 to 8, not \"9\""}}},
        RefusedCase{"MissingColumn", [](Rows& r) { r[3].pop_back(); },
                    {{3, "column fin3: missing: the row has 19 of the header's 20 fields"}}},
        RefusedCase{"NotANumber", [](Rows& r) { r[5][15] = "12a"; },
                    {{5, "column fin2: \"12a\" is not one number"}}},
        RefusedCase{"TwoNumbers", [](Rows& r) { r[5][13] = "12 3"; },
                    {{5, "column field2: \"12 3\" is not one number"}}},
        RefusedCase{"RunnerCountAboveTheRows", [](Rows& r) { r[0][3] = "9"; },
                    {{0, "column runners: \"9\" runners, but the race has 8 rows"}}},
        RefusedCase{"RunnerCountBelowTheRows", [](Rows& r) { r[0][3] = "7"; },
                    {{0, "column fav3: a favourite is a horse number from 1 to 7, not \"8\""},
                     {0, "column runners: \"7\" runners, but the race has 8 rows"}}},
        RefusedCase{"RunnersOutOfRange", [](Rows& r) { r[0][3] = "19"; },
                    {{0, "column runners: a runner count is 7 to 18, not \"19\""}}},
        RefusedCase{"TodaysClassOfSix", [](Rows& r) { r[0][2] = "6"; },
                    {{0, "column class: a race class is 1 to 5, not \"6\""}}},
        RefusedCase{"RaceNumberAboveThirty", [](Rows& r) { r[0][1] = "31"; },
                    {{0, "column race: a race number is not above 30, not \"31\""}}},
        RefusedCase{"RestWithFigures",
                    [](Rows& r) { r[4][8] = "6", r[4][9] = "12", r[4][10] = "", r[4][11] = "0"; },
                    {{4, "column field1: a class-6 race has no figures (empty or 0), not \"12\""}}},
        RefusedCase{"RepeatedValueDiffers", [](Rows& r) { r[6][2] = "3"; },
                    {{6, "column class: a race's value is the one on its first row (line 9: \"2\"), not \"3\""}}},
        RefusedCase{"HorsesOutOfOrder", [](Rows& r) { std::swap(r[4][7], r[5][7]); },
                    {{4, "column horse: horse 5 comes after horse 4, not \"6\""},
                     {5, "column horse: horse 7 comes after horse 6, not \"5\""},
                     {6, "column horse: horse 6 comes after horse 5, not \"7\""}}},
        RefusedCase{"UnreadableRow", [](Rows& r) { r[3][9] = "1\"2"; },
                    {{3, "a double quote inside field 10, which is not quoted"}}},
        RefusedCase{"BadDate", [](Rows& r) { r[0][0] = "1996-02-30"; },
                    {{0, "column date: a date is YYYY-MM-DD, not \"1996-02-30\""}}}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// The file's first row stands for horse 1 whatever it says: only it is named,
// the rows after it are not measured from a wrong number.
TEST(PredictFile, AFirstRowThatIsNotHorseOneIsNamedAlone) {
  for (const std::string horse : {"", "0", "2", "x"}) {
    SCOPED_TRACE(horse);
    Rows rows = raceRows(middleRace(), "");
    rows[0][7] = horse;
    const PredictRun run = runPredict(csvText({rows}));
    EXPECT_EQ(run.status, 4);
    const std::string why = horse == "x" ? "\"x\" is not one number" : "a race starts with horse 1, not \"" + horse + "\"";
    EXPECT_EQ(run.err, "races.csv:2: column horse: " + why + "\nkelvora: 0 races predicted, 1 skipped\n");
  }
}

// The screens' line editor takes no tab: a tab in a field's number is left
// out as it would be there, wherever it stands.
TEST(PredictFile, ATabInANumberIsLeftOutAsOnTheScreens) {
  const Rows plain = raceRows(middleRace(), "");
  Rows tabbed = plain;
  tabbed[0][3] = "\t" + tabbed[0][3];                   // runners
  tabbed[0][4] += "\t";                                 // fav1
  tabbed[2][9].insert(1, "\t");                         // field1 of horse 3, "10"
  tabbed[4][7] = "\t" + tabbed[4][7] + "\t";            // horse 5
  const PredictRun expected = runPredict(csvText({plain}));
  ASSERT_EQ(expected.status, 0) << expected.err;
  const PredictRun run = runPredict(csvText({tabbed}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.log, expected.log);
  EXPECT_EQ(run.out, expected.out);
}

}  // namespace
}  // namespace kelvora::test

namespace kelvora::test {
namespace {

// A race's rows with its result on the horse-1 row.
Rows resultRows(const RaceScript& race, const std::string& first, const std::string& second,
                const std::string& payout) {
  Rows rows = raceRows(race, "");
  for (Row& row : rows) {
    // The other rows leave the result empty.
    const bool firstRow = &row == &rows.front();
    for (const std::string& cell : {first, second, payout}) row.push_back(firstRow ? cell : "");
  }
  return rows;
}

std::string csvWithResults(const std::vector<Rows>& races) {
  std::string text = csvText(races);
  text.insert(text.find('\n'), ",first,second,payout");
  return text;
}

std::string csvWithResult(const RaceScript& race, const std::string& first, const std::string& second,
                          const std::string& payout) {
  return csvWithResults({resultRows(race, first, second, payout)});
}

// What `kelvora args` prints in a folder holding log as KELVORA4.DAT.
std::string outputOn(const std::string& log, const std::string& args) {
  TempDir dir;
  std::ofstream(dir.path() / "KELVORA4.DAT", std::ios::binary) << log;
  const std::string command =
      "cd '" + dir.path().string() + "' && '" KELVORA_BINARY "' " + args + " > out.txt 2> err.txt";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir.path() / "err.txt");
  return readFile(dir.path() / "out.txt");
}

// The log after `kelvora results --set` filled in record 1.
std::string afterSetResult(const std::string& log, const std::string& first, const std::string& second,
                           const std::string& payout) {
  TempDir dir;
  std::ofstream(dir.path() / "KELVORA4.DAT", std::ios::binary) << log;
  const std::string command = "cd '" + dir.path().string() + "' && '" KELVORA_BINARY "' results --set 1 " +
                              first + " " + second + " " + payout + " > out.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir.path() / "out.txt");
  return readFile(dir.path() / "KELVORA4.DAT");
}

// A race that gives its result gets the record whose result lines are those
// that filling in the same result afterwards writes: a hit, a miss, a race
// without prediction (no tickets) and one whose pairs name a fractional
// favourite (no ticket).
TEST(PredictFile, TheResultFillsTheLinesAsResultsSetDoes) {
  const std::vector<KeyRace> races = keyRaces();
  struct Case { const char* name; RaceScript race; const char* first; const char* second; const char* payout; };
  const Case cases[] = {
      {"hit", exampleRace(), "2", "6", "1230"},
      {"miss", exampleRace(), "1", "3", "2000"},
      {"no prediction", races[2].script, "1", "2", "300"},
      {"fractional favourite", races[3].script, "7", "1", "450"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PredictRun plain = runPredict(csvText({raceRows(c.race, "")}));
    const PredictRun given = runPredict(csvWithResult(c.race, c.first, c.second, c.payout));
    ASSERT_EQ(given.status, 0) << given.err;
    ASSERT_NE(given.log, plain.log);
    EXPECT_EQ(given.log, afterSetResult(plain.log, c.first, c.second, c.payout));
  }
  // The hit as it reads: finishers, payout, and one ticket of five returning.
  const PredictRun hit = runPredict(csvWithResult(exampleRace(), "2", "6", "1230"));
  EXPECT_NE(hit.log.find(racelog::toCp932("\"結　果\",2,6\r\n\"配　当\",1230\r\n\"収　支\",730\r\n")),
            std::string::npos);
}

// A back-test: the report over the file's races is the report of the log
// that predicting them writes, and nothing is written.
TEST(PredictFile, ReportOverTheFileIsTheReportOfItsRecords) {
  const std::vector<KeyRace> races = keyRaces();
  const std::string file = csvWithResults({resultRows(exampleRace(), "2", "6", "1230"),
                                           resultRows(exampleRace(), "1", "3", "2000"),
                                           resultRows(races[2].script, "1", "2", "300"),
                                           resultRows(races[4].script, "", "", "")});
  const PredictRun backTest = runPredict(file, "--no-log --report");
  ASSERT_EQ(backTest.status, 0) << backTest.err;
  EXPECT_FALSE(backTest.logExists);
  const PredictRun logged = runPredict(file);
  ASSERT_EQ(logged.status, 0) << logged.err;
  EXPECT_EQ(backTest.out, outputOn(logged.log, "report"));
  // 4 records, 3 with a result; 10 tickets, one hit of 1230 yen.
  for (const char* figure : {"記録数 +4\n", "結果あり +3\n", "購入点数 +10\n", "的中数 +1\n", "収支 +230円\n"}) {
    EXPECT_TRUE(std::regex_search(backTest.out, std::regex(figure))) << figure << "\n" << backTest.out;
  }
}

// The result columns are read and checked; a race with a faulty result is
// skipped whole.
// Thousands of races, many blocks of records: the back-test's report is
// the report of the log they are written to, numbered on from block to
// block.
TEST(PredictFile, ReportOverManyBlocksIsTheReportOfTheirLog) {
  const std::vector<KeyRace> races = keyRaces();
  std::vector<Rows> many;
  for (int k = 0; k < 1000; ++k) {
    many.push_back(resultRows(exampleRace(), "2", "6", std::to_string(1000 + k)));
    many.push_back(resultRows(races[2].script, "", "", ""));
  }
  const std::string file = csvWithResults(many);
  const PredictRun backTest = runPredict(file, "--no-log --report");
  ASSERT_EQ(backTest.status, 0) << backTest.err;
  const PredictRun logged = runPredict(file);
  ASSERT_EQ(logged.status, 0) << logged.err;
  ASSERT_GT(logged.log.size(), size_t{4} << 16);
  EXPECT_EQ(backTest.out, outputOn(logged.log, "report"));
  EXPECT_TRUE(std::regex_search(backTest.out, std::regex("\n2000  1996-03-10  "))) << backTest.out.substr(0, 500);
}

TEST(PredictFile, ResultColumnsAreChecked) {
  auto withResult = [](const std::string& first, const std::string& second, const std::string& payout) {
    return runPredict(csvWithResult(exampleRace(), first, second, payout));
  };

  struct Case { const char* first; const char* second; const char* payout; const char* message; };
  const Case refused[] = {
      {"6", "6", "1230", "column second: the first and second are different horses, not both \"6\""},
      {"11", "2", "1230", "column first: a finishing horse is a horse number from 1 to 10, not \"11\""},
      {"6", "2.5", "1230", "column second: a finishing horse is a horse number from 1 to 10, not \"2.5\""},
      {"6", "2", "-10", "column payout: a payout is a whole number of yen from 0 to 9999999, not \"-10\""},
      {"6", "2", "12.5", "column payout: a payout is a whole number of yen from 0 to 9999999, not \"12.5\""},
      {"", "", "1230", "column first: missing: a result gives first, second and payout\n"
                       "races.csv:2: column second: missing: a result gives first, second and payout"},
  };
  for (const Case& c : refused) {
    const PredictRun run = withResult(c.first, c.second, c.payout);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "races.csv:2: " + std::string(c.message) + "\nkelvora: 0 races predicted, 1 skipped\n");
    EXPECT_EQ(run.log, "");
  }
}

}  // namespace
}  // namespace kelvora::test
