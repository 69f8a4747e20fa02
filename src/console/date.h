// Calendar days: today's date, and the YYYY-MM-DD text the log and the
// command line use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora::console {

struct Date {
  int year = 1996;
  int month = 1;
  int day = 1;
  bool operator==(const Date&) const = default;
};

// Today by the machine's clock and time zone.
Date localDate();

std::string formatDate(const Date& date);
// YYYY-MM-DD, a real day of the calendar; nullopt for anything else.
std::optional<Date> parseDate(std::string_view text);

}  // namespace kelvora::console
