// Shift_JIS in its CP932 form, both ways, through the C library's iconv: the
// one place the program converts, for the log, the font and the files read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora::console {

// The CP932 bytes of a UTF-8 text; nullopt when a character has no CP932
// form (or the C library has no CP932 converter).
std::optional<std::string> encodeCp932(std::string_view utf8);
// The UTF-8 of CP932 bytes; nullopt when they are not CP932.
std::optional<std::string> decodeCp932(std::string_view bytes);

}  // namespace kelvora::console
