/*
 * Reads finishers and yen amounts from typed items, giving an empty optional as soon as something
 * does not fit. Items are first brought to half-width form. readFinishers then cuts them at
 * hyphens and counts the pieces over all items, while readYen joins them with commas again and
 * strips the unit, the yen sign and the plus or minus before digitGroups reads the rest.
 */
#include "racelog/result_items.h"

#include <charconv>
#include <string>

#include "console/text_width.h"
#include "racebase/entry_rules.h"
#include "racelog/cp932.h"

namespace kelvora::racelog {
namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The text in its half-width form: the text itself when it is ASCII, else
// a converted copy in storage.
std::string_view halfWidth(std::string_view utf8, std::string& storage) {
  // The result may point into storage, so it must be used up before the same storage takes the
  // next item.
  if (isAscii(utf8)) return utf8;
  storage = console::toHalfWidth(utf8);
  return storage;
}

// One horse number of a result: one or two digits, 1 to 18.
std::optional<int> horseNumber(std::string_view part) {
  const std::string_view digits = trimBlanks(part);
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at a non-digit without an error, so 6a would pass as 6 without the test of
  // end.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (!racebase::acceptsFinisher(static_cast<Figure>(number), racebase::kMaxHorses)) return std::nullopt;
  return number;
}

// ASCII digits only, or digit groups of three separated by commas; at most
// twelve digits.
std::optional<Yen> digitGroups(std::string_view s) {
  Yen value = 0;
  size_t digits = 0;
  size_t group = 0;
  int groups = 0;
  for (char c : s) {
    if (c == ',') {
      // The first group may have one to three digits and each later one must have three: 1,230
      // gives 1230, 1234,567 is refused here and 12,30 after the loop.
      if (group == 0 || group > 3 || (groups > 0 && group != 3)) return std::nullopt;
      group = 0;
      ++groups;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 12) return std::nullopt;
      value = value * 10 + (c - '0');
      ++group;
    } else {
      return std::nullopt;
    }
  }
  if (group == 0 || (groups > 0 && group != 3)) return std::nullopt;
  return value;
}

}  // namespace

// The items' pieces between hyphens must be exactly two horse numbers.
std::optional<std::pair<int, int>> readFinishers(std::span<const std::string_view> items) {
  int numbers[2] = {0, 0};
  size_t parts = 0;
  std::string storage;
  for (const std::string_view item : items) {
    const std::string_view half = halfWidth(item, storage);
    size_t start = 0;
    while (true) {
      size_t dash = start;
      while (dash < half.size() && half[dash] != '-') ++dash;
      if (dash == half.size()) dash = std::string_view::npos;
      const std::string_view part = half.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
      // The item 6-2 and the two items 6 and 2 both give two pieces. A third piece is refused by
      // the count below, and 6- leaves an empty second piece that horseNumber refuses.
      if (parts < 2) {
        const std::optional<int> number = horseNumber(part);
        if (!number) return std::nullopt;
        numbers[parts] = *number;
      }
      if (++parts > 2) return std::nullopt;
      if (dash == std::string_view::npos) break;
      start = dash + 1;
    }
  }
  if (parts != 2 || !racebase::finishersDiffer(static_cast<Figure>(numbers[0]), static_cast<Figure>(numbers[1]))) {
    return std::nullopt;
  }
  return std::pair{numbers[0], numbers[1]};
}

std::optional<Yen> readYen(std::span<const std::string_view> items, bool allowNegative) {
  // Commas between items are digit-group commas of one amount: 1,230.
  std::string joined;
  std::string storage;
  for (size_t k = 0; k < items.size(); ++k) {
    if (k > 0) joined += ',';
    joined += trimBlanks(halfWidth(items[k], storage));
  }
  std::string_view s = trimBlanks(joined);
  using namespace std::literals;
  for (std::string_view unit : {"円"sv, "yen"sv}) {
    if (s.size() >= unit.size() && s.substr(s.size() - unit.size()) == unit) {
      s = trimBlanks(s.substr(0, s.size() - unit.size()));
    }
  }
  // The yen sign is taken off before the minus is looked for, so \-500 can be read as a negative
  // amount and -\500 cannot.
  for (std::string_view sign : {"\\"sv, "¥"sv, "￥"sv}) {
    if (s.starts_with(sign)) s = trimBlanks(s.substr(sign.size()));
  }
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s = trimBlanks(s.substr(1));
  }
  if (negative && !allowNegative) return std::nullopt;
  const auto value = digitGroups(s);
  // The limit is on the amount without its sign, so a negative one may reach down to -kMaxPayout.
  if (!value || *value > racebase::kMaxPayout) return std::nullopt;
  return negative ? -*value : *value;
}

}  // namespace kelvora::racelog
