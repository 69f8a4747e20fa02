#include "render/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace kelvora::render {
namespace {

const char* const kPackageHint = "install the Debian package xfonts-shinonome";

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
// FT_Done_FreeType also destroys the faces still open in its library, so a Face must go before its
// Library. readFace keeps its face local for that.
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// Every glyph of a bitmap face, by the code of its only charmap, placed in
// a cell 16 dots high with the face's ascent on the baseline.
void readFace(FT_Library library, const std::string& path, int cellWidth,
              const std::function<void(FT_ULong, const Glyph&)>& take) {
  FT_Face raw = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &raw) != 0) {
    throw FontMissing("cannot read the font " + path + "; " + kPackageHint);
  }
  Face face(raw);
  // The charmap's encoding is "none": it must be chosen, or every lookup
  // gives glyph 0.
  if (face->num_charmaps < 1 || FT_Set_Charmap(face.get(), face->charmaps[0]) != 0 ||
      face->num_fixed_sizes < 1 || FT_Select_Size(face.get(), 0) != 0) {
    throw FontMissing("the font " + path + " is not a bitmap font of one size; " + kPackageHint);
  }
  // FreeType gives the ascender in 64ths of a pixel: 896 becomes 14 dots.
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  // FreeType sets index to 0 when the charmap has no more characters, which ends the loop.
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(face.get(), &index); index != 0;
       code = FT_Get_Next_Char(face.get(), code, &index)) {
    // A glyph that does not load is passed over, so its code is never given to take and stays
    // absent from the tables.
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) continue;
    Glyph glyph;
    glyph.width = cellWidth;
    const int left = face->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline, rows count downwards from the cell's top: with
    // an ascent of 14 and a bitmap_top of 12 the glyph starts in row 2.
    const int top = ascent - face->glyph->bitmap_top;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
      const int row = top + static_cast<int>(y);
      // Dots outside the cell are dropped, which also keeps the index into glyph.rows in range.
      if (row < 0 || row >= 16) continue;
      // The pitch is signed and may be negative; with y left unsigned the product would wrap.
      const unsigned char* line = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
      for (unsigned x = 0; x < bitmap.width; ++x) {
        const int col = left + static_cast<int>(x);
        if (col < 0 || col >= cellWidth) continue;
        // The leftmost dot is a byte's highest bit: x = 10 is tested in byte 1 with mask 0x20.
        if ((line[x / 8] & (0x80 >> (x % 8))) != 0) {
          // Column 0 is bit 15 whatever the cell's width, so a cell 8 dots wide uses just the
          // upper byte of each row; column 3 sets 0x1000.
          glyph.rows[static_cast<size_t>(row)] |= static_cast<std::uint16_t>(0x8000u >> col);
        }
      }
    }
    take(code, glyph);
  }
}

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct StrListDeleter {
  void operator()(FcStrList* list) const { FcStrListDone(list); }
};

bool isFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Both files must lie in the same folder, as the constructor reads them from one.
bool holdsTheFont(const std::string& folder) {
  return isFile(folder + "/" + Font::kWideFile) && isFile(folder + "/" + Font::kNarrowFile);
}

// The folders fontconfig is configured to read fonts from (the system's,
// the user's), as its configuration names them: no font is read and no
// index is built for this.
std::vector<std::string> configuredFolders() {
  const std::unique_ptr<FcConfig, ConfigDeleter> config(FcConfigCreate());
  if (!config || FcConfigParseAndLoad(config.get(), nullptr, FcTrue) == FcFalse) {
    throw FontMissing(std::string("fontconfig has no configuration to find the Shinonome font by; ") +
                      kPackageHint);
  }
  std::vector<std::string> folders;
  const std::unique_ptr<FcStrList, StrListDeleter> dirs(FcConfigGetFontDirs(config.get()));
  while (FcChar8* dir = dirs ? FcStrListNext(dirs.get()) : nullptr) {
    folders.emplace_back(reinterpret_cast<const char*>(dir));
  }
  return folders;
}

// The two files by name under fontconfig's folders: first where Debian's
// package puts them (X11/misc below a font folder), then in the folders
// below, one level after another. Building fontconfig's whole index instead
// reads every font folder, and where the system's index is stale each user
// builds one of their own first (seconds).
std::string shinonomeFolder() {
  const std::vector<std::string> roots = configuredFolders();
  for (const std::string& root : roots) {
    if (holdsTheFont(root + "/X11/misc")) return root + "/X11/misc";
  }
  std::vector<std::filesystem::path> level(roots.begin(), roots.end());
  for (int depth = 0; depth < 8 && !level.empty(); ++depth) {
    std::vector<std::filesystem::path> below;
    for (const std::filesystem::path& folder : level) {
      if (holdsTheFont(folder.string())) return folder.string();
      std::error_code error;
      for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code notFolder;
        if (it->is_directory(notFolder)) below.push_back(it->path());
      }
    }
    level = std::move(below);
  }
  throw FontMissing(std::string("no Shinonome 16 font (") + Font::kWideFile + ", " + Font::kNarrowFile +
                    ") where fontconfig looks; " + kPackageHint);
}

}  // namespace

Font::Font(const std::string& given)
    : wide_(static_cast<size_t>(kCells * kCells)), haveWide_(static_cast<size_t>(kCells * kCells)) {
  // A given folder is used as it stands, without a search; if a file is missing there, readFace
  // throws.
  const std::string folder = given.empty() ? shinonomeFolder() : given;
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) throw FontMissing("FreeType did not start");
  Library library(raw);
  readFace(library.get(), folder + "/" + kWideFile, 16, [&](FT_ULong code, const Glyph& g) {
    // The code's high byte is the row and its low byte the cell, both counted from 0x21: 0x2422 is
    // row 3, cell 1, stored at 3 * kCells + 1.
    const int row = static_cast<int>(code >> 8) - 0x21;
    const int cell = static_cast<int>(code & 0xFF) - 0x21;
    // Checked one by one, as a cell out of range could otherwise land in a neighbouring row.
    if (row < 0 || row >= kCells || cell < 0 || cell >= kCells) return;
    wide_[static_cast<size_t>(row * kCells + cell)] = g;
    haveWide_[static_cast<size_t>(row * kCells + cell)] = true;
  });
  readFace(library.get(), folder + "/" + kNarrowFile, 8, [&](FT_ULong code, const Glyph& g) {
    // Codes above one byte are dropped before they are used as an index.
    if (code > 0xFF) return;
    narrow_[code] = g;
    haveNarrow_[code] = true;
  });
  // Looked up once the wide table is filled; a font without this glyph is refused here, so a
  // finished Font is sure to have it.
  if (wideGlyph(kMissingCode) == nullptr) {
    throw FontMissing("the font " + folder + "/" + kWideFile + " has no glyph 〓; " + kPackageHint);
  }
}

}  // namespace kelvora::render
