#include "batch/csv_reader.h"

namespace kelvora::batch {
namespace {

bool isBlankRow(const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    if (field.find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

}  // namespace

// One physical line, decoded, without its CR LF or LF.
bool CsvReader::nextLine(std::string& line) {
  if (!std::getline(in_, raw_)) return false;
  ++lineNumber_;
  if (!raw_.empty() && raw_.back() == '\r') raw_.pop_back();
  if (lineNumber_ == 1 && raw_.starts_with("\xEF\xBB\xBF")) raw_.erase(0, 3);
  if (encoding_ == TextEncoding::Utf8) {
    line.swap(raw_);
    return true;
  }
  std::optional<std::string> decoded = cp932ToUtf8(raw_);
  if (!decoded) {
    line.clear();
    return false;
  }
  line = std::move(*decoded);
  return true;
}

bool CsvReader::next(CsvRow& row) {
  std::string line;
  for (;;) {
    row.fields.clear();
    row.error.clear();
    const int before = lineNumber_;
    if (!nextLine(line)) {
      // A line that has no CP932 form is a row of its own that cannot be read.
      if (lineNumber_ == before) return false;
      row.line = lineNumber_;
      row.error = "the line is neither UTF-8 nor CP932 text";
      return true;
    }
    row.line = lineNumber_;

    std::string field;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the current field had quotes
    size_t i = 0;
    for (;;) {
      if (i == line.size()) {
        if (!quoted) break;
        // The quoted field goes on at the next line.
        if (!nextLine(line)) {
          row.fields.clear();
          row.error = "a quoted field is not closed";
          return true;
        }
        field.push_back('\n');
        i = 0;
        continue;
      }
      const char c = line[i++];
      if (quoted) {
        if (c != '"') {
          field.push_back(c);
        } else if (i < line.size() && line[i] == '"') {
          field.push_back('"');
          ++i;
        } else {
          quoted = false;
          if (i < line.size() && line[i] != ',') {
            const size_t number = row.fields.size() + 1;
            row.fields.clear();
            row.error = "text after the closing quote of field " + std::to_string(number);
            return true;
          }
        }
      } else if (c == ',') {
        row.fields.push_back(std::move(field));
        field.clear();
        wasQuoted = false;
      } else if (c == '"' && field.empty() && !wasQuoted) {
        quoted = true;
        wasQuoted = true;
      } else if (c == '"') {
        const size_t number = row.fields.size() + 1;
        row.fields.clear();
        row.error = "a double quote inside field " + std::to_string(number) + ", which is not quoted";
        return true;
      } else {
        field.push_back(c);
      }
    }
    row.fields.push_back(std::move(field));
    if (!isBlankRow(row.fields)) return true;
  }
}

}  // namespace kelvora::batch
