#include "headless/key_decoder.h"

#include "console/text_width.h"

namespace kelvora::headless {
namespace {

using console::Key;

// Length of the UTF-8 sequence a lead byte starts, 1 for a stray byte.
size_t sequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// s starts with ESC; CSI or SS3 followed by a final byte. used stays 0
// while the sequence may be unfinished: a read can end anywhere, even right
// after the ESC.
std::optional<Key> escapeKey(std::string_view s, size_t& used) {
  if (s.size() < 2) return std::nullopt;
  if (s[1] != '[' && s[1] != 'O') {
    used = 1;
    return Key::of(Key::Kind::Escape);
  }
  size_t i = 2;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  if (i >= s.size()) return std::nullopt;
  used = i + 1;
  const std::string_view params = s.substr(2, i - 2);
  switch (s[i]) {
    case 'A': return Key::of(Key::Kind::Up);
    case 'B': return Key::of(Key::Kind::Down);
    case 'C': return Key::of(Key::Kind::Right);
    case 'D': return Key::of(Key::Kind::Left);
    case '~':
      if (params == "3") return Key::of(Key::Kind::Delete);
      break;
    default: break;
  }
  return std::nullopt;  // an unknown sequence is dropped whole
}

}  // namespace

std::optional<Key> KeyDecoder::next(bool atEnd) {
  while (!pending_.empty()) {
    const auto lead = static_cast<unsigned char>(pending_[0]);
    if (lead == 0x1B) {
      size_t used = 0;
      std::optional<Key> key = escapeKey(pending_, used);
      if (used == 0) {
        // Unfinished sequence: wait for more, or at the end take it apart.
        if (!atEnd) return std::nullopt;
        used = 1;
        key = Key::of(Key::Kind::Escape);
      }
      pending_.erase(0, used);
      if (key) return key;
      continue;
    }
    if (lead == '\r' || lead == '\n') {
      pending_.erase(0, 1);
      return Key::of(Key::Kind::Return);
    }
    if (lead == 0x7F || lead == 0x08) {
      pending_.erase(0, 1);
      return Key::of(Key::Kind::Backspace);
    }
    // A sequence broken by a byte that cannot continue it is one bad
    // character; the byte that broke it starts the next key.
    const size_t length = sequenceLength(lead);
    size_t take = 1;
    while (take < length && take < pending_.size() &&
           (static_cast<unsigned char>(pending_[take]) & 0xC0) == 0x80) {
      ++take;
    }
    if (take < length && take == pending_.size() && !atEnd) return std::nullopt;
    const std::u32string chars = console::decodeUtf8(std::string_view(pending_).substr(0, take));
    pending_.erase(0, take);
    if (!chars.empty()) return Key::character(chars[0]);
  }
  return std::nullopt;
}

}  // namespace kelvora::headless
