/*
 * Sets two signal dispositions for the whole process, and tests for CP932 by opening a converter
 * and closing it again.
 */
#include "racelog/start_checks.h"

#include <iconv.h>

#include <csignal>

namespace kelvora::racelog {

void ignoreWriteSignals() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

bool haveCp932Converter() {
  const iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

}  // namespace kelvora::racelog
