// A whole log read into records that own their texts, decoded to UTF-8, for
// tests that look at several records at once. The program itself never
// holds a log this way: it reads one record at a time (racelog/log_reader.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "racelog/cp932.h"
#include "racelog/log_reader.h"

namespace kelvora::test {

struct RecordCopy {
  int number = 0;
  size_t begin = 0, end = 0;
  racelog::LineNumber firstLine = 0, lastLine = 0;
  bool readable = true;
  racelog::LineNumber problemLine = 0;
  std::string problem;
  std::string title, date;
  console::Figure raceNumber = 0;
  std::string className;
  std::vector<console::Figure> horseNumbers, indices;
  struct Pair {
    std::string text;
    console::Figure first = 0, second = 0;
  };
  std::vector<Pair> pairs;
  std::string rate;
  racelog::LogLine resultLines[3];
  racelog::ResultState resultState = racelog::ResultState::Empty;
  std::optional<racelog::RaceOutcome> outcome;
  std::optional<racelog::Yen> writtenBalance;

  // Counts the horse numbers only, so a record without that line gives 0.
  int runnerCount() const { return static_cast<int>(horseNumbers.size()); }
};

struct StrayCopy {
  racelog::LineNumber number = 0;
  size_t begin = 0, end = 0;
  std::string text;
};

struct LogContents {
  std::vector<RecordCopy> records;
  std::vector<StrayCopy> strayLines;

  // The pointers lead into records: they hold only while this LogContents lives and its records
  // are neither added to nor moved.
  std::vector<const RecordCopy*> unreadable() const {
    std::vector<const RecordCopy*> out;
    for (const RecordCopy& r : records) {
      if (!r.readable) out.push_back(&r);
    }
    return out;
  }
};

// Bytes that are not CP932 give an empty string, so a caller cannot tell them from a text that was
// empty.
inline std::string utf8Of(std::string_view bytes) { return racelog::fromCp932(bytes).value_or(std::string()); }

// Copies field by field, so a new field of RecordCopy keeps its default until it is set here.
// Title, class name, rate and pair texts are decoded; date and problem are taken over as they are.
inline RecordCopy copyOf(const racelog::LogRecord& r) {
  RecordCopy c;
  c.number = r.number;
  c.begin = r.begin;
  c.end = r.end;
  c.firstLine = r.firstLine;
  c.lastLine = r.lastLine;
  c.readable = r.readable;
  c.problemLine = r.problemLine;
  c.problem = r.problem;
  c.title = utf8Of(r.title);
  c.date = r.date;
  c.raceNumber = r.raceNumber;
  c.className = utf8Of(r.className);
  c.horseNumbers.assign(r.horseNumbers.begin(), r.horseNumbers.end());
  c.indices.assign(r.indices.begin(), r.indices.end());
  for (const racelog::BetPairText& pair : r.pairs) c.pairs.push_back({utf8Of(pair.text), pair.first, pair.second});
  c.rate = utf8Of(r.rate);
  for (size_t k = 0; k < 3; ++k) c.resultLines[k] = r.resultLines[k];
  c.resultState = r.resultState;
  c.outcome = r.outcome;
  c.writtenBalance = r.writtenBalance;
  return c;
}

// Every record and stray line the reader gives from where it stands.
inline LogContents readLog(racelog::LogReader& reader) {
  LogContents contents;
  for (auto item = reader.next(); item != racelog::LogReader::Item::End; item = reader.next()) {
    if (item == racelog::LogReader::Item::Record) {
      // The copy is made before the next call of next(), so the records gathered do not depend on
      // what the reader holds later.
      contents.records.push_back(copyOf(reader.record()));
    } else {
      const racelog::StrayLine& s = reader.strayLine();
      std::optional<std::string> text = racelog::fromCp932(s.text);
      // A stray line may hold any bytes. When it does not decode as a whole, ASCII is kept and
      // each byte from 0x80 up becomes one question mark, so the line still shows up in a test's
      // message.
      if (!text) {
        text.emplace();
        // The cast matters where char is signed: a byte such as 0xFF would be negative there and
        // pass as ASCII.
        for (char ch : s.text) text->push_back(static_cast<unsigned char>(ch) < 0x80 ? ch : '?');
      }
      contents.strayLines.push_back({s.number, s.begin, s.end, std::move(*text)});
    }
  }
  return contents;
}

// The bytes need to last only for this call, as the result owns its texts.
inline LogContents readLog(std::string_view bytes) {
  racelog::LogReader reader(bytes);
  return readLog(reader);
}

}  // namespace kelvora::test
