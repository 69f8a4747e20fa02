// Shift_JIS in its CP932 form, both ways: the one place the program
// converts, for the log, the font and the files read. Natively through the
// C library's iconv; the web page, whose C library has none, uses tables made
// from it (console/web/cp932.cpp).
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
