/*
 * Lays out table rows for a terminal in two steps: measuring widens each column to its widest
 * cell, and writing pads the cells to those widths. So the rows must be measured before the first
 * one is written. SmallTable keeps its rows and makes both passes itself; users of Columns do so
 * in their own time.
 */
#include "report/table.h"

#include <algorithm>

#include "console/shown_text.h"
#include "console/text_width.h"
#include "racelog/cp932.h"

namespace kelvora::report {

int widthOf(std::string_view text) {
  return racelog::isAscii(text) ? static_cast<int>(text.size()) : console::textWidth(text);
}

bool isPlainAscii(std::string_view text) {
  // A byte from 0x80 up fails either way: negative where char is signed, above 0x7E where it is
  // not.
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The cell only views its text, which lies in storage once escaped: storage must outlive the cell
// and not be reused before then.
Cell shownCell(std::string_view text, std::string& storage) {
  if (isPlainAscii(text)) return {text, static_cast<int>(text.size())};
  if (console::hasControlCharacters(text)) {
    storage = console::escapedText(text);
    text = storage;
  }
  return {text, widthOf(text)};
}

void Columns::measure(std::span<const Cell> row) {
  for (size_t c = 0; c < row.size(); ++c) widths_[c] = std::max(widths_[c], row[c].width);
}

// The line is made in place: its length first, then its bytes.
void Columns::write(std::span<const Cell> row, std::string& out) const {
  const auto pad = [&](size_t c) { return static_cast<size_t>(std::max(0, widths_[c] - row[c].width)); };
  size_t length = 0;
  // Padding counts columns, the text bytes: a second cell of 9 bytes showing 6 columns wide, in a
  // column of 8, adds 2 + 2 + 9 = 13.
  for (size_t c = 0; c < row.size(); ++c) length += (c > 0 ? 2 : 0) + pad(c) + row[c].text.size();
  const size_t start = out.size();
  out.resize(start + length);
  char* at = out.data() + start;
  for (size_t c = 0; c < row.size(); ++c) {
    at = std::fill_n(at, (c > 0 ? 2 : 0) + (right_[c] ? pad(c) : 0), ' ');
    at = std::copy(row[c].text.begin(), row[c].text.end(), at);
    if (!right_[c]) at = std::fill_n(at, pad(c), ' ');
  }
  while (out.size() > start && out.back() == ' ') out.pop_back();
  out += '\n';
}

void Columns::writeBelow(std::string_view line, std::string& out) const {
  out.append(static_cast<size_t>(widths_[0]) + 2, ' ');
  out += line;
  out += '\n';
}

void SmallTable::add(std::initializer_list<std::string_view> row) {
  std::vector<std::string>& texts = rows_.emplace_back();
  std::string escaped;
  // Each text is copied into the row before the next one can overwrite escaped.
  for (const std::string_view text : row) texts.emplace_back(shownCell(text, escaped).text);
}

void SmallTable::appendTo(std::string& out) {
  std::vector<Cell> cells;
  // The first pass measures every row, the second writes them.
  for (const bool measuring : {true, false}) {
    for (const std::vector<std::string>& row : rows_) {
      cells.clear();
      for (const std::string& text : row) cells.push_back({text, widthOf(text)});
      if (measuring) {
        columns_.measure(cells);
      } else {
        columns_.write(cells, out);
      }
    }
  }
}

}  // namespace kelvora::report
