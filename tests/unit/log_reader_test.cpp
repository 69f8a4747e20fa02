// Reading the log back: records with their byte ranges, results in the forms
// people type, and the lines the reader cannot read, kept and reported; the
// same records whether the bytes are in memory or read from a file in
// blocks of any size, and a record found again where it starts.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "log_contents.h"
#include "log_fixture.h"
#include "racelog/log_reader.h"
#include "racelog/race_record.h"
#include "racelog/race_result.h"
#include "racelog/record_text.h"
#include "totals/log_totals.h"

namespace kelvora::racelog {
namespace {

using test::concat;
using test::exampleRecord;
using test::LogContents;
using test::logBytes;
using test::noPredictionRecord;
using test::RecordCopy;
using test::StrayCopy;
using test::withResult;

// Records and stray lines together cover every byte of the file, in order
// (but for a byte order mark before them).
void expectCoversFile(const LogContents& contents, size_t size) {
  // Records and stray lines come in two separate lists, so their ranges are put together and
  // sorted by start before the walk below can follow them through the file.
  std::vector<std::pair<size_t, size_t>> ranges;
  for (const RecordCopy& r : contents.records) ranges.emplace_back(r.begin, r.end);
  for (const StrayCopy& s : contents.strayLines) ranges.emplace_back(s.begin, s.end);
  std::sort(ranges.begin(), ranges.end());
  // A byte order mark at the start is no line of the file.
  size_t pos = !ranges.empty() && ranges.front().first == 3 ? 3 : 0;
  // Each range must start where the one before it ended. A gap or an overlap shows as a begin that
  // differs from pos; taking pos from the range's own end keeps one fault from failing the ranges
  // after it as well.
  for (const auto& [begin, end] : ranges) {
    EXPECT_EQ(begin, pos);
    pos = end;
  }
  // Catches bytes after the last range that nothing claimed. For an empty file there are no
  // ranges, pos stays 0, and that equals the size.
  EXPECT_EQ(pos, size);
}

// Cuts a record short, as an interrupted write would. The count must not exceed the number of
// lines given, since resize would then pad with empty lines. The vector is taken by value, so the
// caller's lines stay whole.
std::vector<std::string> firstLines(std::vector<std::string> lines, size_t count) {
  lines.resize(count);
  return lines;
}

// One log file as bytes, with the check of what must be read from it. An ASSERT that fails inside
// check returns from that function alone, so the test still goes on to the coverage check and the
// next case.
struct Case {
  const char* name;
  std::string bytes;
  std::function<void(const LogContents&)> check;
};

// Shared by two tests: one runs each check on the bytes in memory, the other reads the same bytes
// through a file and compares. A case added here is therefore tried with the small blocks and cut
// in half as well.
std::vector<Case> cases() {
  return {
      {"example record", logBytes(exampleRecord()),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 1u);
         const RecordCopy& r = c.records[0];
         EXPECT_TRUE(r.readable) << r.problem;
         EXPECT_EQ(r.number, 1);
         EXPECT_EQ(r.title, "1996-03-10 11ﾚｰｽ 500万");
         EXPECT_EQ(r.date, "1996-03-10");
         EXPECT_EQ(r.raceNumber, 11.0f);
         EXPECT_EQ(r.className, "500万");
         EXPECT_EQ(r.runnerCount(), 10);
         EXPECT_EQ(r.indices[6], -4.0f);
         ASSERT_EQ(r.pairs.size(), 5u);
         // The text keeps the blanks as logged, while first and second hold the numbers taken from
         // it.
         EXPECT_EQ(r.pairs[0].text, " 6 - 2");
         EXPECT_EQ(r.pairs[0].first, 6.0f);
         EXPECT_EQ(r.pairs[4].second, 4.0f);
         EXPECT_EQ(r.rate, "63%");
         EXPECT_EQ(totals::promisedRate(r.rate), 63);
         EXPECT_EQ(r.resultState, ResultState::Empty);
         EXPECT_EQ(r.firstLine, 1);
         EXPECT_EQ(r.lastLine, 8);
         EXPECT_EQ(r.resultLines[0].number, 6);
         EXPECT_TRUE(c.strayLines.empty());
       }},
      {"seven-line record without prediction", logBytes(noPredictionRecord()),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 1u);
         EXPECT_TRUE(c.records[0].readable) << c.records[0].problem;
         EXPECT_TRUE(c.records[0].pairs.empty());
         EXPECT_EQ(c.records[0].rate, "?%");
         // A rate without a number gives no value rather than 0, so it can't be mistaken for a
         // promise of 0%.
         EXPECT_EQ(totals::promisedRate(c.records[0].rate), std::nullopt);
         EXPECT_EQ(c.records[0].className, "新･未");
       }},
      {"results in the forms people type",
       logBytes(concat({withResult(exampleRecord(), "6,2", "1230", "730"),
                        withResult(exampleRecord(), "\"6-2\"", "\"1,230円\""),
                        withResult(exampleRecord(), "６,２", "１２３０"),
                        withResult(exampleRecord(), " 6 - 2 ", "1,230"),
                        withResult(exampleRecord(), "\"６－２\"", "1230円", "-500")})),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 5u);
         // All five spell the same outcome, 6 and 2 paying 1230: as two items, quoted with a
         // hyphen, in full-width digits, with blanks around, and with a full-width hyphen and a
         // yen sign in kanji.
         for (const RecordCopy& r : c.records) {
           SCOPED_TRACE(r.number);
           ASSERT_TRUE(r.readable) << r.problemLine << ": " << r.problem;
           ASSERT_EQ(r.resultState, ResultState::Complete);
           EXPECT_EQ(r.outcome->first, 6);
           EXPECT_EQ(r.outcome->second, 2);
           EXPECT_EQ(r.outcome->payout, 1230);
         }
         EXPECT_EQ(c.records[0].writtenBalance, 730);
         // A balance that was not typed is absent, not zero.
         EXPECT_EQ(c.records[1].writtenBalance, std::nullopt);
         // The balance is given back as written. These pairs with this outcome settle at 730 (see
         // the Settlement test), yet -500 is neither corrected nor refused.
         EXPECT_EQ(c.records[4].writtenBalance, -500);
         EXPECT_TRUE(c.strayLines.empty());
       }},
      {"LF-only file and a record a crash cut off at the end",
       logBytes(concat({exampleRecord(), noPredictionRecord(),
                        firstLines(exampleRecord(), 4)}),
                "\n"),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 3u);
         EXPECT_TRUE(c.records[0].readable) << c.records[0].problem;
         EXPECT_TRUE(c.records[1].readable) << c.records[1].problem;
         EXPECT_EQ(c.records[1].firstLine, 9);
         const RecordCopy& cut = c.records[2];
         EXPECT_FALSE(cut.readable);
         EXPECT_EQ(cut.number, 3);
         EXPECT_EQ(cut.problemLine, 19);
         EXPECT_NE(cut.problem.find("ends before"), std::string::npos) << cut.problem;
       }},
      {"a hand-mangled line and a result that is no result",
       logBytes(concat({withResult(exampleRecord(), "6,x", ""), withResult(exampleRecord(), "6,6", "100"),
                        withResult(exampleRecord(), "6,2", "12,30"), withResult(exampleRecord(), "6,12", "100"),
                        exampleRecord()})),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 5u);
         EXPECT_FALSE(c.records[0].readable);
         // "6,x" is on the result line, the sixth of the record.
         EXPECT_EQ(c.records[0].problemLine, 6);
         EXPECT_FALSE(c.records[1].readable);
         EXPECT_EQ(c.records[1].problemLine, 14);
         EXPECT_FALSE(c.records[2].readable);
         EXPECT_EQ(c.records[2].problemLine, 23);
         EXPECT_FALSE(c.records[3].readable) << "horse 12 is not in a 10-runner race";
         EXPECT_TRUE(c.records[4].readable);
         EXPECT_EQ(c.unreadable().size(), 4u);
       }},
      {"stray lines between records and inside one",
       logBytes(concat({exampleRecord(), {"memo: rain", ""}, noPredictionRecord()})) +
           logBytes({exampleRecord()[0], exampleRecord()[1], "garbage", exampleRecord()[2]}) +
           logBytes(concat({exampleRecord()})),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 4u);
         // Just the memo and the blank line after it are stray. "garbage" stands after a title, so
         // it belongs to the record that title opened and makes that record unreadable.
         ASSERT_EQ(c.strayLines.size(), 2u);
         EXPECT_EQ(c.strayLines[0].number, 9);
         EXPECT_EQ(c.strayLines[0].text, "memo: rain");
         EXPECT_EQ(c.strayLines[1].number, 10);
         EXPECT_TRUE(c.records[0].readable);
         EXPECT_TRUE(c.records[1].readable);
         // Stray lines take line numbers but no record numbers.
         EXPECT_EQ(c.records[1].number, 2);
         EXPECT_FALSE(c.records[2].readable);
         EXPECT_EQ(c.records[2].problemLine, 20);
         EXPECT_TRUE(c.records[3].readable) << c.records[3].problem;
         // The next title ends the broken record, so the damage does not spread to the record
         // after it.
         EXPECT_EQ(c.records[3].firstLine, 22);
       }},
      {"bytes that are not Shift_JIS", logBytes({exampleRecord()[0]}) + "\x85\xff\r\n",
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 1u);
         EXPECT_FALSE(c.records[0].readable);
         EXPECT_EQ(c.records[0].problemLine, 2);
       }},
      {"double quotes out of place, in a result and in a bare item",
       logBytes(concat({firstLines(exampleRecord(), 5), {"\"結　果\",6\"2", "\"配　当\"", "\"収　支\""},
                        {exampleRecord()[0], "x\"a\""}, firstLines(exampleRecord(), 1),
                        {"\"馬　番\",1,2,\"3"}, exampleRecord()})),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 4u);
         const int lines[] = {6, 10, 12};
         for (size_t k = 0; k < 3; ++k) {
           SCOPED_TRACE(k + 1);
           EXPECT_FALSE(c.records[k].readable);
           EXPECT_EQ(c.records[k].problemLine, lines[k]);
           EXPECT_EQ(c.records[k].problem, "a double quote out of place");
         }
         EXPECT_EQ(c.records[0].lastLine, 8) << "the record still ends at its balance line";
         EXPECT_TRUE(c.records[3].readable) << c.records[3].problem;
       }},
      {"a byte order mark before the first record", "\xEF\xBB\xBF" + logBytes(concat({exampleRecord(), exampleRecord()})),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 2u);
         EXPECT_TRUE(c.strayLines.empty());
         EXPECT_TRUE(c.records[0].readable) << c.records[0].problem;
         EXPECT_EQ(c.records[0].begin, 3u);
         EXPECT_EQ(c.records[0].firstLine, 1);
         EXPECT_EQ(c.records[1].number, 2);
       }},
      {"cut between the CR and the LF of its last line",
       logBytes(concat({exampleRecord(), exampleRecord()})).substr(0, 2 * logBytes(exampleRecord()).size() - 1),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 2u);
         EXPECT_TRUE(c.strayLines.empty());
         EXPECT_TRUE(c.records[1].readable) << c.records[1].problem;
         // A full CR LF would leave 2 bytes between the end of the text and the end of the line.
         // With the LF cut off, the lone CR must not end up in the text.
         EXPECT_EQ(c.records[1].resultLines[2].end - c.records[1].resultLines[2].textEnd, 1u) << "the CR ends it";
       }},
      {"a title followed by lines that are no record's, then a record",
       [] {
         std::vector<std::string> lines = {exampleRecord()[0]};
         for (int k = 0; k < 100; ++k) lines.push_back(k % 2 == 0 ? "memo" : "\"指　数\",1");
         return logBytes(concat({lines, exampleRecord()}));
       }(),
       [](const LogContents& c) {
         ASSERT_EQ(c.records.size(), 2u);
         EXPECT_FALSE(c.records[0].readable);
         // An open record takes in at most kForeignLines such lines after its title, and the rest
         // become stray. The expectations follow the constant, but it must stay below 100 or there
         // is no first stray line to look at.
         EXPECT_EQ(c.records[0].lastLine, 1 + LogReader::kForeignLines) << "the record ends after the bound";
         ASSERT_EQ(c.strayLines.size(), 100u - LogReader::kForeignLines);
         EXPECT_EQ(c.strayLines[0].number, 2 + LogReader::kForeignLines);
         EXPECT_TRUE(c.records[1].readable) << c.records[1].problem;
         EXPECT_EQ(c.records[1].firstLine, 102);
       }},
      {"empty file", "",
       [](const LogContents& c) {
         EXPECT_TRUE(c.records.empty());
         EXPECT_TRUE(c.strayLines.empty());
       }},
  };
}

TEST(LogReader, ReadsRecordsAndReportsWhatItCannotRead) {
  for (const Case& test : cases()) {
    SCOPED_TRACE(test.name);
    // The loop variable does not hide the namespace test: a name before :: is looked up among
    // namespaces and types, not variables.
    const LogContents contents = test::readLog(test.bytes);
    test.check(contents);
    expectCoversFile(contents, test.bytes.size());
  }
}

// A file in memory that the reader reads as it reads the log.
class MemoryFile {
 public:
  // An anonymous Linux file that lives as long as its descriptor, so nothing is left on disk. The
  // checks are EXPECT because ASSERT returns from its function, which a constructor does not
  // allow.
  explicit MemoryFile(const std::string& bytes) : fd_(::memfd_create("log", MFD_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    // This leaves the descriptor's offset at the end of the bytes, and several readers share the
    // descriptor, so a reader has to choose its own read positions.
    EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  ~MemoryFile() { ::close(fd_); }
  // The object owns the descriptor; a copy would close it a second time. Readers borrow it through
  // fd(), so the file must outlive them.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

void expectSameRecords(const LogContents& a, const LogContents& b) {
  ASSERT_EQ(a.records.size(), b.records.size());
  for (size_t k = 0; k < a.records.size(); ++k) {
    SCOPED_TRACE(k + 1);
    const RecordCopy& x = a.records[k];
    const RecordCopy& y = b.records[k];
    // Ties compare the fields in place without copying. Offsets and line numbers must count from
    // the start of the file, not of a block, to match those read from memory.
    EXPECT_EQ(std::tie(x.number, x.begin, x.end, x.firstLine, x.lastLine, x.readable, x.problemLine, x.problem),
              std::tie(y.number, y.begin, y.end, y.firstLine, y.lastLine, y.readable, y.problemLine, y.problem));
    EXPECT_EQ(std::tie(x.title, x.date, x.raceNumber, x.className, x.horseNumbers, x.indices, x.rate),
              std::tie(y.title, y.date, y.raceNumber, y.className, y.horseNumbers, y.indices, y.rate));
    ASSERT_EQ(x.pairs.size(), y.pairs.size());
    for (size_t p = 0; p < x.pairs.size(); ++p) EXPECT_EQ(x.pairs[p].text, y.pairs[p].text);
    for (size_t l = 0; l < 3; ++l) EXPECT_EQ(x.resultLines[l].end, y.resultLines[l].end);
    EXPECT_EQ(x.resultState, y.resultState);
    EXPECT_EQ(x.writtenBalance, y.writtenBalance);
    // Compares whether there is an outcome; its figures are looked at by the checks on the bytes
    // in memory.
    EXPECT_EQ(x.outcome.has_value(), y.outcome.has_value());
  }
  ASSERT_EQ(a.strayLines.size(), b.strayLines.size());
  for (size_t k = 0; k < a.strayLines.size(); ++k) {
    EXPECT_EQ(std::tie(a.strayLines[k].number, a.strayLines[k].begin, a.strayLines[k].text),
              std::tie(b.strayLines[k].number, b.strayLines[k].begin, b.strayLines[k].text));
  }
}

// A file is read in blocks; a record or line that runs over the end of one
// is read again once the next is in. Blocks of one byte on make every
// record cross them, and a limit below the size cuts the file there.
TEST(LogReader, ReadsTheSameRecordsFromAFileInBlocksOfAnySize) {
  for (const Case& test : cases()) {
    SCOPED_TRACE(test.name);
    const MemoryFile file(test.bytes);
    const LogContents inMemory = test::readLog(test.bytes);
    // The smallest blocks split two-byte characters, CR LF pairs and the byte order mark, not just
    // records.
    for (const size_t block : {1, 2, 3, 7, 64, 4096}) {
      SCOPED_TRACE(block);
      LogReader reader(file.fd(), test.bytes.size(), block);
      expectSameRecords(test::readLog(reader), inMemory);
      // A second pass after a return to the start reads them all again.
      reader.seek({});
      // Record and line numbers must start over too, not go on from the first pass.
      expectSameRecords(test::readLog(reader), inMemory);
    }
    // The half falls wherever it falls, even inside a line. The file has more bytes after it, but
    // the reader must end at its limit just as if the file did.
    const size_t cut = test.bytes.size() / 2;
    LogReader limited(file.fd(), cut, 5);
    expectSameRecords(test::readLog(limited), test::readLog(std::string_view(test.bytes).substr(0, cut)));
  }
}

// Line numbers past 2^31 (a log of more than 2 GiB of short lines): the
// reader set at a place on line 2^31 - 1 counts on past it, with no
// overflow (the sanitized build would stop at one).
TEST(LogReader, CountsLinesPastTwoToThe31) {
  const std::string bytes = logBytes(concat({{"memo", "memo"}, exampleRecord(), {"memo"}}));
  const MemoryFile file(bytes);
  constexpr std::int64_t kLast = 2147483647;
  LogReader reader(file.fd(), bytes.size());
  // The reader takes the line number of a place as given, so a few lines at byte 0 can stand for
  // the far end of a huge log.
  reader.seek({0, kLast, 0});
  ASSERT_EQ(reader.next(), LogReader::Item::StrayLine);
  EXPECT_EQ(std::int64_t{reader.strayLine().number}, kLast);
  ASSERT_EQ(reader.next(), LogReader::Item::StrayLine);
  // 2^31, the first number a signed 32-bit count can't hold.
  EXPECT_EQ(std::int64_t{reader.strayLine().number}, kLast + 1);
  ASSERT_EQ(reader.next(), LogReader::Item::Record);
  EXPECT_EQ(std::int64_t{reader.record().firstLine}, kLast + 2);
  // Eight lines, from kLast + 2 to kLast + 9; the last of them is also the third result line.
  EXPECT_EQ(std::int64_t{reader.record().lastLine}, kLast + 9);
  EXPECT_EQ(std::int64_t{reader.record().resultLines[2].number}, kLast + 9);
  ASSERT_EQ(reader.next(), LogReader::Item::StrayLine);
  EXPECT_EQ(std::int64_t{reader.strayLine().number}, kLast + 10);
  // After the last line the place already has the number of the line that would follow.
  EXPECT_EQ(std::int64_t{reader.place().line}, kLast + 11);
}

// A record is found again where it starts, and by its number without the
// records before it being read.
TEST(LogReader, FindsARecordByItsPlaceOrItsNumber) {
  const std::string bytes = "\xEF\xBB\xBF" + logBytes(concat({exampleRecord(), {"memo"}, noPredictionRecord(),
                                                               withResult(exampleRecord("1996-03-17 9ﾚｰｽ 900万"), "6,2", "1230")}));
  const MemoryFile file(bytes);
  for (const size_t block : {3, 4096}) {
    SCOPED_TRACE(block);
    LogReader reader(file.fd(), bytes.size(), block);
    std::vector<LogReader::Place> places;
    // The place is taken before each next(), so it is where the item about to be read starts;
    // taken afterwards it would point at the following one.
    for (LogReader::Place at = reader.place(); reader.next() != LogReader::Item::End; at = reader.place()) {
      places.push_back(at);
    }
    ASSERT_EQ(places.size(), 4u);  // three records and the memo
    reader.seek(places[2]);
    ASSERT_EQ(reader.next(), LogReader::Item::Record);
    EXPECT_EQ(reader.record().number, 2);
    EXPECT_EQ(reader.record().firstLine, 10);
    EXPECT_EQ(reader.recordBytes(), logBytes(noPredictionRecord()));

    for (int number = 1; number <= 3; ++number) {
      SCOPED_TRACE(number);
      reader.seek({});
      // Stops in front of the record, so the next() after it reads that record and not the one
      // following.
      ASSERT_TRUE(reader.skipToRecord(number));
      ASSERT_EQ(reader.next(), LogReader::Item::Record);
      EXPECT_EQ(reader.record().number, number);
      // The title shows that the right bytes were found, not just the right number. The third
      // record alone has the date of the 17th.
      EXPECT_EQ(test::utf8Of(reader.record().title).substr(0, 10), number == 3 ? "1996-03-17" : "1996-03-10");
    }
    ASSERT_EQ(reader.next(), LogReader::Item::End);
    reader.seek({});
    // With three records the fourth is not found, but the search has gone past them all and
    // counted them.
    EXPECT_FALSE(reader.skipToRecord(4));
    EXPECT_EQ(reader.records(), 3);
  }
}

TEST(ResultReaders, FinishersAndAmounts) {
  using P = std::optional<std::pair<int, int>>;
  // The items are the line's parts between commas: 6,2 comes as two, 6-2 as one that is split at
  // its hyphen.
  EXPECT_EQ(readFinishers({"6", "2"}), P({6, 2}));
  EXPECT_EQ(readFinishers({"6-2"}), P({6, 2}));
  // 18 is the highest horse number taken and 1 the lowest, as 19 and 0 below are refused. The
  // order of finish is kept, not sorted.
  EXPECT_EQ(readFinishers({"１８－１"}), P({18, 1}));
  EXPECT_EQ(readFinishers({"6"}), std::nullopt);
  EXPECT_EQ(readFinishers({"6", "2", "3"}), std::nullopt);
  EXPECT_EQ(readFinishers({"2.5", "7"}), std::nullopt);
  EXPECT_EQ(readFinishers({"0", "7"}), std::nullopt);
  EXPECT_EQ(readFinishers({"19", "7"}), std::nullopt);

  EXPECT_EQ(readYen({"1230"}, false), 1230);
  // An unquoted 1,230 has been split at its comma, so the parts are joined again as groups of
  // thousands.
  EXPECT_EQ(readYen({"1", "230"}, false), 1230);
  EXPECT_EQ(readYen({"12,345円"}, false), 12345);
  EXPECT_EQ(readYen({"１，２３０円"}, false), 1230);
  // The second argument says whether an amount may be negative: the same text is read with true
  // and refused with false.
  EXPECT_EQ(readYen({"-500"}, true), -500);
  EXPECT_EQ(readYen({"-500"}, false), std::nullopt);
  EXPECT_EQ(readYen({"12,30"}, false), std::nullopt);
  EXPECT_EQ(readYen({"1230.5"}, false), std::nullopt);
  EXPECT_EQ(readYen({"10,000,000"}, false), std::nullopt) << "beyond what the log holds exactly";
}

// A record's pairs as the report and the results screen show them: each
// without its blanks, decoded when it is not ASCII, a blank between two.
TEST(RecordText, PairsAsShown) {
  const struct {
    std::vector<std::string_view> logged;
    std::string shown;
  } cases[] = {
      {{}, ""},
      {{" 6 - 2"}, "6-2"},
      {{" 8 - 10", " 8 - 13", "1-2"}, "8-10 8-13 1-2"},
      {{" 6 - 2", "\x82\x55 - \x82\x51"}, "6-2 ６-２"},  // full-width digits in CP932
      {{"\xFF - 2", " 3 - 4"}, "?-2 3-4"},                  // not CP932: its ASCII, "?" for the rest
  };
  for (const auto& c : cases) {
    std::vector<BetPairText> pairs;
    // The numbers are left at 0 because the text shown is made from the logged text alone.
    for (const std::string_view text : c.logged) pairs.push_back({text, 0, 0});
    LogRecord record;
    record.pairs = pairs;
    EXPECT_EQ(pairsText(record), c.shown) << c.shown;
    std::string after = "before ";
    appendPairs(after, record);
    // Appends to what is there without clearing it or adding a blank of its own; with no pairs the
    // text stays as it was.
    EXPECT_EQ(after, "before " + c.shown);
  }
}

TEST(Settlement, TicketsHitsAndBalance) {
  const std::string bytes = logBytes(exampleRecord());
  LogReader reader(bytes);
  ASSERT_EQ(reader.next(), LogReader::Item::Record);
  const auto pairs = reader.record().pairs;
  struct Row {
    RaceOutcome outcome;
    int hits;
    Yen balance;
  };
  // Five tickets at 100 each cost 500. A hit pays 1230 - 500 = 730 in either order of finish; a
  // miss loses the 500, whatever the payout.
  for (const Row& row : {Row{{6, 2, 1230}, 1, 730}, Row{{2, 6, 1230}, 1, 730}, Row{{4, 2, 880}, 1, 380},
                         Row{{1, 2, 5000}, 0, -500}}) {
    const Settlement s = settle(pairs, row.outcome);
    EXPECT_EQ(s.tickets, 5);
    EXPECT_EQ(s.hits, row.hits);
    EXPECT_EQ(s.stake, 500);
    EXPECT_EQ(s.balance(), row.balance);
  }
  EXPECT_EQ(settle(std::span<const BetPairText>(), {6, 2, 1230}).balance(), 0) << "no prediction, no tickets";

  // A favourite typed as 2.5 makes no ticket: it costs nothing and never hits.
  const std::vector<BetPairText> fractional = {{" 2.5 - 7", 2.5f, 7.0f}, {" 7 - 3", 7.0f, 3.0f}};
  const Settlement s = settle(fractional, {7, 3, 450});
  EXPECT_EQ(s.tickets, 1);
  EXPECT_EQ(s.nonTickets, 1);
  // Just the 7-3 pair is paid for: 450 - 100 = 350.
  EXPECT_EQ(s.balance(), 350);
  // 2.5 must not be cut down to 2, or the pair 2.5 - 7 would hit here.
  EXPECT_EQ(settle(fractional, {2, 7, 450}).hits, 0);

  // The balance is written as passed in, not worked out from the outcome, and the lines come out
  // in CP932, ready for the log.
  const auto lines = resultLines({6, 2, 1230}, -500);
  EXPECT_EQ(lines[0], toCp932("\"結　果\",6,2"));
  EXPECT_EQ(lines[1], toCp932("\"配　当\",1230"));
  EXPECT_EQ(lines[2], toCp932("\"収　支\",-500"));
}

}  // namespace
}  // namespace kelvora::racelog
