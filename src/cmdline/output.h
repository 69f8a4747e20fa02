// A command's standard output, checked at its end.
#pragma once

#include <cstdio>
#include <string_view>

namespace kelvora::cmdline {

// Everything written to out has reached it; otherwise false, with the reason
// on err: "kelvora[ COMMAND]: cannot write WHAT: REASON".
bool outputWritten(std::FILE* out, std::FILE* err, std::string_view command, std::string_view what);

}  // namespace kelvora::cmdline
