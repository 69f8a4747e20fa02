// A file the program could not use. Every failure to open, read or write a
// file is one of these, or of its kinds (files::WriteFailure for the files
// written for the user, racelog::LogFailure for the log): thrown where the
// system call failed, and caught once per command, in src/app, which gives
// what() to the user.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kelvora::files {

// Why a path is refused that holds something else than a regular file.
inline constexpr std::string_view kNotRegularFile = "not a regular file (a folder, a FIFO or a device)";

class FileFailure : public std::runtime_error {
 public:
  // message: one line for the user that names the file; reason: why, in
  // the system's words or the program's.
  FileFailure(const std::string& message, std::string path, std::string reason)
      : std::runtime_error(message), path_(std::move(path)), reason_(std::move(reason)) {}

  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

}  // namespace kelvora::files
