// The 16-dot font from tables compiled into the program, for the web page,
// which has no font files to read: the same glyphs as the files give.
#include "render/font.h"

#include "render/web/glyph_tables.h"

namespace kelvora::render {

Font::Font(const std::string& /*folder*/)
    : wide_(static_cast<size_t>(kCells * kCells)), haveWide_(static_cast<size_t>(kCells * kCells)) {
  for (size_t i = 0; i < glyph_tables::kWideCount; ++i) {
    const glyph_tables::CodedGlyph& coded = glyph_tables::kWide[i];
    const auto at = static_cast<size_t>(((coded.code >> 8) - 0x21) * kCells + (coded.code & 0xFF) - 0x21);
    wide_[at] = Glyph{16, coded.rows};
    haveWide_[at] = true;
  }
  for (size_t i = 0; i < glyph_tables::kNarrowCount; ++i) {
    const glyph_tables::CodedGlyph& coded = glyph_tables::kNarrow[i];
    narrow_[coded.code] = Glyph{8, coded.rows};
    haveNarrow_[coded.code] = true;
  }
}

}  // namespace kelvora::render
