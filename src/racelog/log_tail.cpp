#include "racelog/log_tail.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/shown_text.h"
#include "racelog/log_labels.h"
#include "racelog/log_reader.h"
#include "racelog/race_record.h"
#include "racelog/race_result.h"

namespace kelvora::racelog {
namespace {

// More than any record the program writes: a tail whose record began
// further back is no record of the program's.
constexpr off_t kLookBack = off_t{1} << 16;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool readAt(int fd, off_t at, std::string& into) {
  size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::pread(fd, into.data() + done, into.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A quote and as much of a date (YYYY-MM-DD) as the bytes hold.
bool beginsTitle(std::string_view tail) {
  if (tail.empty() || tail.front() != '"') return false;
  for (size_t k = 1; k < tail.size() && k <= 10; ++k) {
    const char c = tail[k];
    const bool digit = c >= '0' && c <= '9';
    if ((k == 5 || k == 8) ? c != '-' : !digit) return false;
  }
  return true;
}

// The quoted label of one of a record's lines, or a piece of one.
bool beginsLabelledLine(std::string_view tail) {
  for (const std::string& label : labelBytes().labels) {
    const std::string quoted = '"' + label + '"';
    if (tail.starts_with(quoted) || std::string_view(quoted).starts_with(tail)) return true;
  }
  return false;
}

// The balance line the record's result gives, without its line end.
std::string balanceLineOf(const LogRecord& record) {
  if (record.resultState == ResultState::Complete && record.outcome) {
    return resultLines(*record.outcome, settle(record.pairs, *record.outcome).balance())[2];
  }
  return '"' + labelBytes().labels.back() + '"';
}

// The record that the tail, bytes [tailAt, end) of window, ends; the window
// runs to the end of the file and starts at start in it.
LogEnd recordEndedBy(std::string_view window, off_t start, size_t tailAt) {
  const LogEnd hand{LogEnd::Kind::LastLineUnended, 0};
  // Lines from the first that starts inside the window.
  size_t from = 0;
  if (start > 0) {
    const size_t lf = window.find('\n');
    if (lf == std::string_view::npos || lf + 1 > tailAt) return hand;
    from = lf + 1;
  }
  LogReader reader(window.substr(from));
  // A record that ends where the window ends is the last item read.
  std::optional<LogRecord> last;
  for (LogReader::Item item; (item = reader.next()) != LogReader::Item::End;) {
    if (item == LogReader::Item::Record && from + reader.record().end == window.size()) last = reader.record();
  }
  if (!last) return hand;
  const LogRecord& record = *last;
  const std::string_view tail = window.substr(tailAt);
  const LogEnd cut{LogEnd::Kind::UnfinishedRecord, start + static_cast<off_t>(from + record.begin)};
  if (record.firstLine == record.lastLine) return hand;
  if (!record.readable) {
    return record.problemLine == record.lastLine && beginsLabelledLine(tail) ? cut : hand;
  }
  const std::string whole = balanceLineOf(record);
  return tail.size() < whole.size() && std::string_view(whole).starts_with(tail) ? cut : hand;
}

}  // namespace

LogEnd lookAtEnd(int fd, off_t size) {
  if (size <= 0) return {};
  // The last byte alone first: a log as the writers leave it ends in LF.
  std::string last(1, '\0');
  if (!readAt(fd, size - 1, last) || last[0] == '\n') return {};
  if (last[0] == '\r') return {LogEnd::Kind::EndsInCarriageReturn, 0};
  const off_t start = size > kLookBack ? size - kLookBack : 0;
  std::string window(static_cast<size_t>(size - start), '\0');
  // The last byte is no line end: a window that cannot be read leaves
  // the last line as it is, ended before the next record.
  if (!readAt(fd, start, window)) return {LogEnd::Kind::LastLineUnended, 0};
  const size_t lf = window.rfind('\n');
  if (lf == std::string::npos && start > 0) return {LogEnd::Kind::LastLineUnended, 0};
  size_t tailAt = lf == std::string::npos ? 0 : lf + 1;
  std::string_view tail = std::string_view(window).substr(tailAt);
  if (start + static_cast<off_t>(tailAt) == 0 && tail.starts_with(kByteOrderMark)) {
    tail.remove_prefix(kByteOrderMark.size());
  }
  // A quote alone may begin a title or a record's next line: the record
  // it is in goes with it.
  const LogEnd inRecord = recordEndedBy(window, start, tailAt);
  if (inRecord.kind == LogEnd::Kind::UnfinishedRecord || !beginsTitle(tail)) return inRecord;
  return {LogEnd::Kind::UnfinishedRecord, start + static_cast<off_t>(tailAt)};
}

std::int64_t lineNumberAt(int fd, off_t offset) {
  std::int64_t line = 1;
  std::vector<char> block(size_t{1} << 20);
  for (off_t at = 0; at < offset;) {
    const auto want = static_cast<size_t>(std::min<off_t>(offset - at, static_cast<off_t>(block.size())));
    const ssize_t n = ::pread(fd, block.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (const char* p = block.data(), *end = p + n; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr; ++p) {
      ++line;
    }
    at += n;
  }
  return line;
}

std::string cutMessage(const std::string& path, off_t bytes, std::int64_t line) {
  return console::shownPath(path) + " ended in an unfinished record (a write cut short); its " +
         std::to_string(bytes) + " byte(s) from line " + std::to_string(line) +
         " on, without a line end, were cut off";
}

bool cutUnfinishedRecord(int fd, off_t size, off_t from, const std::string& path, const CutNote& note) {
  const std::int64_t line = lineNumberAt(fd, from);
  if (::ftruncate(fd, from) != 0) return false;
  if (note) note(cutMessage(path, size - from, line));
  return true;
}

}  // namespace kelvora::racelog
