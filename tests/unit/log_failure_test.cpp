// The fatal stop's message for each way the log file can fail.
#include "racelog/log_failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kelvora::racelog {
namespace {

TEST(LogFailure, MessagesNameTheLogFileFault) {
  struct Case {
    int errorNumber;
    const char* message;
  };
  const Case cases[] = {
      {ENOSPC, "ディスクに書き込むスペースがありません(ERR=61)"},
      {EROFS, "ファイル･ディスクが書き込み禁止です(ERR=70)"},
      {EACCES, "ファイル･ディスクが書き込み禁止です(ERR=70)"},
      {ENXIO, "ディスクが準備されていません(ERR=71)"},
      {EIO, "ディスクが異常です(ERR=72)"},
      {ENOENT, "パス名が不適切です(ERR=75)"},
      {EBADF, "I/O デバイス に異常があります(ERR=57)"},
      {0, "I/O デバイス に異常があります(ERR=57)"},
  };
  for (const auto& c : cases) EXPECT_STREQ(failureMessageFor(c.errorNumber), c.message) << c.errorNumber;
}

}  // namespace
}  // namespace kelvora::racelog
