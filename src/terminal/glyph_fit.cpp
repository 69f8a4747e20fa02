/*
 * Compares the C library's width of a glyph with the model's to choose between printing it as is,
 * overlaying it on blanks or leaving blanks, and renders that choice as plain text.
 */
#include "terminal/glyph_fit.h"

#include <cwchar>
#include <utility>

namespace kelvora::terminal {
namespace {

// The line-drawing characters of the two-byte character set, each with what
// fills its second column: the stroke going right, or a blank.
constexpr std::pair<char32_t, char32_t> kBoxFill[] = {
    {U'─', U'─'}, {U'│', U' '}, {U'┌', U'─'}, {U'┐', U' '}, {U'┘', U' '}, {U'└', U'─'},
    {U'├', U'─'}, {U'┬', U'─'}, {U'┤', U' '}, {U'┴', U'─'}, {U'┼', U'─'}, {U'━', U'━'},
    {U'┃', U' '}, {U'┏', U'━'}, {U'┓', U' '}, {U'┛', U' '}, {U'┗', U'━'}, {U'┣', U'━'},
    {U'┳', U'━'}, {U'┫', U' '}, {U'┻', U'━'}, {U'╋', U'━'}, {U'┠', U'─'}, {U'┯', U'━'},
    {U'┨', U' '}, {U'┷', U'━'}, {U'┿', U'━'}, {U'┝', U'━'}, {U'┰', U'─'}, {U'┥', U' '},
    {U'┸', U'─'}, {U'╂', U'─'},
};

char32_t boxFill(char32_t glyph) {
  for (const auto& [box, fill] : kBoxFill) {
    if (box == glyph) return fill;
  }
  return U' ';
}

}  // namespace

GlyphFit fitGlyph(char32_t glyph, int modelWidth, AmbiguousWidth boxDrawing) {
  if (glyph == U' ') return {modelWidth == 1 ? GlyphFit::Way::Plain : GlyphFit::Way::Blank, L" "};
  const auto wide = static_cast<wchar_t>(glyph);
  // Depends on the current locale; -1 for an unprintable character, 0 for a combining one, and
  // both end as blanks below.
  const int width = ::wcwidth(wide);
  if (width == modelWidth) return {GlyphFit::Way::Plain, std::wstring(1, wide)};
  // A glyph wider than its columns would spill into the next cell, so it is dropped.
  if (width < 1 || width > modelWidth) return {GlyphFit::Way::Blank, {}};
  GlyphFit fit{GlyphFit::Way::Overlay, std::wstring(1, wide)};
  if (boxDrawing == AmbiguousWidth::Narrow) {
    // ┌ becomes ┌─, while │ stays alone because its second column is blank anyway.
    if (const char32_t fill = boxFill(glyph); fill != U' ')
      fit.text.push_back(static_cast<wchar_t>(fill));
  }
  return fit;
}

std::wstring plainText(char32_t glyph, int modelWidth, AmbiguousWidth boxDrawing) {
  const GlyphFit fit = fitGlyph(glyph, modelWidth, boxDrawing);
  if (fit.way == GlyphFit::Way::Blank) return std::wstring(static_cast<size_t>(modelWidth), L' ');
  std::wstring text = fit.text;
  // Unknown is padded like Narrow: │ becomes │ and a space. On a Wide terminal the glyph already
  // takes both columns, and padding would shift the rest of the row.
  if (fit.way == GlyphFit::Way::Overlay && boxDrawing != AmbiguousWidth::Wide) {
    text.resize(static_cast<size_t>(modelWidth), L' ');
  }
  return text;
}

}  // namespace kelvora::terminal
