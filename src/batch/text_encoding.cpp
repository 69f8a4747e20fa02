#include "batch/text_encoding.h"

#include <algorithm>

#include "console/utf8.h"

namespace kelvora::batch {

// Read by the program's one strict UTF-8 decoder. A character cut off at
// the end of a piece is held until the next piece finishes it.
void Utf8Validator::feed(std::string_view bytes) {
  if (!valid_) return;
  size_t at = 0;
  if (heldLength_ > 0) {
    // The held start and as many of this piece's bytes as a character can
    // still take (a held start is at least one byte of four).
    std::array<char, 8> joined{};
    const size_t added = std::min(bytes.size(), held_.size() - 1);
    std::copy_n(held_.begin(), heldLength_, joined.begin());
    std::copy_n(bytes.begin(), added, joined.begin() + static_cast<std::ptrdiff_t>(heldLength_));
    const console::Utf8Piece piece = console::firstUtf8(std::string_view(joined.data(), heldLength_ + added));
    if (piece.kind == console::Utf8Piece::Kind::Broken) {
      valid_ = false;
      return;
    }
    if (piece.kind == console::Utf8Piece::Kind::CutShort) {
      std::copy_n(joined.begin(), piece.length, held_.begin());
      heldLength_ = piece.length;
      return;
    }
    at = piece.length - heldLength_;
    heldLength_ = 0;
  }
  while (at < bytes.size()) {
    const console::Utf8Piece piece = console::firstUtf8(bytes.substr(at));
    if (piece.kind == console::Utf8Piece::Kind::Broken) {
      valid_ = false;
      return;
    }
    if (piece.kind == console::Utf8Piece::Kind::CutShort) {
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), piece.length, held_.begin());
      heldLength_ = piece.length;
      return;
    }
    at += piece.length;
  }
}

}  // namespace kelvora::batch
