// Dates as the command line and the race files give them: YYYY-MM-DD, a
// real day of the calendar.
#include "console/date.h"

#include <gtest/gtest.h>

namespace kelvora::console {
namespace {

TEST(ParseDate, RealDaysOfTheCalendarOnly) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"1996-03-10", true},  {"2024-02-29", true},  {"2000-02-29", true},  {"1900-02-28", true},
      {"1999-12-31", true},  {"0001-01-01", true},  {"1900-02-29", false}, {"2023-02-29", false},
      {"2023-04-31", false}, {"1996-13-01", false}, {"1996-00-10", false}, {"1996-01-00", false},
      {"1996-3-10", false},  {"1996-03-100", false}, {"1996/03/10", false}, {"+996-03-10", false},
      {"-996-03-10", false}, {" 996-03-10", false}, {"1996-+3-10", false}, {"1996-03-1x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const std::optional<Date> date = parseDate(c.text);
    EXPECT_EQ(date.has_value(), c.valid) << c.text;
    if (date) {
      EXPECT_EQ(formatDate(*date), c.text);
    }
  }
}

}  // namespace
}  // namespace kelvora::console
