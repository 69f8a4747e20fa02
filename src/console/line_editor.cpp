/*
 * Applies one key at a time to a line held both as characters and as UTF-8, changing the two
 * together so that neither is rebuilt from the other. The cursor is kept in characters, bytes and
 * columns at once, which must always name the same place.
 */
#include "console/line_editor.h"

#include "console/text_width.h"

namespace kelvora::console {

std::string keyText(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Char: return encodeUtf8(key.ch);
    case Key::Kind::Return: return "\r";
    case Key::Kind::Backspace: return "\b";
    case Key::Kind::Delete: return "\x7f";
    case Key::Kind::Escape: return "\x1b";
    // The cursor keys send one control code each.
    case Key::Kind::Right: return "\x1c";
    case Key::Kind::Left: return "\x1d";
    case Key::Kind::Up: return "\x1e";
    case Key::Kind::Down: return "\x1f";
    case Key::Kind::None: break;
  }
  return {};
}

bool LineEditor::feed(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Return: return true;
    case Key::Kind::Left:
      if (cursor_ > 0) {
        // Stepping back over a character of three bytes and two columns takes 1, 3 and 2 off the
        // three measures.
        const char32_t ch = line_[--cursor_];
        cursorByte_ -= utf8Length(ch);
        cursorColumn_ -= charWidth(ch);
      }
      break;
    case Key::Kind::Right:
      if (cursor_ < line_.size()) {
        const char32_t ch = line_[cursor_++];
        cursorByte_ += utf8Length(ch);
        cursorColumn_ += charWidth(ch);
      }
      break;
    case Key::Kind::Backspace:
      if (cursor_ > 0) {
        const char32_t ch = line_[--cursor_];
        line_.erase(cursor_, 1);
        // The byte position goes back first, so that the erase starts at the character's own first
        // byte.
        cursorByte_ -= utf8Length(ch);
        text_.erase(cursorByte_, utf8Length(ch));
        cursorColumn_ -= charWidth(ch);
        width_ -= charWidth(ch);
      }
      break;
    case Key::Kind::Delete:
      if (cursor_ < line_.size()) {
        // This character lies after the cursor, so the total width shrinks and the cursor's
        // measures stay.
        const char32_t ch = line_[cursor_];
        line_.erase(cursor_, 1);
        text_.erase(cursorByte_, utf8Length(ch));
        width_ -= charWidth(ch);
      }
      break;
    case Key::Kind::Char: {
      const char32_t ch = key.ch;
      // A dropped key leaves the line as it was: with 9 of 10 columns filled, a two-column
      // character is refused but a one-column one fits.
      if (ch < 0x20 || ch == 0x7F || width_ + charWidth(ch) > maxWidth_) break;
      char bytes[4];
      putUtf8(ch, bytes);
      const size_t length = utf8Length(ch);
      line_.insert(cursor_, 1, ch);
      text_.insert(cursorByte_, bytes, length);
      ++cursor_;
      cursorByte_ += length;
      cursorColumn_ += charWidth(ch);
      width_ += charWidth(ch);
      break;
    }
    default: break;
  }
  return false;
}

}  // namespace kelvora::console
