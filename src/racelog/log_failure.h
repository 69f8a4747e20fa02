// A failed operation on the log file, carrying the message the fatal stop shows.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvora::racelog {

class LogFailure : public std::runtime_error {
 public:
  explicit LogFailure(const std::string& message) : std::runtime_error(message) {}
};

// The fatal-stop message for an operating-system error number.
const char* failureMessageFor(int errorNumber);

}  // namespace kelvora::racelog
