// The 16-dot font as tables, generated at build time from the font files
// (tools/glyph_table.cpp), for a build that cannot read them at run time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvora::render::glyph_tables {

struct CodedGlyph {
  std::uint16_t code;  // JIS X 0208 row/cell, or the JIS X 0201 byte
  std::array<std::uint16_t, 16> rows;
};

extern const CodedGlyph kWide[];  // every one 16 dots wide
extern const size_t kWideCount;
extern const CodedGlyph kNarrow[];  // every one 8 dots wide
extern const size_t kNarrowCount;

}  // namespace kelvora::render::glyph_tables
