/*
 * Sorts command-line words into options and operands against a command's table, and words the
 * errors. readArguments stops at the first fault and leaves the arguments read so far beside the
 * error text. Its results point into the table and the words, so both must outlive them.
 */
#include "cmdline/option_reader.h"

#include <cstdio>

#include "cmdline/exit_status.h"
#include "console/shown_text.h"

namespace kelvora::cmdline {
namespace {

const Option* find(std::span<const Option> options, std::string_view word) {
  for (const Option& option : options) {
    // Without the emptiness test, an empty word would match an option that has no short name.
    if (word == option.name || (!option.shortName.empty() && word == option.shortName)) return &option;
  }
  return nullptr;
}

// A negative number such as -5 passes too, but readArguments does not ask this of an option's
// values.
bool looksLikeOption(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

}  // namespace

ReadArguments readArguments(std::span<const Option> options, std::span<const char* const> words, Unknown unknown) {
  ReadArguments read;
  for (size_t i = 0; i < words.size(); ++i) {
    Argument argument{find(options, words[i]), words[i], {}};
    if (argument.option == nullptr) {
      if (looksLikeOption(argument.word) && unknown == Unknown::Refuse) {
        read.error = "unknown option: " + console::shownText(argument.word);
        return read;
      }
    } else if (!argument.option->needs.empty()) {
      for (int k = 0; k < argument.option->values; ++k) {
        if (i + 1 >= words.size() || *words[i + 1] == '\0') {
          read.error = std::string(argument.option->name) + " needs " + std::string(argument.option->needs);
          return read;
        }
        // Moving i on keeps a value from being read again as a word: an option at 3 with two
        // values takes 4 and 5, and the loop resumes at 6.
        argument.values.emplace_back(words[++i]);
      }
    }
    read.arguments.push_back(std::move(argument));
  }
  return read;
}

// The argument must be an option, since an operand has no option to name.
std::string refusedValue(const Argument& argument, std::string_view given) {
  return refusedValue(argument, argument.option->needs, given);
}

std::string refusedValue(const Argument& argument, std::string_view takes, std::string_view given) {
  return std::string(argument.option->name) + " takes " + std::string(takes) + ", not " + console::shownText(given);
}

std::string worksOnlyWith(std::string_view option, std::string_view other) {
  return std::string(option) + " works only with " + std::string(other);
}

std::string notTogether(std::string_view option, std::string_view other) {
  return std::string(option) + " and " + std::string(other) + " do not go together";
}

int usageError(std::string_view command, const std::string& message) {
  const std::string program = command.empty() ? "kelvora" : "kelvora " + std::string(command);
  std::fprintf(stderr, "%s: %s (try %s --help)\n", program.c_str(), message.c_str(), program.c_str());
  return kExitUsage;
}

}  // namespace kelvora::cmdline
