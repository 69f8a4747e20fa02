#include "batch/csv_reader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <optional>

#include "racelog/cp932.h"

namespace kelvora::batch {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlankRow(const std::vector<std::string_view>& fields) {
  for (const std::string_view field : fields) {
    if (field.find_first_not_of(' ') != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

CsvReader::CsvReader(int fd, size_t limit, size_t blockSize)
    : final_(false), file_(std::in_place, fd, limit, blockSize), fd_(fd) {}

CsvReader::CsvReader(std::string_view bytes) : data_(bytes) {}

// The bytes from the current position on stay in hand, and more follow.
bool CsvReader::refill() {
  try {
    file_->readMore(pos_);
  } catch (const std::system_error&) {
    failed_ = true;
    return false;
  }
  data_ = file_->bytes();
  base_ = file_->offset();
  pos_ = 0;
  final_ = file_->atEnd();
  return true;
}

// Everything before fileOffset was ASCII: whether the file is UTF-8 is
// decided by the bytes from there to the end.
void CsvReader::decideEncoding(size_t fileOffset) {
  Utf8Validator validator;
  if (fd_ < 0) {
    validator.feed(data_.substr(fileOffset));
  } else {
    std::string piece(size_t{1} << 20, '\0');
    for (size_t at = fileOffset;;) {
      const ssize_t n = ::pread(fd_, piece.data(), piece.size(), static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failed_ = true;
        return;
      }
      if (n == 0) break;
      const std::string_view bytes(piece.data(), static_cast<size_t>(n));
      // ASCII leaves a validator with no sequence open as it was; once a
      // piece was broken, the file is CP932 whatever follows.
      if (!validator.valid() || !racelog::isAscii(bytes)) validator.feed(bytes);
      if (validator.broken()) break;
      at += static_cast<size_t>(n);
    }
  }
  encoding_ = validator.valid() ? Encoding::Utf8 : Encoding::Cp932;
}

// One physical line, without its CR LF or LF, in UTF-8.
CsvReader::Line CsvReader::nextLine(std::string_view& line) {
  if (pos_ == data_.size()) return final_ ? Line::End : Line::NeedMore;
  const auto* start = data_.data() + pos_;
  const auto* lf = static_cast<const char*>(std::memchr(start, '\n', data_.size() - pos_));
  if (lf == nullptr && !final_) return Line::NeedMore;
  const size_t length = lf != nullptr ? static_cast<size_t>(lf - start) : data_.size() - pos_;
  std::string_view raw(start, length);
  const size_t lineOffset = base_ + pos_;
  pos_ += length + (lf != nullptr ? 1 : 0);
  ++lineNumber_;
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (encoding_ == Encoding::Undecided && !racelog::isAscii(raw)) {
    decideEncoding(lineOffset);
    if (failed_) return Line::End;
  }
  if (lineNumber_ == 1 && raw.starts_with(kByteOrderMark)) raw.remove_prefix(kByteOrderMark.size());
  lineDecoded_ = encoding_ == Encoding::Cp932 && !racelog::isAscii(raw);
  if (!lineDecoded_) {
    line = raw;
    return Line::Read;
  }
  std::optional<std::string> utf8 = racelog::fromCp932(raw);
  if (!utf8) return Line::NotText;
  decoded_ = std::move(*utf8);
  line = decoded_;
  return Line::Read;
}

// What a byte of a row is to the plain rows' walk: most are nothing special.
enum ByteKind : unsigned char { kText, kComma, kLineFeed, kOther };

constexpr std::array<unsigned char, 256> kByteKinds = [] {
  std::array<unsigned char, 256> kinds{};
  kinds[','] = kComma;
  kinds['\n'] = kLineFeed;
  kinds['"'] = kOther;
  for (size_t b = 0x80; b < 256; ++b) kinds[b] = kOther;
  return kinds;
}();

// A row of one line of ASCII without a quote, as most rows are: its fields
// between the commas, found in one walk with its line end. The first line
// (a byte order mark), a quote or a byte that is not ASCII leave the row to
// the general reading.
CsvReader::Plain CsvReader::readPlainRow(CsvRow& row) {
  if (lineNumber_ == 0 || pos_ == data_.size()) return Plain::Other;
  const char* const first = data_.data() + pos_;
  const char* const end = data_.data() + data_.size();
  const char* start = first;
  for (const char* p = first;; ++p) {
    const unsigned char kind = p < end ? kByteKinds[static_cast<unsigned char>(*p)] : static_cast<unsigned char>(kLineFeed);
    if (kind == kText) continue;
    if (kind == kComma) {
      row.fields.emplace_back(start, static_cast<size_t>(p - start));
      start = p + 1;
      continue;
    }
    if (kind == kOther) return Plain::Other;
    // The line's end: LF, or the end of the file.
    if (p == end && !final_) return Plain::NeedMore;
    const char* textEnd = p > first && p[-1] == '\r' ? p - 1 : p;
    row.fields.emplace_back(start, static_cast<size_t>(std::max(textEnd, start) - start));
    pos_ = static_cast<size_t>(p - data_.data()) + (p < end ? 1 : 0);
    row.line = ++lineNumber_;
    return Plain::Read;
  }
}

// One row from the current position; false at the end of the file. When
// the bytes in hand end inside the row, needMore is set and nothing of the
// row is taken: it is read again from its start once more bytes are in.
bool CsvReader::readRow(CsvRow& row, bool& needMore) {
  const size_t rowStart = pos_;
  const int rowLine = lineNumber_;
  auto again = [&] {
    pos_ = rowStart;
    lineNumber_ = rowLine;
    needMore = true;
    return false;
  };
  row.fields.clear();
  row.error.clear();
  texts_.clear();
  stored_.clear();
  switch (readPlainRow(row)) {
    case Plain::Read:
      return true;
    case Plain::NeedMore:
      return again();
    case Plain::Other:
      row.fields.clear();
      break;
  }

  std::string_view line;
  switch (nextLine(line)) {
    case Line::End:
      return false;
    case Line::NeedMore:
      return again();
    case Line::NotText:
      // A line that has no CP932 form is a row of its own that cannot be read.
      row.line = lineNumber_;
      row.error = "the line is neither UTF-8 nor CP932 text";
      return true;
    case Line::Read:
      break;
  }
  row.line = lineNumber_;
  // A line without a quote, as most are, is its fields between the commas.
  if (std::memchr(line.data(), '"', line.size()) == nullptr) {
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
      const char* comma = p;
      while (comma < end && *comma != ',') ++comma;
      row.fields.emplace_back(p, static_cast<size_t>(comma - p));
      if (comma == end) return true;
      p = comma + 1;
    }
  }
  // A field of a decoded line is stored: the next line is decoded in the
  // same place.
  bool viewable = !lineDecoded_;

  FieldText field;
  auto begin = [&](size_t at) {
    field = viewable ? FieldText{line.data() + at, 0, 0, false} : FieldText{nullptr, stored_.size(), 0, true};
  };
  auto store = [&] {
    if (field.stored) return;
    const size_t offset = stored_.size();
    stored_.append(field.view, field.size);
    field = {nullptr, offset, field.size, true};
  };
  auto add = [&](char c) {
    if (field.stored) stored_ += c;
    ++field.size;
  };
  auto fail = [&](std::string why) {
    texts_.clear();
    row.error = std::move(why);
    return true;
  };

  bool quoted = false;     // inside a quoted field
  bool wasQuoted = false;  // the current field had quotes
  size_t i = 0;
  begin(0);
  for (;;) {
    if (i == line.size()) {
      if (!quoted) break;
      // The quoted field goes on at the next line.
      store();
      switch (nextLine(line)) {
        case Line::NeedMore:
          return again();
        case Line::End:
        case Line::NotText:
          return fail("a quoted field is not closed");
        case Line::Read:
          break;
      }
      viewable = !lineDecoded_;
      add('\n');
      i = 0;
      continue;
    }
    const char c = line[i++];
    if (quoted) {
      if (c != '"') {
        add(c);
      } else if (i < line.size() && line[i] == '"') {
        store();
        add('"');
        ++i;
      } else {
        quoted = false;
        if (i < line.size() && line[i] != ',') {
          return fail("text after the closing quote of field " + std::to_string(texts_.size() + 1));
        }
      }
    } else if (c == ',') {
      texts_.push_back(field);
      begin(i);
      wasQuoted = false;
    } else if (c == '"' && field.size == 0 && !wasQuoted) {
      quoted = true;
      wasQuoted = true;
      begin(i);
    } else if (c == '"') {
      return fail("a double quote inside field " + std::to_string(texts_.size() + 1) + ", which is not quoted");
    } else {
      add(c);
    }
  }
  texts_.push_back(field);
  for (const FieldText& text : texts_) {
    row.fields.emplace_back(text.stored ? stored_.data() + text.offset : text.view, text.size);
  }
  return true;
}

bool CsvReader::next(CsvRow& row) {
  for (;;) {
    if (failed_) return false;
    bool needMore = false;
    const bool read = readRow(row, needMore);
    if (needMore) {
      if (!refill()) return false;
      continue;
    }
    if (!read) return false;
    if (!row.error.empty() || !isBlankRow(row.fields)) return true;
  }
}

}  // namespace kelvora::batch
