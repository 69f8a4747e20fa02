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
  std::string text() const;
  size_t cursor() const { return cursor_; }
  // Columns from the start of the line to the cursor.
  int cursorColumn() const;
  int width() const;

 private:
  std::u32string line_;
  size_t cursor_ = 0;
  int maxWidth_;
};

}  // namespace kelvora::console
