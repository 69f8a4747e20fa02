// Writes the 16-dot font as C++ tables, for a build that cannot read the
// font files at run time (the web page): every glyph the font holds, read
// through the program's own font loader, so the page shows the same dots
// as the window. Usage: glyph_table OUTPUT.cpp [FONT-FOLDER]
#include <cstdio>
#include <string>

#include "render/font.h"

namespace {

void printRows(const kelvora::render::Glyph& glyph) {
  for (size_t y = 0; y < glyph.rows.size(); ++y) std::printf("%s0x%X", y == 0 ? "" : ",", glyph.rows[y]);
}

}  // namespace

int main(int argc, char** argv) {
  using kelvora::render::Font;
  if (argc < 2 || argc > 3 || std::freopen(argv[1], "w", stdout) == nullptr) {
    std::fputs("usage: glyph_table OUTPUT.cpp [FONT-FOLDER]\n", stderr);
    return 2;
  }
  try {
    const Font font = argc > 2 ? Font(argv[2]) : Font();
    std::puts("// Generated at build time from the 16-dot font; not to be edited.");
    std::puts("#include \"render/web/glyph_tables.h\"\n");
    std::puts("namespace kelvora::render::glyph_tables {\n");
    std::puts("const CodedGlyph kWide[] = {");
    size_t wide = 0;
    for (unsigned row = 0x21; row <= 0x7E; ++row) {
      for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
        const auto code = static_cast<std::uint16_t>(row << 8 | cell);
        const kelvora::render::Glyph* glyph = font.wideGlyph(code);
        if (glyph == nullptr) continue;
        std::printf("{0x%04X, {", code);
        printRows(*glyph);
        std::puts("}},");
        ++wide;
      }
    }
    std::printf("};\nconst size_t kWideCount = %zu;\n\n", wide);
    std::puts("const CodedGlyph kNarrow[] = {");
    size_t narrow = 0;
    for (unsigned code = 0; code <= 0xFF; ++code) {
      const kelvora::render::Glyph* glyph = font.narrowGlyph(static_cast<std::uint8_t>(code));
      if (glyph == nullptr) continue;
      std::printf("{0x%02X, {", code);
      printRows(*glyph);
      std::puts("}},");
      ++narrow;
    }
    std::printf("};\nconst size_t kNarrowCount = %zu;\n\n", narrow);
    std::puts("}  // namespace kelvora::render::glyph_tables");
  } catch (const kelvora::render::FontMissing& missing) {
    std::fprintf(stderr, "glyph_table: %s\n", missing.what());
    std::remove(argv[1]);
    return 1;
  }
  if (std::fclose(stdout) != 0) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
