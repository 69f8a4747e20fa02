// A failed operation on the log file, carrying the message the fatal stop
// shows and, for standard error, the file and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvora::racelog {

class LogFailure : public std::runtime_error {
 public:
  // what() is the fatal stop's message for errorNumber.
  LogFailure(int errorNumber, const std::string& path);

  // "cannot use the log /home/me/races/KELVORA4.DAT: Permission denied"
  const std::string& report() const { return report_; }

 private:
  std::string report_;
};

// A path from the root, for a message read away from the folder it ran in.
std::string fullPath(const std::string& path);

// The fatal-stop message for an operating-system error number.
const char* failureMessageFor(int errorNumber);

}  // namespace kelvora::racelog
