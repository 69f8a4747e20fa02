// One key as the front ends decode it.
#pragma once

#include <string>

namespace kelvora::console {

// A key, or none (Kind::None): what a wait for a key gives when no key came
// in time. Eight bytes, so that a key or none comes back in one register.
struct Key {
  enum class Kind { Char, Return, Backspace, Delete, Left, Right, Up, Down, Escape, None };
  Kind kind = Kind::Char;
  char32_t ch = 0;  // for Kind::Char

  static Key character(char32_t c) { return {Kind::Char, c}; }
  static Key of(Kind k) { return {k, 0}; }
  static Key none() { return {Kind::None, 0}; }
  // Whether this is a key.
  explicit operator bool() const { return kind != Kind::None; }
  bool operator==(const Key&) const = default;
};

// The text pollKey hands to its callers: the character itself, or the
// control code the keyboard sends for an editing key.
std::string keyText(const Key& key);

}  // namespace kelvora::console
