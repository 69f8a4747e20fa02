#include "console/key_decoder.h"

#include "console/utf8.h"

namespace kelvora::console {
namespace {

bool inRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

Key sequenceKey(char final, std::string_view params) {
  switch (final) {
    case 'A': return Key::of(Key::Kind::Up);
    case 'B': return Key::of(Key::Kind::Down);
    case 'C': return Key::of(Key::Kind::Right);
    case 'D': return Key::of(Key::Kind::Left);
    case '~':
      if (params == "3") return Key::of(Key::Kind::Delete);
      break;
    default: break;
  }
  return Key::none();  // an unknown sequence is dropped whole
}

}  // namespace

// What was decoded already goes; what is left is at most one unfinished
// sequence, so this stays cheap.
void KeyDecoder::feed(std::string_view bytes) {
  pending_.erase(0, start_);
  start_ = 0;
  pending_.append(bytes);
}

Key KeyDecoder::next(bool atEnd) {
  for (;;) {
    const std::string_view s = rest();
    if (s.empty()) return Key::none();
    const auto lead = static_cast<unsigned char>(s[0]);

    if (lead == 0x1B) {
      // A read can end anywhere, even right after the ESC.
      if (s.size() < 2) {
        if (!atEnd) return Key::none();
        consume(1);
        return Key::of(Key::Kind::Escape);
      }
      if (s[1] != '[' && s[1] != 'O') {
        consume(1);
        return Key::of(Key::Kind::Escape);
      }
      // Parameter and intermediate bytes, then one final byte.
      size_t i = 2;
      bool broken = false;
      while (i < s.size() && i < kLongestEscape) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (inRange(b, 0x20, 0x3F)) {
          ++i;
          continue;
        }
        if (inRange(b, 0x40, 0x7E)) {
          consume(i + 1);
          if (const Key key = sequenceKey(s[i], s.substr(2, i - 2))) return key;
        } else {
          // A byte that has no place in a sequence ends it unfinished: the
          // sequence is dropped and the byte read afresh.
          consume(i);
        }
        broken = true;
        break;
      }
      if (broken) continue;
      if (i >= kLongestEscape) {
        consume(kLongestEscape);  // too long to be a key: dropped
        continue;
      }
      // Unfinished: wait for more, or at the end take it apart.
      if (!atEnd) return Key::none();
      consume(1);
      return Key::of(Key::Kind::Escape);
    }

    if (lead == '\r' || lead == '\n') {
      consume(1);
      return Key::of(Key::Kind::Return);
    }
    if (lead == 0x7F || lead == 0x08) {
      consume(1);
      return Key::of(Key::Kind::Backspace);
    }
    if (lead < 0x80) {
      consume(1);
      return Key::character(lead);
    }

    const Utf8Piece piece = firstUtf8(s);
    if (piece.kind == Utf8Piece::Kind::CutShort && !atEnd) return Key::none();
    consume(piece.length);
    return Key::character(piece.ch);
  }
}

}  // namespace kelvora::console
