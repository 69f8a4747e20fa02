// A command line read against a command's table of options, and its
// errors, worded alike for every command.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::cmdline {

// An option a command takes. One that takes values names them as its
// errors do: "--log needs a file name", "--scale takes a whole number from
// 1 to 16, not 0".
struct Option {
  std::string_view name;
  std::string_view shortName = {};
  std::string_view needs = {};  // empty: the option takes no value
  int values = 1;               // how many words follow, for one that takes values
};

// One word of the command line, or an option with the words it took.
struct Argument {
  const Option* option = nullptr;  // nullptr: an operand, or an option left to another reader
  std::string_view word;
  std::vector<std::string_view> values;

  bool is(std::string_view name) const { return option != nullptr && option->name == name; }
  std::string_view value() const { return values.empty() ? std::string_view() : values.front(); }
};

// An option the table does not name: an error, or kept as an operand for
// another reader.
enum class Unknown { Refuse, Keep };

struct ReadArguments {
  std::vector<Argument> arguments;
  std::string error;  // empty when every word was understood
};

// "-" alone is an operand. An option's values may not be empty.
ReadArguments readArguments(std::span<const Option> options, std::span<const char* const> words,
                            Unknown unknown = Unknown::Refuse);

// The wordings of a command line's errors.
std::string refusedValue(const Argument& argument, std::string_view given);
std::string refusedValue(const Argument& argument, std::string_view takes, std::string_view given);
std::string worksOnlyWith(std::string_view option, std::string_view other);
std::string notTogether(std::string_view option, std::string_view other);

// The error on standard error, with where to find help, for the command
// ("" for the race program itself, "predict", "report"...); kExitUsage.
int usageError(std::string_view command, const std::string& message);

}  // namespace kelvora::cmdline
