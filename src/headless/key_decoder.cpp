#include "headless/key_decoder.h"

namespace kelvora::headless {
namespace {

using console::Key;

constexpr char32_t kReplacement = U'\uFFFD';

// What a byte may start: the length of its sequence and the range its second
// byte must lie in. These ranges leave out the overlong forms (C0, C1, E0 80
// to 9F, F0 80 to 8F), the surrogates (ED A0 to BF) and everything above
// U+10FFFF (F4 90 and up, F5 to FF); a length of 1 means it starts nothing.
struct Lead {
  size_t length;
  unsigned char low;
  unsigned char high;
  unsigned char bits;
};

Lead leadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF, 0x1F};
  if (b == 0xE0) return {3, 0xA0, 0xBF, 0x0F};
  if (b == 0xED) return {3, 0x80, 0x9F, 0x0F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF, 0x0F};
  if (b == 0xF0) return {4, 0x90, 0xBF, 0x07};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF, 0x07};
  if (b == 0xF4) return {4, 0x80, 0x8F, 0x07};
  return {1, 0, 0, 0};
}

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

Key KeyDecoder::decode(bool atEnd) {
  for (;;) {
    const std::string_view s = rest();
    if (s.empty()) return Key::none();
    const auto lead = static_cast<unsigned char>(s[0]);
    ++examined_;

    if (lead == 0x1B) {
      // A read can end anywhere, even right after the ESC.
      if (s.size() < 2) {
        if (!atEnd) return Key::none();
        consume(1);
        return Key::of(Key::Kind::Escape);
      }
      ++examined_;
      if (s[1] != '[' && s[1] != 'O') {
        consume(1);
        return Key::of(Key::Kind::Escape);
      }
      // Parameter and intermediate bytes, then one final byte.
      size_t i = 2;
      bool broken = false;
      while (i < s.size() && i < kLongestEscape) {
        const auto b = static_cast<unsigned char>(s[i]);
        ++examined_;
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

    const Lead form = leadOf(lead);
    char32_t ch = lead & form.bits;
    size_t take = 1;
    while (take < form.length) {
      if (take >= s.size()) {
        if (!atEnd) return Key::none();
        break;
      }
      const auto b = static_cast<unsigned char>(s[take]);
      ++examined_;
      const bool fits = take == 1 ? inRange(b, form.low, form.high) : inRange(b, 0x80, 0xBF);
      // The byte that broke the sequence starts the next key.
      if (!fits) break;
      ch = (ch << 6) | (b & 0x3F);
      ++take;
    }
    consume(take);
    return Key::character(take == form.length && form.length > 1 ? ch : kReplacement);
  }
}

}  // namespace kelvora::headless
