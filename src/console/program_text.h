// Where the program's own texts lie: its code and its string literals sit
// in read-only memory that no write can reach while it runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvora::console {

// The read-only part of the program file loaded at start (not of a
// library, nor the heap or the stack), as one span; empty where the
// program's read-only segments are not one piece without a writable one
// among them.
struct ProgramText {
  std::uintptr_t from = 0;
  std::uintptr_t size = 0;

  static ProgramText find();
  bool holds(const void* p, size_t bytes) const {
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(p) - from;
    return offset < size && bytes <= size - offset;
  }
};

}  // namespace kelvora::console
