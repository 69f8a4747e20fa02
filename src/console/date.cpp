/*
 * Turns days into ten-character text and back, and reads today's from the system clock. Parsing
 * checks the shape first, then the digits, then the calendar, and a failure at any stage gives
 * nullopt.
 */
#include "console/date.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace kelvora::console {
namespace {

// The field of exactly its digits, or -1.
int digitsField(std::string_view text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes a minus sign, so without the last test -000 would pass as year 0. Stopping
  // short of the end means something other than a digit followed.
  if (error != std::errc{} || end != text.data() + text.size() || text.front() == '-') return -1;
  return value;
}

}  // namespace

Date localDate() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string formatDate(const Date& date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer;
}

std::optional<Date> parseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int year = digitsField(text.substr(0, 4));
  const int month = digitsField(text.substr(5, 2));
  const int day = digitsField(text.substr(8, 2));
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  const std::chrono::year_month_day calendarDay{std::chrono::year(year),
                                                std::chrono::month(static_cast<unsigned>(month)),
                                                std::chrono::day(static_cast<unsigned>(day))};
  // Two digits can still be month 13 or day 31 of April; 2023-02-29 fails here, 2024-02-29 passes.
  if (!calendarDay.ok()) return std::nullopt;
  return Date{year, month, day};
}

}  // namespace kelvora::console
