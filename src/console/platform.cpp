/*
 * Breaks the system clock's time down into the local calendar day, months counted from 1.
 */
#include "console/platform.h"

#include <ctime>

namespace kelvora::console {

Date localDate() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace kelvora::console
