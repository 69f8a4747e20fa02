// Where a report's text goes as it is made: handed on to a file whenever a
// block of it is ready, or kept whole when there is no file.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string>

namespace kelvora::report {

class ReportOutput {
 public:
  explicit ReportOutput(std::FILE* file = nullptr) : file_(file) {}

  // Where the text goes on.
  std::string& text() { return text_; }
  // A full block goes to the file.
  void pass() {
    if (file_ != nullptr && text_.size() >= kBlock) finish();
  }
  // Everything goes to the file; write errors show in the file's error flag.
  void finish();

 private:
  static constexpr size_t kBlock = size_t{1} << 16;
  std::FILE* file_;
  std::string text_;
};

// A whole number's digits appended to out.
inline void appendWhole(std::string& out, long long value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// What the log held besides readable records.
struct ReportCounts {
  int unreadable = 0;
  int strayLines = 0;
};

}  // namespace kelvora::report
