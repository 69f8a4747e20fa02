// Texts that come from a file or the command line, as a message shows them:
// a control character would act on the terminal (clear it, set a window's
// title) and a NUL would cut the line short, so they are written out as
// escapes; and a long text is cut so that one bad field cannot fill the
// screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora::console {

inline constexpr size_t kShownCharacters = 60;

// Control characters as \0, \t, \n, \r or \xNN (\u0080 to \u009f for the
// eight-bit ones), bytes that are not UTF-8 as \xNN; more than maxCharacters
// characters are cut to that many, followed by "…".
std::string shownText(std::string_view utf8, size_t maxCharacters = kShownCharacters);

// The same, escaped but never cut: a path (the system bounds its length),
// or a cell of a table.
inline std::string escapedText(std::string_view text) { return shownText(text, std::string_view::npos); }
inline std::string shownPath(std::string_view path) { return escapedText(path); }

// Whether a UTF-8 text holds a control character that escapedText writes out.
bool hasControlCharacters(std::string_view utf8);

}  // namespace kelvora::console
