// The one-line editor of the number reader, fed keys, with no screen behind it.
#pragma once

#include <string>

#include "console/key.h"

namespace kelvora::console {

class LineEditor {
 public:
  // maxWidth: the columns the line may fill.
  explicit LineEditor(int maxWidth) : maxWidth_(maxWidth) {}

  // Returns true when the key ended the line (Return).
  bool feed(const Key& key);

  const std::u32string& line() const { return line_; }
  // The line in UTF-8, kept up to date key by key: the number reader shows
  // it again after every key.
  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }
  // Columns from the start of the line to the cursor.
  int cursorColumn() const { return cursorColumn_; }
  int width() const { return width_; }

 private:
  std::u32string line_;
  std::string text_;        // line_ in UTF-8
  size_t cursor_ = 0;       // characters before the cursor
  size_t cursorByte_ = 0;   // their bytes in text_
  int cursorColumn_ = 0;    // their columns
  int width_ = 0;           // the columns of the whole line
  int maxWidth_;
};

}  // namespace kelvora::console
