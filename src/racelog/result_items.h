// Tolerant readers of what people type into the result lines after the
// label, and on the command line: full-width digits, blanks, "6-2" in one
// item or "6,2" as two, payouts with "円" or digit-group commas. Empty
// optional: not readable. The items are UTF-8 texts, quotes already removed.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "racelog/log_record.h"

namespace kelvora::racelog {

std::optional<std::pair<int, int>> readFinishers(std::span<const std::string_view> items);
std::optional<Yen> readYen(std::span<const std::string_view> items, bool allowNegative);

// The same for items given one by one.
inline std::optional<std::pair<int, int>> readFinishers(std::initializer_list<std::string_view> items) {
  return readFinishers(std::span<const std::string_view>(items.begin(), items.size()));
}
inline std::optional<Yen> readYen(std::initializer_list<std::string_view> items, bool allowNegative) {
  return readYen(std::span<const std::string_view>(items.begin(), items.size()), allowNegative);
}

}  // namespace kelvora::racelog
