#include "racelog/log_failure.h"

#include <cerrno>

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

constexpr FailureMessage kFailureMessages[] = {
    {ENOSPC, kNoSpace},        {EDQUOT, kNoSpace},        {EFBIG, kNoSpace},
    {EROFS, kWriteProtected},  {EACCES, kWriteProtected}, {EPERM, kWriteProtected},
    {ETXTBSY, kWriteProtected},
    {ENXIO, kNotReady},        {ENODEV, kNotReady},       {ENOMEDIUM, kNotReady},
    {EIO, kDamaged},           {EBADMSG, kDamaged},
    {ENOENT, kBadPath},        {ENOTDIR, kBadPath},       {EISDIR, kBadPath},
    {ENAMETOOLONG, kBadPath},  {ELOOP, kBadPath},         {EINVAL, kBadPath},
};

}  // namespace

const char* failureMessageFor(int errorNumber) {
  for (const auto& entry : kFailureMessages) {
    if (entry.errorNumber == errorNumber) return entry.message;
  }
  return kDeviceFailure;
}

}  // namespace kelvora::racelog
