// Keys from the bytes of a terminal in raw mode, fed in pieces as reads
// deliver them.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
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

namespace {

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
    while (const Key key = decoder.next(false)) keys.push_back(key);
  }
  while (const Key key = decoder.next(true)) keys.push_back(key);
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
      {{"\xf0\x9f\x98\x80"}, {ch(U'\U0001F600')}},
      {{"\xf4\x8f\xbf\xbf"}, {ch(U'\U0010FFFF')}},  // the highest code point
      {{"\x1b[1\r"}, {of(K::Return)}},  // a byte with no place in a sequence is read afresh
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& piece : c.pieces) trace += "[" + piece + "]";
    SCOPED_TRACE(trace);
    EXPECT_EQ(decode(c.pieces), c.keys);
  }
}

// Invalid UTF-8 gives one U+FFFD per broken piece and never a real
// character: the overlong " \xc0\xb5\n" would otherwise be the digit 5.
TEST(KeyDecoder, InvalidUtf8GivesReplacementKeysAndNoDigit) {
  const Key bad = ch(U'\uFFFD');
  struct Case {
    std::vector<std::string> pieces;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {{"S\xf5\xb3\xb0\x85"}, {ch(U'S'), bad, bad, bad, bad}},                 // above U+10FFFF
      {{"\xf4\x90\x80\x80"}, {bad, bad, bad, bad}},                             // U+110000
      {{" \xed\xa0\x80\n"}, {ch(U' '), bad, bad, bad, of(K::Return)}},          // a surrogate
      {{"\xed\xbf\xbf"}, {bad, bad, bad}},
      {{" \xc0\xb5\n\xc0\xb2\xc0\xb1\xc0\xb0\n"},                             // overlong digits
       {ch(U' '), bad, bad, of(K::Return), bad, bad, bad, bad, bad, bad, of(K::Return)}},
      {{"\xc1\xb1"}, {bad, bad}},
      {{"\xe0\x80\xb1"}, {bad, bad, bad}},
      {{"\xf0\x80\x80\xb1"}, {bad, bad, bad, bad}},
      {{"\xbf\xbf" "2"}, {bad, bad, ch(U'2')}},                                   // stray continuations
      {{"\xfe\xff"}, {bad, bad}},
      {{"\xf0\x9f\x98"}, {bad}},                                                 // cut off by the end
      {{"\xf0\x9f", "3"}, {bad, ch(U'3')}},                                       // cut off by a digit
      {{"\xe3\x81", "\xe3\x81\x82"}, {bad, ch(U'あ')}},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& piece : c.pieces) trace += "[" + piece + "]";
    SCOPED_TRACE(trace);
    EXPECT_EQ(decode(c.pieces), c.keys);
  }
}

// An escape sequence longer than the longest one is dropped, and what
// follows it is keys again.
TEST(KeyDecoder, OverlongEscapeSequenceIsDropped) {
  const std::string digits(KeyDecoder::kLongestEscape - 2, '7');
  std::vector<Key> keys = decode({"\x1b[" + digits + "12"});
  EXPECT_EQ(keys, (std::vector<Key>{ch(U'1'), ch(U'2')}));
  // Split anywhere, it decodes the same.
  keys = decode({"\x1b[" + digits.substr(0, 5), digits.substr(5), "1", "2"});
  EXPECT_EQ(keys, (std::vector<Key>{ch(U'1'), ch(U'2')}));
}

// An unfinished ESC [ before a long run of digits: the sequence is dropped
// once it is longer than the longest, and the digits after it are keys
// again, however the input is cut into pieces. (What a byte costs there is
// measured by BM_DecodeAfterAnUnfinishedEscape.)
TEST(KeyDecoder, ALongRunAfterAnUnfinishedEscapeIsKeysAgain) {
  for (const size_t piece : {size_t{1}, size_t{256}}) {
    for (const size_t count : {size_t{10'000}, size_t{200'000}}) {
      const std::string input = " \x1b[" + std::string(count, '5');
      KeyDecoder decoder;
      size_t keys = 0;
      for (size_t at = 0; at < input.size(); at += piece) {
        decoder.feed(std::string_view(input).substr(at, piece));
        while (decoder.next(false)) ++keys;
      }
      while (decoder.next(true)) ++keys;
      EXPECT_EQ(keys, 1 + count - (KeyDecoder::kLongestEscape - 2)) << piece << " " << count;
    }
  }
}

}  // namespace
}  // namespace kelvora::console
