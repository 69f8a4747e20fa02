// Keys from the bytes of a terminal in raw mode, fed in pieces as reads
// deliver them.
#include "headless/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kelvora::console {
// Failures name the keys; internal, so no other test sees it.
static void PrintTo(const Key& key, std::ostream* out) {
  if (key.kind == Key::Kind::Char) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(key.ch));
    *out << buffer;
  } else {
    constexpr const char* kNames[] = {"Char", "Return", "Backspace", "Delete", "Left",
                                      "Right", "Up", "Down", "Escape"};
    *out << kNames[static_cast<int>(key.kind)];
  }
}
}  // namespace kelvora::console

namespace kelvora::headless {
namespace {

using console::Key;
using K = Key::Kind;

Key ch(char32_t c) { return Key::character(c); }
Key of(K kind) { return Key::of(kind); }

// Every piece is fed and the keys it completes are taken; then the input
// ends and whatever is left is taken apart.
std::vector<Key> decode(const std::vector<std::string>& pieces) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const std::string& piece : pieces) {
    decoder.feed(piece);
    while (std::optional<Key> key = decoder.next(false)) keys.push_back(*key);
  }
  while (std::optional<Key> key = decoder.next(true)) keys.push_back(*key);
  return keys;
}

TEST(KeyDecoder, BytesGiveKeys) {
  struct Case {
    std::vector<std::string> pieces;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {{"\r"}, {of(K::Return)}},
      {{"\n"}, {of(K::Return)}},
      {{"12\r"}, {ch(U'1'), ch(U'2'), of(K::Return)}},
      {{"\x7f"}, {of(K::Backspace)}},
      {{"\x08"}, {of(K::Backspace)}},
      {{"\x1b[D"}, {of(K::Left)}},
      {{"\x1b[C"}, {of(K::Right)}},
      {{"\x1b[A"}, {of(K::Up)}},
      {{"\x1b[B"}, {of(K::Down)}},
      {{"\x1bOD"}, {of(K::Left)}},       // application cursor mode
      {{"\x1b[1;5C"}, {of(K::Right)}},   // with a modifier
      {{"\x1b[3~"}, {of(K::Delete)}},
      {{"\x1b[5~1"}, {ch(U'1')}},         // an unknown sequence is dropped whole
      {{"\x1b"}, {of(K::Escape)}},        // a lone ESC at the end
      {{"\x1b" "1"}, {of(K::Escape), ch(U'1')}},
      {{"\x1b["}, {of(K::Escape), ch(U'[')}},
      {{"\x1b", "[D"}, {of(K::Left)}},    // a sequence split across reads
      {{"\x1b[", "3", "~"}, {of(K::Delete)}},
      {{"１"}, {ch(U'１')}},
      {{"ｵｰ　"}, {ch(U'ｵ'), ch(U'ｰ'), ch(U'　')}},
      {{"\xef", "\xbc\x91", "2"}, {ch(U'１'), ch(U'2')}},
      {{"\xef\xbc"}, {ch(U'\uFFFD')}},        // cut off by the end of the input
      {{"\xe3" "ab"}, {ch(U'\uFFFD'), ch(U'a'), ch(U'b')}},  // a broken sequence keeps what follows
      {{"\x80" "1"}, {ch(U'\uFFFD'), ch(U'1')}},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& piece : c.pieces) trace += "[" + piece + "]";
    SCOPED_TRACE(trace);
    EXPECT_EQ(decode(c.pieces), c.keys);
  }
}

}  // namespace
}  // namespace kelvora::headless
