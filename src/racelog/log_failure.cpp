/*
 * Turns an errno value into the texts of a log failure. The English reason and the line with the
 * path are built when the failure is created; the Japanese stop message is looked up from the
 * stored number only when asked for.
 */
#include "racelog/log_failure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "console/shown_text.h"

namespace kelvora::racelog {
namespace {

struct FailureMessage {
  int errorNumber;
  const char* message;
};

constexpr const char* kNoSpace = "ディスクに書き込むスペースがありません(ERR=61)";
constexpr const char* kWriteProtected = "ファイル･ディスクが書き込み禁止です(ERR=70)";
constexpr const char* kNotReady = "ディスクが準備されていません(ERR=71)";
constexpr const char* kDamaged = "ディスクが異常です(ERR=72)";
constexpr const char* kBadPath = "パス名が不適切です(ERR=75)";
constexpr const char* kDeviceFailure = "I/O デバイス に異常があります(ERR=57)";

// Several numbers share a message: EDQUOT and EFBIG both read as a full disk. A number belongs
// here only if the fallback, kDeviceFailure, would mislead.
constexpr FailureMessage kFailureMessages[] = {
    {ENOSPC, kNoSpace},        {EDQUOT, kNoSpace},        {EFBIG, kNoSpace},
    {EROFS, kWriteProtected},  {EACCES, kWriteProtected}, {EPERM, kWriteProtected},
    {ETXTBSY, kWriteProtected},
    {ENXIO, kNotReady},        {ENODEV, kNotReady},       {ENOMEDIUM, kNotReady},
    {EIO, kDamaged},           {EBADMSG, kDamaged},
    {ENOENT, kBadPath},        {ENOTDIR, kBadPath},       {EISDIR, kBadPath},
    {ENAMETOOLONG, kBadPath},  {ELOOP, kBadPath},         {EINVAL, kBadPath},
};

// The log uses EINVAL for a path that holds something other than a regular
// file (a FIFO, a device).
std::string reasonFor(int errorNumber) {
  if (errorNumber == EINVAL) return "not a regular file";
  return std::strerror(errorNumber);
}

}  // namespace

// The error_code overload keeps a failed lookup of the current folder from throwing while a
// failure is being reported; the path is then shown as given. Normalising works on the text alone,
// so a/../b becomes b without following links.
std::string fullPath(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  return failed ? path : absolute.lexically_normal().string();
}

LogFailure LogFailure::appendFailed(int errorNumber, const std::string& path) {
  LogFailure failure(Cause::CannotWrite, path, reasonFor(errorNumber),
                     "cannot use the log " + fullPath(path) + ": " + reasonFor(errorNumber));
  // stopMessage depends on this number, which the constructor call above does not receive.
  failure.errorNumber_ = errorNumber;
  return failure;
}

// Takes strerror directly, so EINVAL keeps the system's wording here, unlike in appendFailed.
LogFailure LogFailure::readFailed(int errorNumber, const std::string& path) {
  const std::string reason = std::strerror(errorNumber);
  LogFailure failure(Cause::CannotRead, path, reason, "cannot read the log " + console::shownPath(path) + ": " + reason);
  failure.errorNumber_ = errorNumber;
  return failure;
}

const char* LogFailure::stopMessage() const { return failureMessageFor(errorNumber_); }

const char* failureMessageFor(int errorNumber) {
  for (const auto& entry : kFailureMessages) {
    if (entry.errorNumber == errorNumber) return entry.message;
  }
  return kDeviceFailure;
}

}  // namespace kelvora::racelog
