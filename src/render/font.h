// The 16-dot font: Shinonome 16 from Debian's xfonts-shinonome, found
// through fontconfig and read at run time with FreeType. shnmk16 holds JIS X 0208 (every glyph 16x16),
// shnm8x16r JIS X 0201 (ASCII and half-width katakana, 8x16).
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvora::render {

struct Glyph {
  int width = 8;  // 8 or 16 dots
  // One row per dot row, the leftmost dot in the top bit.
  std::array<std::uint16_t, 16> rows{};
};

// A font file that is missing or unreadable; the message is one line.
struct FontMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Font {
 public:
  static constexpr const char* kWideFile = "shnmk16.pcf.gz";
  static constexpr const char* kNarrowFile = "shnm8x16r.pcf.gz";
  static constexpr std::uint16_t kMissingCode = 0x222E;  // 〓

  // Reads both files from the folder; without one, from the first folder,
  // in fontconfig's order, that holds both (a user's own font folder as well
  // as Debian's). Throws FontMissing.
  explicit Font(const std::string& folder = {});

  // The glyph a character shows: 〓 for a character the font does not hold,
  // an empty narrow glyph for a one-byte code without one (controls).
  // Remembers each answer, so a Font is not to be shared between threads.
  const Glyph& glyph(char32_t ch) const;

  // The glyph at a JIS X 0208 row/cell code, or nullptr.
  const Glyph* wideGlyph(std::uint16_t jis) const;
  // The glyph at a JIS X 0201 byte, or nullptr.
  const Glyph* narrowGlyph(std::uint8_t code) const;

 private:
  static constexpr int kCells = 94;

  std::vector<Glyph> wide_;      // kCells x kCells, by row and cell
  std::vector<bool> haveWide_;
  std::array<Glyph, 256> narrow_{};
  std::array<bool, 256> haveNarrow_{};
  Glyph empty_;
  mutable std::unordered_map<char32_t, const Glyph*> byChar_;
};

}  // namespace kelvora::render
