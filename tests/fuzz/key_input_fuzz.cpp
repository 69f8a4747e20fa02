// The key decoder fed in two pieces, split where the input's first two bytes
// say, with the line editor and the number reader's parser behind it.
// Checks: the split changes no key; every key is a real character; every
// line is valid UTF-8; a line with a U+FFFD is refused. A stall is the
// fuzzer's timeout.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/line_editor.h"
#include "console/number_parse.h"
#include "fuzz_checks.h"
#include "console/key_decoder.h"

namespace {

using kelvora::console::Key;
using kelvora::fuzz::check;

std::vector<Key> decode(std::string_view bytes, size_t split, kelvora::console::KeyDecoder& decoder) {
  std::vector<Key> keys;
  decoder.feed(bytes.substr(0, split));
  while (const Key key = decoder.next(false)) keys.push_back(key);
  decoder.feed(bytes.substr(split));
  while (const Key key = decoder.next(false)) keys.push_back(key);
  while (const Key key = decoder.next(true)) keys.push_back(key);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t choice = static_cast<size_t>(data[0]) << 8 | data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t split = bytes.empty() ? 0 : choice % (bytes.size() + 1);

  kelvora::console::KeyDecoder pieces;
  const std::vector<Key> keys = decode(bytes, split, pieces);
  kelvora::console::KeyDecoder whole;
  check(keys == decode(bytes, bytes.size(), whole), "the split changed the keys");

  kelvora::console::LineEditor editor(78);
  for (const Key& key : keys) {
    if (key.kind == Key::Kind::Char) {
      check(key.ch <= 0x10FFFF && (key.ch < 0xD800 || key.ch > 0xDFFF), "a key that is no character");
    }
    if (!editor.feed(key)) continue;
    const std::string line = editor.text();
    check(kelvora::fuzz::validUtf8(line), "the line is not UTF-8");
    const kelvora::console::ParsedLine parsed = kelvora::console::parseNumberLine(line);
    if (editor.line().find(U'\uFFFD') != std::u32string::npos) {
      check(parsed.kind == kelvora::console::ParsedLine::Kind::Refused, "a broken character was read as a number");
    }
    editor = kelvora::console::LineEditor(78);
  }
  return 0;
}
