// The two encodings a race file may come in: UTF-8, or CP932 (Shift_JIS as
// Japanese spreadsheets save it) when the file is not valid UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::batch {

enum class TextEncoding { Utf8, Cp932 };

// Checks UTF-8 piece by piece, so a file is judged without holding it whole:
// a sequence may be split between two pieces.
class Utf8Validator {
 public:
  void feed(std::string_view bytes);
  // True when every piece so far was valid and no sequence is left open.
  bool valid() const { return valid_ && heldLength_ == 0; }
  // True once a piece was not UTF-8: no later piece can mend it.
  bool broken() const { return !valid_; }

 private:
  bool valid_ = true;
  // The start of a character cut off at the end of the last piece.
  std::array<char, 4> held_{};
  size_t heldLength_ = 0;
};

}  // namespace kelvora::batch
