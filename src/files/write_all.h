// Bytes written to a descriptor whole.
#pragma once

#include <string_view>

namespace kelvora::files {

// Writes on after a write cut short, until every byte is out; false with
// errno set when a write fails (ENOSPC for one that wrote nothing).
bool writeAll(int fd, std::string_view bytes);

}  // namespace kelvora::files
