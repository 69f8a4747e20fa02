// How each character of the screen model reaches the terminal so that it
// fills exactly the columns the model gives it. Where the C library's width
// of a character differs from the model's (◎○▲ and the line-drawing
// characters are one column there, two in the model), the painter blanks the
// model's columns and writes the glyph over them at its own position, so it
// lands right whether the terminal shows it one column wide or two.
#pragma once

#include <string>

namespace kelvora::terminal {

// How wide a terminal shows the characters East Asian text leaves open.
enum class AmbiguousWidth { Unknown, Narrow, Wide };

struct AmbiguousWidths {
  AmbiguousWidth boxDrawing = AmbiguousWidth::Unknown;
  AmbiguousWidth halfBlock = AmbiguousWidth::Unknown;
};

struct GlyphFit {
  enum class Way {
    Plain,    // the C library agrees with the model's width
    Overlay,  // blanks, then the text written over them
    Blank,    // nothing printable: blanks
  };
  Way way = Way::Plain;
  // For Overlay: the glyph, and on a terminal known to show line drawing one
  // column wide, the stroke that carries its line on through the second
  // column (the glyph stays anchored on the left).
  std::wstring text;
};

GlyphFit fitGlyph(char32_t glyph, int modelWidth, AmbiguousWidth boxDrawing);

// The columns a fit fills, as plain text for the terminal's own screen:
// modelWidth columns when the terminal shows ambiguous characters narrow.
std::wstring plainText(char32_t glyph, int modelWidth, AmbiguousWidth boxDrawing);

}  // namespace kelvora::terminal
