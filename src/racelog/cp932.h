// The log's bytes: Shift_JIS in its CP932 form, through the C library's iconv.
#pragma once

#include <string>
#include <string_view>

namespace kelvora::racelog {

// Every text the system writes has a CP932 form; one that has none is a
// program error (std::logic_error).
std::string toCp932(std::string_view utf8);

}  // namespace kelvora::racelog
