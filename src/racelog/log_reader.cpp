#include "racelog/log_reader.h"

#include <cstring>

#include "console/number_parse.h"
#include "racelog/cp932.h"

namespace kelvora::racelog {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool isDateText(std::string_view s) {
  if (s.size() < 10) return false;
  for (size_t k = 0; k < 10; ++k) {
    const bool digit = s[k] >= '0' && s[k] <= '9';
    if ((k == 4 || k == 7) ? s[k] != '-' : !digit) return false;
  }
  return true;
}

// A number that is not a short whole number, given in CP932 bytes without
// blanks around it: read as the number reader reads a typed line, full-width
// digits typed by hand in their decoded form.
bool typedNumber(std::string_view bytes, Figure& number) {
  std::optional<std::string> decoded;
  if (!isAscii(bytes)) {
    decoded = fromCp932(bytes);
    if (!decoded) return false;
  }
  const console::ParsedLine parsed = console::parseNumberLine(decoded ? *decoded : bytes);
  if (parsed.kind != console::ParsedLine::Kind::Number) return false;
  number = parsed.value;
  return true;
}

// A number given in CP932 bytes, blanks around it; most are short whole
// numbers. The numbers are handed back through a reference, with true when
// there is one.
inline bool numberInBytes(std::string_view bytes, Figure& number) {
  const std::string_view plain = trimBlanks(bytes);
  return console::readShortWhole(plain, number) || typedNumber(plain, number);
}

// numberText, " -", numberText; a hand-typed "6-2" reads as well. The hyphen
// and the blank are never a trail byte, so the bytes split where the
// decoded text would.
bool readPair(std::string_view bytes, bool ascii, Cp932Check& isText, BetPairText& pair) {
  if (!ascii && !isText(bytes)) return false;
  // The first " -" after the first byte, else the first "-" there.
  size_t dash = std::string_view::npos;
  size_t skip = 2;
  for (size_t i = 1; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == ' ' && bytes[i + 1] == '-') {
      dash = i;
      break;
    }
  }
  if (dash == std::string_view::npos) {
    skip = 1;
    for (size_t i = 1; i < bytes.size() && dash == std::string_view::npos; ++i) {
      if (bytes[i] == '-') dash = i;
    }
  }
  if (dash == std::string_view::npos) return false;
  pair.text = bytes;
  return numberInBytes(bytes.substr(0, dash), pair.first) && numberInBytes(bytes.substr(dash + skip), pair.second);
}

// Where the race word ("ﾚｰｽ ") starts in a title from `from` on, walking the title's
// characters so that a trail byte never starts a match; npos for nowhere.
size_t findRaceWord(std::string_view title, size_t from, std::string_view word) {
  for (size_t i = from; i < title.size(); i += isLeadByte(title[i]) ? 2 : 1) {
    if (title[i] == word.front() && title.compare(i, word.size(), word) == 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace

LogReader::LogReader(std::string_view bytes) : data_(bytes) {}

LogReader::LogReader(int fd, size_t limit, size_t blockSize) : final_(limit == 0), file_(std::in_place, fd, limit, blockSize) {}

void LogReader::seek(const Place& place) {
  line_ = place.line;
  records_ = place.records;
  if (!file_ || (place.offset >= base_ && place.offset <= base_ + data_.size())) {
    pos_ = place.offset - base_;
    return;
  }
  file_->restartAt(place.offset);
  data_ = {};
  base_ = place.offset;
  pos_ = 0;
  final_ = file_->atEnd();
}

// The bytes from the current position on stay in hand, and more follow.
void LogReader::refill() {
  file_->readMore(pos_);
  data_ = file_->bytes();
  base_ = file_->offset();
  pos_ = 0;
  final_ = file_->atEnd();
}

// A byte order mark that an editor put before the first line is no part of
// it; the bytes stay where they are. False when too few bytes are in hand.
bool LogReader::passByteOrderMark() {
  if (base_ + pos_ != 0) return true;
  if (data_.size() < kByteOrderMark.size() && !final_) return false;
  if (data_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  return true;
}

bool LogReader::lineAt(size_t p, LineNumber number, Line& line) const {
  line.number = number;
  line.begin = p;
  const auto* lf = static_cast<const char*>(std::memchr(data_.data() + p, '\n', data_.size() - p));
  if (lf == nullptr) {
    if (!final_) return false;
    // A log cut between a CR and its LF: the CR ends the last line.
    line.end = data_.size();
    line.textEnd = line.end > p && data_[line.end - 1] == '\r' ? line.end - 1 : line.end;
    return true;
  }
  const auto at = static_cast<size_t>(lf - data_.data());
  line.end = at + 1;
  line.textEnd = at > p && data_[at - 1] == '\r' ? at - 1 : at;
  return true;
}

// One quoted item that begins with a date.
bool LogReader::isTitle(const Line& line) const {
  const std::string_view t = text(line);
  if (t.size() < 12 || t.front() != '"' || t.back() != '"') return false;
  const std::string_view inner = t.substr(1, t.size() - 2);
  return isDateText(inner) && inner.find('"') == std::string_view::npos &&
         inner.find(',') == std::string_view::npos;
}

LogReader::Item LogReader::next() {
  for (;;) {
    if (passByteOrderMark()) {
      if (pos_ == data_.size() && final_) {
        // Another pass reads what this one read, however the file grew.
        if (file_) file_->endHere();
        return Item::End;
      }
      Line line;
      if (pos_ < data_.size() && lineAt(pos_, line_, line)) {
        if (!isTitle(line)) {
          stray_ = {line.number, base_ + line.begin, base_ + line.end, text(line)};
          pos_ = line.end;
          ++line_;
          return Item::StrayLine;
        }
        if (readRecord(line) == Parse::Done) return Item::Record;
      }
    }
    refill();
  }
}

bool LogReader::skipToRecord(int number) {
  for (;;) {
    if (passByteOrderMark()) {
      if (pos_ == data_.size() && final_) return false;
      Line line;
      while (pos_ < data_.size() && lineAt(pos_, line_, line)) {
        if (isTitle(line)) {
          if (records_ + 1 == number) return true;
          ++records_;
        }
        pos_ = line.end;
        ++line_;
      }
      if (pos_ == data_.size() && final_) return false;
    }
    refill();
  }
}

// One item from p on, up to the comma after it or the end, where p is left:
// items are separated by commas outside double quotes. False for a quote
// that is never closed or text stuck to a quoted item.
bool LogReader::splitItem(const char*& p, const char* end) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const char* const start = p;
  while (p < end && blank(*p)) ++p;
  if (p < end && *p == '"') {
    const char* const open = ++p;
    unsigned char bits = 0;
    while (p < end && *p != '"') bits |= static_cast<unsigned char>(*p++);
    if (p == end) return false;
    items_.push_back({std::string_view(open, static_cast<size_t>(p - open)), true, false, 0, bits < 0x80});
    ++p;
    while (p < end && blank(*p)) ++p;
    return p == end || *p == ',';
  }
  // A bare item runs to the next comma and may hold no quote.
  p = start;
  while (p < end && *p != ',' && *p != '"') ++p;
  if (p < end && *p == '"') return false;
  const std::string_view bytes(start, static_cast<size_t>(p - start));
  LineItem item{bytes, false, false, 0, isAscii(bytes)};
  item.whole = console::readShortWhole(bytes, item.value);
  if (!item.whole) item.bytes = trimBlanks(bytes);
  items_.push_back(item);
  return true;
}

// The items of a numbers line after its label when they are what the race
// writer puts there, short whole numbers and commas alone: read straight
// into the record. False for anything else, which is then split and read
// item by item.
bool LogReader::readWholeNumbers(std::string_view rest, std::vector<Figure>& into) {
  const size_t before = into.size();
  while (!rest.empty() && rest.front() == ',') {
    rest.remove_prefix(1);
    Figure value = 0;
    const size_t taken = console::takeShortWhole(rest, value);
    if (taken == 0 || (taken < rest.size() && rest[taken] != ',')) break;
    into.push_back(value);
    rest.remove_prefix(taken);
    if (rest.empty()) return true;
  }
  into.resize(before);
  return false;
}

// The step the line's label names, or -1. The label of the step that
// follows in a record is looked at first: in a record as the program
// writes it, that is the one.
int LogReader::stepOf(int expected) const {
  if (items_.empty()) return -1;
  const std::string_view label = trimBlanks(items_.front().bytes);
  const auto& labels = labels_.labels;
  const auto labelOf = [&](int s) { return std::string_view(labels[static_cast<size_t>(s - kNumbers)]); };
  if (expected >= kNumbers && expected < kSteps && label == labelOf(expected)) return expected;
  for (int s = kNumbers; s < kSteps; ++s) {
    if (label == labelOf(s)) return s;
  }
  return -1;
}

void LogReader::fail(LineNumber lineNumber, std::string_view why) {
  if (!record_.readable) return;
  record_.readable = false;
  record_.problemLine = lineNumber;
  record_.problem = why;
}

void LogReader::failAtItem(LineNumber lineNumber, size_t item, std::string_view why) {
  if (!record_.readable) return;
  problem_ = "item " + std::to_string(item + 1) + " " + std::string(why);
  fail(lineNumber, problem_);
}

LogLine LogReader::inFile(const Line& line) const {
  return {line.number, base_ + line.begin, base_ + line.textEnd, base_ + line.end};
}

void LogReader::readTitle(const Line& line) {
  const std::string_view t = text(line);
  const std::string_view title = t.substr(1, t.size() - 2);
  record_.title = title;
  if (!isCp932_(title)) return fail(line.number, "the title holds bytes that are not Shift_JIS");
  record_.date = title.substr(0, 10);
  const size_t race = findRaceWord(title, 10, labels_.raceWord);
  if (race == std::string_view::npos) return fail(line.number, "the title has no race number");
  Figure number = 0;
  if (!numberInBytes(title.substr(10, race - 10), number)) {
    return fail(line.number, "the title's race number is not a number");
  }
  record_.raceNumber = number;
  record_.className = title.substr(race + labels_.raceWord.size());
}

void LogReader::readNumbers(const Line& line, std::vector<Figure>& into) {
  if (items_.size() < 2) return fail(line.number, "the line holds no numbers");
  for (size_t k = 1; k < items_.size(); ++k) {
    const LineItem& item = items_[k];
    if (item.whole) {
      into.push_back(item.value);
      continue;
    }
    Figure value = 0;
    if (item.quoted || !numberInBytes(item.bytes, value)) return failAtItem(line.number, k, "is not a number");
    into.push_back(value);
  }
}

void LogReader::readPairs(const Line& line) {
  if (items_.size() < 2) return fail(line.number, "the bets line holds no pairs");
  for (size_t k = 1; k < items_.size(); ++k) {
    BetPairText pair;
    if (!items_[k].quoted || !readPair(items_[k].bytes, items_[k].ascii, isCp932_, pair)) {
      return failAtItem(line.number, k, "is not a pair");
    }
    pairs_.push_back(pair);
  }
}

void LogReader::readLine(int step, const Line& line) {
  switch (step) {
    case kNumbers:
      return readNumbers(line, numbers_);
    case kIndices:
      readNumbers(line, indices_);
      if (record_.readable && indices_.size() != numbers_.size()) {
        fail(line.number, "the indices do not match the horse numbers");
      }
      return;
    case kBets:
      return readPairs(line);
    case kRate:
      if (items_.size() != 2 || !items_[1].quoted || !(items_[1].ascii || isCp932_(items_[1].bytes))) {
        return fail(line.number, "the rate line holds no rate text");
      }
      record_.rate = items_[1].bytes;
      return;
    default:
      return readResultLine(step, line);
  }
}

// The result, payout and balance lines, whose items are read in their
// decoded form when they are not ASCII.
void LogReader::readResultLine(int step, const Line& line) {
  const auto k = static_cast<size_t>(step - kResult);
  record_.resultLines[k] = inFile(line);
  values_.clear();
  decoded_.resize(items_.size());
  for (size_t i = 1; i < items_.size(); ++i) {
    const std::string_view bytes = items_[i].bytes;
    if (isAscii(bytes)) {
      values_.push_back(bytes);
      continue;
    }
    std::optional<std::string> utf8 = fromCp932(bytes);
    if (!utf8) return fail(line.number, "the line holds bytes that are not Shift_JIS");
    decoded_[i] = std::move(*utf8);
    values_.push_back(decoded_[i]);
  }
  bool blank = true;
  for (const std::string_view v : values_) blank = blank && trimBlanks(v).empty();
  if (blank) return;
  filled_[k] = true;
  if (step == kResult) {
    const auto finishers = readFinishers(values_);
    if (!finishers) return fail(line.number, "the result is not two horse numbers");
    const int runners = static_cast<int>(numbers_.size());
    if (runners > 0 && (finishers->first > runners || finishers->second > runners)) {
      return fail(line.number, "the result names a horse number above the field");
    }
    finishers_ = *finishers;
  } else if (step == kPayout) {
    const auto payout = readYen(values_, false);
    if (!payout) return fail(line.number, "the payout is not an amount in yen");
    payout_ = *payout;
  } else {
    const auto balance = readYen(values_, true);
    if (!balance) return fail(line.number, "the balance is not an amount in yen");
    record_.writtenBalance = *balance;
  }
}

// From a title line to the balance line, the next title, or the end.
LogReader::Parse LogReader::readRecord(const Line& first) {
  record_ = LogRecord{};
  numbers_.clear();
  indices_.clear();
  pairs_.clear();
  record_.number = records_ + 1;
  record_.firstLine = first.number;
  readTitle(first);
  filled_[0] = filled_[1] = filled_[2] = false;
  int step = kTitle;
  int foreign = 0;  // lines that are none of the record's
  Line last = first;
  while (step != kBalance) {
    if (last.end == data_.size()) {
      if (!final_) return Parse::NeedMore;
      break;
    }
    Line line;
    if (!lineAt(last.end, last.number + 1, line)) return Parse::NeedMore;
    if (isTitle(line)) break;
    const Line before = last;
    last = line;
    const auto inOrder = [step](int next) {
      return next > step && (next != kIndices || step == kNumbers) && (step != kNumbers || next == kIndices) &&
             (next <= kRate || next == step + 1);
    };
    // The label first: the numbers lines in their place, as the race writer
    // puts them, are read straight after it.
    const std::string_view bytes = text(line);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    items_.clear();
    bool split = splitItem(p, end);
    int next = split ? stepOf(step + 1) : -1;
    if ((next == kNumbers || next == kIndices) && inOrder(next) &&
        readWholeNumbers(std::string_view(p, static_cast<size_t>(end - p)), next == kNumbers ? numbers_ : indices_)) {
      step = next;
      if (record_.readable && step == kIndices && indices_.size() != numbers_.size()) {
        fail(line.number, "the indices do not match the horse numbers");
      }
      continue;
    }
    while (split && p < end) split = splitItem(++p, end);
    if (!split) next = -1;
    if (next < 0 || !inOrder(next)) {
      // A title followed by lines of anything else ends after a few of
      // them: a record is never held longer than that, however long the
      // file.
      if (next != kBalance && ++foreign > kForeignLines) {
        last = before;
        break;
      }
      fail(line.number, !split     ? "a double quote out of place"
                        : next < 0 ? "a line that is not part of a record"
                                   : "a line out of its place in the record");
      if (next == kBalance) step = kBalance;
      continue;
    }
    step = next;
    if (record_.readable) readLine(step, line);
  }
  record_.begin = base_ + first.begin;
  record_.end = base_ + last.end;
  record_.lastLine = last.number;
  if (step != kBalance) fail(last.number, "the record ends before its balance line");
  if (record_.readable) {
    const int filled = int{filled_[0]} + int{filled_[1]} + int{filled_[2]};
    if (filled_[0] && filled_[1]) {
      record_.resultState = ResultState::Complete;
      record_.outcome = RaceOutcome{finishers_.first, finishers_.second, payout_};
    } else {
      record_.resultState = filled == 0 ? ResultState::Empty : ResultState::Partial;
    }
    record_.horseNumbers = numbers_;
    record_.indices = indices_;
    record_.pairs = pairs_;
  } else {
    record_.writtenBalance.reset();
  }
  ++records_;
  line_ = last.number + 1;
  pos_ = last.end;
  return Parse::Done;
}

}  // namespace kelvora::racelog
