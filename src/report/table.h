// The report's tables on a terminal: cells as wide as the screen's width
// rule says, in columns padded to the widest cell of each.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::report {

// A cell of a table: its text and how many columns wide it shows.
struct Cell {
  std::string_view text;
  int width = 0;
};

int widthOf(std::string_view text);

// ASCII without a control character: shown as it is, a column a byte.
bool isPlainAscii(std::string_view text);

// A text from the log as a cell shows it, with its control characters
// written out (into storage): as they are, they would act on the terminal.
// A cell's text therefore never holds a control character.
Cell shownCell(std::string_view text, std::string& storage);

class Columns {
 public:
  explicit Columns(std::initializer_list<bool> rightAligned)
      : right_(rightAligned.begin(), rightAligned.end()), widths_(right_.size(), 0) {}

  void measure(std::span<const Cell> row);
  // The row padded to the widths measured, two blanks between columns and
  // none at the end of its line.
  void write(std::span<const Cell> row, std::string& out) const;
  // A row's second line, set under the second column and not part of the
  // columns.
  void writeBelow(std::string_view line, std::string& out) const;

 private:
  std::vector<char> right_;  // a column's cells are aligned to its right
  std::vector<int> widths_;
};

// A table of a few rows, kept until all are there.
class SmallTable {
 public:
  explicit SmallTable(std::initializer_list<bool> rightAligned) : columns_(rightAligned) {}

  void add(std::initializer_list<std::string_view> row);
  void appendTo(std::string& out);

 private:
  Columns columns_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace kelvora::report
