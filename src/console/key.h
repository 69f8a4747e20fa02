// One key as the front ends decode it.
#pragma once

#include <string>

namespace kelvora::console {

struct Key {
  enum class Kind { Char, Return, Backspace, Delete, Left, Right, Up, Down, Escape };
  Kind kind = Kind::Char;
  char32_t ch = 0;  // for Kind::Char

  static Key character(char32_t c) { return {Kind::Char, c}; }
  static Key of(Kind k) { return {k, 0}; }
  bool operator==(const Key&) const = default;
};

// The text pollKey hands to its callers: the character itself, or the
// control code the keyboard sends for an editing key.
std::string keyText(const Key& key);

}  // namespace kelvora::console
