// Reading KELVORA4.DAT back, one record at a time: the bytes are walked once
// and each record is handed on as views into them (log_record.h), with its
// byte range, so that a rewrite can change one record and keep every other
// byte. Nothing is kept of the records passed: a log of any length is read
// in the memory of its longest record, which ends at its balance line, at
// the next title, or after kForeignLines lines that are not its own in
// their place. A file is read in large blocks, never mapped: a program that
// cuts the file short meanwhile (an editor takes no lock) then ends the
// reading early instead of the process.
//
// Lines end in CR LF, or in LF alone where an editor rewrote the file, the
// last one also in CR alone (a log cut between the two); a UTF-8 byte order
// mark that an editor put at the start is passed over. The reader never
// guesses: a record with a line it cannot read is handed on as "unreadable"
// with that line's number, and a line outside every record as a stray
// line; neither stops the rest of the file from reading.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_blocks.h"
#include "racelog/cp932.h"
#include "racelog/log_labels.h"
#include "racelog/log_record.h"
#include "racelog/result_items.h"

namespace kelvora::racelog {

class LogReader {
 public:
  static constexpr size_t kBlockSize = size_t{1} << 18;
  // The lines that are not its labelled lines in their place that a
  // record may hold (memos typed into it): the next one ends the record
  // before it, and it and those after it up to the next title are lines
  // outside every record.
  static constexpr int kForeignLines = 64;

  // The log's bytes, all in memory; they must outlive the reader.
  explicit LogReader(std::string_view bytes);
  // The file open as fd, from its start and no further than limit bytes,
  // read in blocks of blockSize (more for a longer record).
  LogReader(int fd, size_t limit, size_t blockSize = kBlockSize);
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  enum class Item { Record, StrayLine, End };
  // The next record or stray line; what the one before showed is gone.
  // Throws std::system_error when the file cannot be read.
  Item next();
  const LogRecord& record() const { return record_; }
  const StrayLine& strayLine() const { return stray_; }
  // The bytes of the record last read, line ends included.
  std::string_view recordBytes() const { return data_.substr(record_.begin - base_, record_.end - record_.begin); }

  // Where the next item starts, and a return there.
  struct Place {
    size_t offset = 0;
    LineNumber line = 1;  // its line number
    int records = 0;  // the records before it
  };
  Place place() const { return {base_ + pos_, line_, records_}; }
  // Back to a place passed, or to the start (Place{}).
  void seek(const Place& place);

  // Passes over the lines before the title line of record number, which
  // next() then reads; the records on the way are only counted. False when
  // the log has fewer: records() then says how many it has.
  bool skipToRecord(int number);
  // The records passed so far.
  int records() const { return records_; }
  // The file ended before the limit it was to be read to: it was cut short
  // while it was read.
  bool cutShort() const { return file_ && file_->endedEarly(); }

 private:
  // A line of the bytes in hand; offsets from their start.
  struct Line {
    LineNumber number = 0;
    size_t begin = 0, textEnd = 0, end = 0;
  };
  struct LineItem {
    std::string_view bytes;  // without quotes
    bool quoted = false;
    // A bare item that is a short whole number (console::readShortWhole),
    // and its value: the items of the numbers lines, read as they are split
    // off.
    bool whole = false;
    Figure value = 0;
    bool ascii = false;  // every byte below 0x80: CP932 text as it is
  };
  enum class Parse { Done, NeedMore };
  enum Step { kTitle, kNumbers, kIndices, kBets, kRate, kResult, kPayout, kBalance, kSteps };

  // More bytes in hand after the current position, or the end of the file.
  void refill();
  bool passByteOrderMark();
  // The line starting at p; false when the bytes in hand end inside it.
  bool lineAt(size_t p, LineNumber number, Line& line) const;
  std::string_view text(const Line& line) const { return data_.substr(line.begin, line.textEnd - line.begin); }
  bool isTitle(const Line& line) const;
  int stepOf(int expected) const;
  bool splitItem(const char*& p, const char* end);
  bool readWholeNumbers(std::string_view rest, std::vector<Figure>& into);

  Parse readRecord(const Line& first);
  void readTitle(const Line& line);
  void readLine(int step, const Line& line);
  void readNumbers(const Line& line, std::vector<Figure>& into);
  void readPairs(const Line& line);
  void readResultLine(int step, const Line& line);
  void fail(LineNumber lineNumber, std::string_view why);
  void failAtItem(LineNumber lineNumber, size_t item, std::string_view why);
  LogLine inFile(const Line& line) const;

  // The bytes in hand, from file offset base_; final_ when they run to the
  // end of what is read.
  std::string_view data_;
  size_t base_ = 0;
  size_t pos_ = 0;
  bool final_ = true;
  LineNumber line_ = 1;
  int records_ = 0;

  // The file, when the bytes come from one.
  std::optional<files::FileBlocks> file_;

  const LabelBytes& labels_ = labelBytes();
  Cp932Check isCp932_;

  // The item last read, and the storage its views use.
  LogRecord record_;
  StrayLine stray_;
  std::vector<Figure> numbers_, indices_;
  std::vector<BetPairText> pairs_;
  std::vector<LineItem> items_;
  std::vector<std::string> decoded_;
  std::vector<std::string_view> values_;
  std::string problem_;
  bool filled_[3] = {false, false, false};
  std::pair<int, int> finishers_{};
  Yen payout_ = 0;
};

}  // namespace kelvora::racelog
