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
  }
  return {};
}

bool LineEditor::feed(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Return: return true;
    case Key::Kind::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case Key::Kind::Right:
      if (cursor_ < line_.size()) ++cursor_;
      break;
    case Key::Kind::Backspace:
      if (cursor_ > 0) line_.erase(--cursor_, 1);
      break;
    case Key::Kind::Delete:
      if (cursor_ < line_.size()) line_.erase(cursor_, 1);
      break;
    case Key::Kind::Char:
      if (key.ch >= 0x20 && key.ch != 0x7F && width() + charWidth(key.ch) <= maxWidth_) {
        line_.insert(cursor_++, 1, key.ch);
      }
      break;
    default: break;
  }
  return false;
}

std::string LineEditor::text() const { return encodeUtf8(line_); }

int LineEditor::cursorColumn() const {
  int columns = 0;
  for (size_t i = 0; i < cursor_; ++i) columns += charWidth(line_[i]);
  return columns;
}

int LineEditor::width() const {
  int columns = 0;
  for (char32_t ch : line_) columns += charWidth(ch);
  return columns;
}

}  // namespace kelvora::console
