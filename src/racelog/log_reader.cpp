#include "racelog/log_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "console/console.h"
#include "console/cp932.h"
#include "console/number_parse.h"
#include "console/text_width.h"
#include "racelog/cp932.h"

namespace kelvora::racelog {
namespace {

// CP932 bytes to UTF-8; nullopt for bytes that are not CP932.
class Decoder {
 public:
  std::optional<std::string> decode(std::string_view bytes) {
    size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    if (ascii == bytes.size()) return std::string(bytes);
    // CP932 keeps no state and its bytes below 0x80 are ASCII, so a text
    // decodes as its leading ASCII and the rest decoded on their own. The
    // rest of a title or an item ("ﾚｰｽ 500万") repeats through a log: short
    // ones are decoded once.
    const std::string_view rest = bytes.substr(ascii);
    const bool remember = rest.size() <= kRememberedBytes;
    if (remember) {
      if (const auto known = known_.find(rest); known != known_.end()) {
        if (!known->second) return std::nullopt;
        std::string out(bytes.substr(0, ascii));
        out += *known->second;
        return out;
      }
    }
    std::optional<std::string> decoded = convert(rest);
    if (remember && known_.size() < kRememberedTexts) known_.emplace(rest, decoded);
    if (!decoded) return std::nullopt;
    decoded->insert(0, bytes.substr(0, ascii));
    return decoded;
  }

 private:
  static constexpr size_t kRememberedBytes = 32;
  static constexpr size_t kRememberedTexts = 4096;

  std::optional<std::string> convert(std::string_view bytes) { return console::decodeCp932(bytes); }

  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::unordered_map<std::string, std::optional<std::string>, TextHash, std::equal_to<>> known_;
};

Decoder& decoder() {
  static Decoder instance;
  return instance;
}

// The record's lines in their order; the rate line and the three result
// lines are always there, the others may be left out.
enum Step { kTitle, kNumbers, kIndices, kBets, kRate, kResult, kPayout, kBalance, kSteps };

const std::array<std::string, kSteps>& labelBytes() {
  static const std::array<std::string, kSteps> labels = {
      "", toCp932("馬　番"), toCp932("指　数"), toCp932("買い目"), toCp932("連対率"),
      toCp932(kResultLabel), toCp932(kPayoutLabel), toCp932(kBalanceLabel)};
  return labels;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct Item {
  std::string_view bytes;  // without quotes
  bool quoted = false;
};

// Items separated by commas outside double quotes, into items; false for a
// quote that is never closed or text stuck to a quoted item.
bool splitItems(std::string_view line, std::vector<Item>& items) {
  items.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (true) {
    const char* const start = p;
    while (p < end && blank(*p)) ++p;
    if (p < end && *p == '"') {
      const auto* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
      if (close == nullptr) return false;
      items.push_back({std::string_view(p + 1, static_cast<size_t>(close - p - 1)), true});
      p = close + 1;
      while (p < end && blank(*p)) ++p;
      if (p < end && *p != ',') return false;
    } else {
      // A bare item runs to the next comma and may hold no quote.
      const auto* comma = static_cast<const char*>(std::memchr(start, ',', static_cast<size_t>(end - start)));
      p = comma != nullptr ? comma : end;
      if (std::memchr(start, '"', static_cast<size_t>(p - start)) != nullptr) return false;
      items.push_back({trimBlanks(std::string_view(start, static_cast<size_t>(p - start))), false});
    }
    if (p >= end) break;
    ++p;  // the comma
  }
  return true;
}

bool isDateText(std::string_view s) {
  if (s.size() < 10) return false;
  for (size_t k = 0; k < 10; ++k) {
    const bool digit = s[k] >= '0' && s[k] <= '9';
    if ((k == 4 || k == 7) ? s[k] != '-' : !digit) return false;
  }
  return true;
}

// "-" and one to seven ASCII digits, nothing else: exact as a figure.
std::optional<Figure> shortWholeNumber(std::string_view s) {
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty() || s.size() > 7) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return static_cast<Figure>(negative ? -value : value);
}

std::optional<Figure> bareNumber(std::string_view utf8) {
  // The common case, a short whole number, is exact as a figure.
  utf8 = trimBlanks(utf8);
  const bool negative = !utf8.empty() && utf8.front() == '-';
  const std::string_view digits = utf8.substr(negative ? 1 : 0);
  if (!digits.empty() && digits.size() <= 7) {
    int value = 0;
    bool whole = true;
    for (char c : digits) {
      if (c < '0' || c > '9') {
        whole = false;
        break;
      }
      value = value * 10 + (c - '0');
    }
    if (whole) return static_cast<Figure>(negative ? -value : value);
  }
  const console::ParsedLine parsed = console::parseNumberLine(utf8);
  if (parsed.kind != console::ParsedLine::Kind::Number) return std::nullopt;
  return parsed.value;
}

std::optional<BetPairText> readPair(const std::string& text) {
  // numberText, " -", numberText; a hand-typed "6-2" reads as well.
  size_t dash = text.find(" -", 1);
  size_t skip = 2;
  if (dash == std::string::npos) {
    dash = text.find('-', 1);
    skip = 1;
  }
  if (dash == std::string::npos) return std::nullopt;
  const auto first = bareNumber(text.substr(0, dash));
  const auto second = bareNumber(text.substr(dash + skip));
  if (!first || !second) return std::nullopt;
  return BetPairText{text, *first, *second};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class Parser {
 public:
  explicit Parser(std::string_view bytes) : bytes_(bytes) {}

  LogContents run() {
    // Records have seven or eight lines: enough room for the usual log at
    // once, so the records are never moved to a larger block.
    size_t lineFeeds = 0;
    for (size_t lf = bytes_.find('\n'); lf != std::string_view::npos; lf = bytes_.find('\n', lf + 1)) ++lineFeeds;
    contents_.records.reserve(lineFeeds / 7 + 1);
    // A byte order mark that an editor put before the first line is no
    // part of it; the bytes stay where they are.
    size_t pos = bytes_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    int number = 1;
    while (pos < bytes_.size()) {
      const LogLine line = lineFrom(pos, number);
      if (titleLine(line)) {
        const LogLine last = readRecord(line);
        pos = last.end;
        number = last.number + 1;
      } else {
        addStray(line);
        pos = line.end;
        ++number;
      }
    }
    return std::move(contents_);
  }

 private:
  // The line that starts at pos, which must be inside the bytes.
  LogLine lineFrom(size_t pos, int number) const {
    LogLine line;
    line.number = number;
    line.begin = pos;
    const size_t lf = bytes_.find('\n', pos);
    if (lf == std::string_view::npos) {
      line.textEnd = line.end = bytes_.size();
    } else {
      line.end = lf + 1;
      line.textEnd = lf > pos && bytes_[lf - 1] == '\r' ? lf - 1 : lf;
    }
    return line;
  }

  std::string_view text(const LogLine& line) const {
    return bytes_.substr(line.begin, line.textEnd - line.begin);
  }

  // One quoted item that begins with a date.
  bool titleLine(const LogLine& line) const {
    const std::string_view t = text(line);
    if (t.size() < 12 || t.front() != '"' || t.back() != '"') return false;
    const std::string_view inner = t.substr(1, t.size() - 2);
    return inner.find('"') == std::string_view::npos && inner.find(',') == std::string_view::npos &&
           isDateText(inner);
  }

  // The step a line's label names, or -1.
  int stepOf(const std::vector<Item>& items) const {
    if (items.empty()) return -1;
    const std::string_view label = trimBlanks(items.front().bytes);
    if (label.size() < 2) return -1;
    for (int s = kNumbers; s < kSteps; ++s) {
      // The labels' first characters differ: most lines need one compare.
      const std::string& known = labelBytes()[static_cast<size_t>(s)];
      if (label[0] == known[0] && label[1] == known[1] && label == known) return s;
    }
    return -1;
  }

  void addStray(const LogLine& line) {
    const std::string_view t = text(line);
    std::optional<std::string> utf8 = decoder().decode(t);
    if (!utf8) {
      utf8 = std::string();
      for (char c : t) utf8->push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    }
    contents_.strayLines.push_back({line.number, line.begin, line.end, std::move(*utf8)});
  }

  static void fail(LogRecord& record, int lineNumber, std::string why) {
    if (!record.readable) return;
    record.readable = false;
    record.problemLine = lineNumber;
    record.problem = std::move(why);
  }

  std::optional<std::vector<std::string>> decodedItems(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (size_t k = 1; k < items.size(); ++k) {
      std::optional<std::string> utf8 = decoder().decode(items[k].bytes);
      if (!utf8) return std::nullopt;
      out.push_back(std::move(*utf8));
    }
    return out;
  }

  void readTitle(LogRecord& record, const LogLine& line) {
    const std::string_view t = text(line);
    std::optional<std::string> utf8 = decoder().decode(t.substr(1, t.size() - 2));
    if (!utf8) return fail(record, line.number, "the title holds bytes that are not Shift_JIS");
    record.title = std::move(*utf8);
    const std::string_view title = record.title;
    record.date = title.substr(0, 10);
    const size_t race = title.find("ﾚｰｽ ", 10);
    if (race == std::string::npos) return fail(record, line.number, "the title has no race number");
    const auto number = bareNumber(title.substr(10, race - 10));
    if (!number) return fail(record, line.number, "the title's race number is not a number");
    record.raceNumber = *number;
    record.className = title.substr(race + std::string_view("ﾚｰｽ ").size());
  }

  // A number item; CP932 bytes are decoded only when they are not ASCII.
  static std::optional<Figure> numberItem(std::string_view bytes) {
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        const std::optional<std::string> utf8 = decoder().decode(bytes);
        return utf8 ? bareNumber(*utf8) : std::nullopt;
      }
    }
    return bareNumber(bytes);
  }

  void readNumbers(LogRecord& record, const LogLine& line, const std::vector<Item>& items,
                   std::vector<Figure>& into) {
    if (items.size() < 2) return fail(record, line.number, "the line holds no numbers");
    into.reserve(items.size() - 1);
    for (size_t k = 1; k < items.size(); ++k) {
      if (!items[k].quoted) {
        if (const std::optional<Figure> whole = shortWholeNumber(items[k].bytes)) {
          into.push_back(*whole);
          continue;
        }
      }
      const auto value = items[k].quoted ? std::nullopt : numberItem(items[k].bytes);
      if (!value) return fail(record, line.number, "item " + std::to_string(k + 1) + " is not a number");
      into.push_back(*value);
    }
  }

  void readLine(LogRecord& record, int step, const LogLine& line, const std::vector<Item>& items) {
    switch (step) {
      case kNumbers:
        readNumbers(record, line, items, record.horseNumbers);
        return;
      case kIndices:
        readNumbers(record, line, items, record.indices);
        if (record.readable && record.indices.size() != record.horseNumbers.size()) {
          fail(record, line.number, "the indices do not match the horse numbers");
        }
        return;
      case kBets:
        if (items.size() < 2) return fail(record, line.number, "the bets line holds no pairs");
        record.pairs.reserve(items.size() - 1);
        for (size_t k = 1; k < items.size(); ++k) {
          const std::optional<std::string> utf8 = decoder().decode(items[k].bytes);
          const auto pair = utf8 && items[k].quoted ? readPair(*utf8) : std::nullopt;
          if (!pair) return fail(record, line.number, "item " + std::to_string(k + 1) + " is not a pair");
          record.pairs.push_back(*pair);
        }
        return;
      case kRate: {
        const std::optional<std::string> utf8 =
            items.size() == 2 ? decoder().decode(items[1].bytes) : std::nullopt;
        if (!utf8 || !items[1].quoted) return fail(record, line.number, "the rate line holds no rate text");
        record.rate = *utf8;
        return;
      }
      default:
        break;
    }
    // The three result lines.
    record.resultLines[step - kResult] = line;
    const auto values = decodedItems(items);
    if (!values) return fail(record, line.number, "the line holds bytes that are not Shift_JIS");
    bool blank = true;
    for (const std::string& v : *values) blank = blank && trimBlanks(v).empty();
    if (blank) return;
    filled_[step - kResult] = true;
    if (step == kResult) {
      const auto finishers = readFinishers(*values);
      if (!finishers) return fail(record, line.number, "the result is not two horse numbers");
      const int runners = record.runnerCount();
      if (runners > 0 && (finishers->first > runners || finishers->second > runners)) {
        return fail(record, line.number, "the result names a horse number above the field");
      }
      finishers_ = *finishers;
    } else if (step == kPayout) {
      const auto payout = readYen(*values, false);
      if (!payout) return fail(record, line.number, "the payout is not an amount in yen");
      payout_ = *payout;
    } else {
      const auto balance = readYen(*values, true);
      if (!balance) return fail(record, line.number, "the balance is not an amount in yen");
      record.writtenBalance = *balance;
    }
  }

  // From a title line to the balance line, the next title, or the end; the
  // last line it takes.
  LogLine readRecord(const LogLine& first) {
    LogRecord record;
    record.number = static_cast<int>(contents_.records.size()) + 1;
    record.begin = first.begin;
    record.firstLine = first.number;
    readTitle(record, first);
    filled_ = {false, false, false};
    int step = kTitle;
    LogLine last = first;
    while (step != kBalance && last.end < bytes_.size()) {
      const LogLine line = lineFrom(last.end, last.number + 1);
      if (titleLine(line)) break;
      last = line;
      const bool split = splitItems(text(line), items_);
      const int next = split ? stepOf(items_) : -1;
      const bool inOrder = next > step && (next != kIndices || step == kNumbers) &&
                           (step != kNumbers || next == kIndices) &&
                           (next <= kRate || next == step + 1);
      if (next < 0 || !inOrder) {
        fail(record, line.number,
             !split     ? "a double quote out of place"
             : next < 0 ? "a line that is not part of a record"
                        : "a line out of its place in the record");
        if (next == kBalance) step = kBalance;
        continue;
      }
      step = next;
      if (record.readable) readLine(record, step, line, items_);
    }
    record.end = last.end;
    record.lastLine = last.number;
    if (step != kBalance) fail(record, last.number, "the record ends before its balance line");
    if (record.readable) {
      const int filled = int{filled_[0]} + int{filled_[1]} + int{filled_[2]};
      if (filled_[0] && filled_[1]) {
        record.resultState = ResultState::Complete;
        record.outcome = RaceOutcome{finishers_.first, finishers_.second, payout_};
      } else {
        record.resultState = filled == 0 ? ResultState::Empty : ResultState::Partial;
      }
    } else {
      record.writtenBalance.reset();
    }
    contents_.records.push_back(std::move(record));
    return last;
  }

  std::string_view bytes_;
  std::vector<Item> items_;
  LogContents contents_;
  std::array<bool, 3> filled_{};
  std::pair<int, int> finishers_{};
  Yen payout_ = 0;
};

// ASCII digits only, or digit groups of three separated by commas.
std::optional<Yen> digitGroups(std::string_view s) {
  std::string digits;
  size_t group = 0;
  int groups = 0;
  for (char c : s) {
    if (c == ',') {
      if (group == 0 || group > 3 || (groups > 0 && group != 3)) return std::nullopt;
      group = 0;
      ++groups;
    } else if (c >= '0' && c <= '9') {
      digits.push_back(c);
      ++group;
    } else {
      return std::nullopt;
    }
  }
  if (group == 0 || (groups > 0 && group != 3) || digits.size() > 12) return std::nullopt;
  Yen value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// Every character in its half-width form; ASCII text is that already.
std::string halfWidth(std::string_view utf8) {
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) return console::toHalfWidth(utf8);
  }
  return std::string(utf8);
}

std::string halfWidthTrimmed(std::string_view utf8) {
  return std::string(trimBlanks(halfWidth(utf8)));
}

}  // namespace

std::optional<int> LogRecord::promisedRate() const {
  const std::string half = halfWidth(rate);
  if (half.size() < 2 || half.back() != '%') return std::nullopt;
  int value = 0;
  const char* last = half.data() + half.size() - 1;
  const auto [stop, error] = std::from_chars(half.data(), last, value);
  if (error != std::errc{} || stop != last) return std::nullopt;
  return value;
}

const LogRecord* LogContents::record(int number) const {
  if (number < 1 || number > static_cast<int>(records.size())) return nullptr;
  return &records[static_cast<size_t>(number - 1)];
}

std::vector<const LogRecord*> LogContents::unreadable() const {
  std::vector<const LogRecord*> out;
  for (const LogRecord& r : records) {
    if (!r.readable) out.push_back(&r);
  }
  return out;
}

LogContents parseLog(std::string_view bytes) { return Parser(bytes).run(); }

std::optional<std::pair<int, int>> readFinishers(const std::vector<std::string>& items) {
  std::vector<std::string> parts;
  for (const std::string& item : items) {
    const std::string half = halfWidth(item);
    size_t start = 0;
    while (true) {
      const size_t dash = half.find('-', start);
      parts.push_back(half.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
      if (dash == std::string::npos) break;
      start = dash + 1;
    }
  }
  if (parts.size() != 2) return std::nullopt;
  int numbers[2] = {0, 0};
  for (size_t k = 0; k < 2; ++k) {
    const std::string_view digits = trimBlanks(parts[k]);
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), numbers[k]);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (numbers[k] < 1 || numbers[k] > kMaxHorseNumber) return std::nullopt;
  }
  if (numbers[0] == numbers[1]) return std::nullopt;
  return std::pair{numbers[0], numbers[1]};
}

std::optional<Yen> readYen(const std::vector<std::string>& items, bool allowNegative) {
  // Commas between items are digit-group commas of one amount: 1,230.
  std::string joined;
  for (size_t k = 0; k < items.size(); ++k) {
    if (k > 0) joined += ',';
    joined += halfWidthTrimmed(items[k]);
  }
  std::string_view s = trimBlanks(joined);
  for (std::string_view unit : {"円", "yen"}) {
    if (s.size() >= unit.size() && s.substr(s.size() - unit.size()) == unit) {
      s = trimBlanks(s.substr(0, s.size() - unit.size()));
    }
  }
  for (std::string_view sign : {"\\", "¥", "￥"}) {
    if (s.starts_with(sign)) s = trimBlanks(s.substr(sign.size()));
  }
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s = trimBlanks(s.substr(1));
  }
  if (negative && !allowNegative) return std::nullopt;
  const auto value = digitGroups(s);
  if (!value || *value > kMaxPayout) return std::nullopt;
  return negative ? -*value : *value;
}

}  // namespace kelvora::racelog
