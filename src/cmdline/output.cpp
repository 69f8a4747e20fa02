/*
 * Flushes a command's output stream and reports a failed write as one line on err.
 */
#include "cmdline/output.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace kelvora::cmdline {

bool outputWritten(std::FILE* out, std::FILE* err, std::string_view command, std::string_view what) {
  // The flush catches bytes still buffered, ferror a write that failed before it.
  if (std::fflush(out) == 0 && !std::ferror(out)) return true;
  const std::string reason = std::strerror(errno);
  const std::string program = command.empty() ? "kelvora" : "kelvora: " + std::string(command);
  std::fprintf(err, "%s: cannot write %.*s: %s\n", program.c_str(), static_cast<int>(what.size()), what.data(),
               reason.c_str());
  return false;
}

}  // namespace kelvora::cmdline
