// The forms of the log's class names and rates as the report shows them,
// each text's made once: UTF-8, and as a table's cell.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "report/table.h"

namespace kelvora::report {

// A class name or a rate from the log: UTF-8, and as a cell shows it.
struct LogText {
  std::string_view utf8;
  Cell shown;
};

// A log of countless different texts (a hand-edited one) has the ones past
// the first few thousand made again every time.
class LogTexts {
 public:
  // The forms last as long as the LogTexts, or, for a text past those it
  // remembers, until its next call: two forms needed at once come from two
  // LogTexts.
  LogText of(std::string_view bytes);

 private:
  struct Forms {
    std::string utf8;
    std::string shown;
    int width = 0;
    LogText forms() const { return {utf8, {shown, width}}; }
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  static constexpr size_t kRemembered = 4096;
  std::unordered_map<std::string, Forms, TextHash, std::equal_to<>> known_;
  Forms last_;
};

}  // namespace kelvora::report
