// A command line read against a command's table of options. Each row of a
// table binds its option to what it does with the command's settings (a
// struct of the command's own): a flag to set, a text to keep, or a reader
// of its values, so that an option is named once, in its row, and nowhere
// else. The errors are worded alike for every command.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::cmdline {

// An option as given: its row's name and what it takes, and the words
// after it that it took.
struct Given {
  std::string_view name;
  std::string_view needs;
  std::span<const std::string_view> values;
  std::string_view value() const { return values.empty() ? std::string_view() : values.front(); }
};

// One option of a command whose settings are a Settings. An option that
// takes values names them as its errors do: "--log needs a file name",
// "--scale takes a whole number from 1 to 16, not 0".
template <typename Settings>
struct Option {
  std::string_view name;
  std::string_view shortName = {};
  std::string_view needs = {};  // empty: the option takes no value
  int values = 0;               // how many words follow it
  // What it does: one of these.
  bool Settings::*flag = nullptr;           // set to true
  std::string Settings::*text = nullptr;    // its value, kept as given
  // Reads its values into the settings; "" when they pass, else why not
  // (refusedValue's wording).
  std::string (*read)(Settings& settings, const Given& given) = nullptr;
};

// A word that is no option of the table: an error, or an operand for the
// command (a file name) or for another reader (the front end's options).
enum class Unknown { Refuse, Keep };

namespace detail {

// "-" alone is an operand.
bool looksLikeOption(std::string_view word);
std::string unknownOption(std::string_view word);

}  // namespace detail

// Every word read against the options: each option given does what its row
// says; every other word goes to operands (a word that looks like an option
// only with Unknown::Keep). "" when every word was understood, else the first
// error.
template <typename Settings>
std::string readOptions(std::span<const Option<Settings>> options, std::span<const char* const> words,
                        Settings& settings, std::vector<std::string_view>& operands,
                        Unknown unknown = Unknown::Refuse) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const Option<Settings>* named = nullptr;
    for (const Option<Settings>& option : options) {
      if (word == option.name || (!option.shortName.empty() && word == option.shortName)) {
        named = &option;
        break;
      }
    }
    if (named == nullptr) {
      if (detail::looksLikeOption(word) && unknown == Unknown::Refuse) return detail::unknownOption(word);
      operands.push_back(word);
      continue;
    }
    const Option<Settings>& option = *named;
    // An option's values may not be empty.
    std::vector<std::string_view> values;
    for (int k = 0; k < option.values; ++k) {
      if (i + 1 >= words.size() || *words[i + 1] == '\0') {
        return std::string(option.name) + " needs " + std::string(option.needs);
      }
      values.emplace_back(words[++i]);
    }
    if (option.flag != nullptr) settings.*option.flag = true;
    if (option.text != nullptr) settings.*option.text = std::string(values.front());
    if (option.read != nullptr) {
      std::string error = option.read(settings, Given{option.name, option.needs, values});
      if (!error.empty()) return error;
    }
  }
  return "";
}

// The wordings of a command line's errors.
std::string refusedValue(const Given& given, std::string_view value);
std::string refusedValue(const Given& given, std::string_view takes, std::string_view value);
std::string worksOnlyWith(std::string_view option, std::string_view other);
std::string notTogether(std::string_view option, std::string_view other);

// The error on standard error, with where to find help, for the command
// ("" for the race program itself, "predict", "report"...); kExitUsage.
int usageError(std::string_view command, const std::string& message);

}  // namespace kelvora::cmdline
