// The font's lookups, whichever way its glyphs were loaded.
#include "render/font.h"

#include "render/jis_code.h"

namespace kelvora::render {

// Wants both halves of the code from 0x21 to 0x7E. Any other code gets nullptr, as does a place no
// glyph was loaded for.
const Glyph* Font::wideGlyph(std::uint16_t jis) const {
  const int row = (jis >> 8) - 0x21;
  const int cell = (jis & 0xFF) - 0x21;
  if (row < 0 || row >= kCells || cell < 0 || cell >= kCells) return nullptr;
  // 0x222E gives row 1 and cell 13, so the index is 1 * 94 + 13 = 107.
  const auto at = static_cast<size_t>(row * kCells + cell);
  return haveWide_[at] ? &wide_[at] : nullptr;
}

const Glyph* Font::narrowGlyph(std::uint8_t code) const {
  return haveNarrow_[code] ? &narrow_[code] : nullptr;
}

const Glyph& Font::glyph(char32_t ch) const {
  if (const auto known = byChar_.find(ch); known != byChar_.end()) return *known->second;
  const Glyph* found = nullptr;
  if (const std::optional<JisCode> code = jisCodeOf(ch)) {
    found = code->wide ? wideGlyph(code->code) : narrowGlyph(static_cast<std::uint8_t>(code->code));
    if (found == nullptr && !code->wide) found = &empty_;
  }
  // Reached by a character without a code and by a two-byte code without a glyph. The substitute
  // is remembered too, so the conversion is not repeated.
  if (found == nullptr) found = wideGlyph(kMissingCode);
  byChar_.emplace(ch, found);
  return *found;
}

}  // namespace kelvora::render
