#include "racelog/cp932.h"

#include <stdexcept>

#include "console/cp932.h"

namespace kelvora::racelog {

std::string toCp932(std::string_view utf8) {
  std::optional<std::string> bytes = console::encodeCp932(utf8);
  if (!bytes) throw std::logic_error("text without a CP932 form: " + std::string(utf8));
  return std::move(*bytes);
}

}  // namespace kelvora::racelog
