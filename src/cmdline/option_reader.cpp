/*
 * Builds the error texts of a command line. All but usageError only return a string or a test
 * result, so the caller decides when to stop; usageError prints the message and returns the status
 * to exit with. Words as typed go through console::shownText before they are quoted.
 */
#include "cmdline/option_reader.h"

#include <cstdio>

#include "cmdline/exit_status.h"
#include "console/shown_text.h"

namespace kelvora::cmdline {

namespace detail {

// The size is tested first because front() on an empty word is undefined.
bool looksLikeOption(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

std::string unknownOption(std::string_view word) { return "unknown option: " + console::shownText(word); }

}  // namespace detail

std::string refusedValue(const Given& given, std::string_view value) { return refusedValue(given, given.needs, value); }

std::string refusedValue(const Given& given, std::string_view takes, std::string_view value) {
  return std::string(given.name) + " takes " + std::string(takes) + ", not " + console::shownText(value);
}

std::string worksOnlyWith(std::string_view option, std::string_view other) {
  return std::string(option) + " works only with " + std::string(other);
}

std::string notTogether(std::string_view option, std::string_view other) {
  return std::string(option) + " and " + std::string(other) + " do not go together";
}

int usageError(std::string_view command, const std::string& message) {
  // Used twice below: "predict" gives "kelvora predict: ... (try kelvora predict --help)".
  const std::string program = command.empty() ? "kelvora" : "kelvora " + std::string(command);
  std::fprintf(stderr, "%s: %s (try %s --help)\n", program.c_str(), message.c_str(), program.c_str());
  return kExitUsage;
}

}  // namespace kelvora::cmdline
