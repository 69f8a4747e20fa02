// results --set stopped or raced while its new file exists, on the real
// program. The fault shim holds the rewrite at its first write to the new
// file, so the test acts at a known moment: a stop signal then ends the run
// with 128 + n, the new file removed and the log as it was; a kill leaves
// the new file, which the next save removes; an append by a program that
// takes no lock is never lost.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "log_fixture.h"
#include "process_run.h"
#include "shim_run.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSet = {"results", "--set", "1", "6", "2", "1230"};

// The rewrites' new files in the folder: .KELVORA4.DAT.kelvora-tmp- and six
// more.
std::vector<std::string> newFilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".KELVORA4.DAT.kelvora-tmp-", 0) == 0) names.push_back(name);
  }
  return names;
}

// results --set in dir, held by the shim once its new file exists.
struct HeldSet {
  TempDir pause;
  RunningProcess run;
  explicit HeldSet(const fs::path& dir, std::function<void()> setup = {})
      : run(dir, kSet,
            withShim(ProcessOptions().before(std::move(setup)).with("KELVORA_PAUSE_DIR", pause.path().string()))) {}
  bool held() { return waitForPath(pause.path() / "paused"); }
  void letGo() { std::ofstream(pause.path() / "go"); }
};

TEST(ResultsSetStopped, ByASignalRemovesItsNewFileAndEndsWith128PlusN) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    const std::string before = logBytes(exampleRecord());
    writeFile(dir.path() / "KELVORA4.DAT", before);
    HeldSet set(dir.path());
    ASSERT_TRUE(set.held()) << "the rewrite never wrote its new file";
    ASSERT_EQ(newFilesIn(dir.path()).size(), 1u);
    ::kill(set.run.pid(), signal);
    set.letGo();
    const ProcessResult result = set.run.finish();
    EXPECT_EQ(result.status, 128 + signal) << result.err;
    EXPECT_EQ(newFilesIn(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), before);
  }
}

// A signal the run was started with ignored (nohup, trap '' HUP, a
// background job's INT and QUIT) stays ignored: the save completes.
TEST(ResultsSetStopped, NotByASignalItIgnores) {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    writeFile(dir.path() / "KELVORA4.DAT", logBytes(exampleRecord()));
    HeldSet set(dir.path(), [signal] { ::signal(signal, SIG_IGN); });
    ASSERT_TRUE(set.held());
    ::kill(set.run.pid(), signal);
    set.letGo();
    const ProcessResult result = set.run.finish();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(newFilesIn(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), logBytes(withResult(exampleRecord(), "6,2", "1230", "730")));
  }
}

// SIGKILL cannot be held: its new file stays. The next save, under the lock
// that shows no rewrite is running, removes it, and only regular files of
// exactly that name that are the user's: never a file of the user's own
// beside the log.
TEST(ResultsSetStopped, ByAKillLeavesANewFileTheNextSaveRemoves) {
  TempDir dir;
  const std::string before = logBytes(exampleRecord());
  writeFile(dir.path() / "KELVORA4.DAT", before);
  {
    HeldSet set(dir.path());
    ASSERT_TRUE(set.held());
    ::kill(set.run.pid(), SIGKILL);
    set.letGo();
    EXPECT_EQ(set.run.finish().signal, SIGKILL);
  }
  const std::vector<std::string> left = newFilesIn(dir.path());
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(left[0].rfind(".KELVORA4.DAT.kelvora-tmp-", 0), 0u) << left[0];
  // The user's own files beside the log, and names that are almost the
  // rewrite's.
  const std::set<std::string> lookAlikes = {
      ".KELVORA4.DAT.backup",         ".KELVORA4.DAT.Notes1",          ".KELVORA4.DAT.Zz09aB",
      ".KELVORA4.DAT.abc12",          ".KELVORA4.DAT.abc1234",         ".KELVORA4.DAT.ab-123",
      ".KELVORA4.DAT.kelvora-tmp-a1", ".KELVORA4.DAT.kelvora-tmp-abc1234", ".other.DAT.kelvora-tmp-abc123",
      "KELVORA4.DAT.kelvora-tmp-abc123", ".KELVORA4.DATkelvora-tmp-abc123"};
  for (const std::string& name : lookAlikes) writeFile(dir.path() / name, "keep");
  // The rewrite's name, but a folder, a link, and a file of another user.
  fs::create_directory(dir.path() / ".KELVORA4.DAT.kelvora-tmp-dir123");
  fs::create_symlink(dir.path() / ".KELVORA4.DAT.backup", dir.path() / ".KELVORA4.DAT.kelvora-tmp-link12");
  std::set<std::string> kept = {".KELVORA4.DAT.kelvora-tmp-dir123", ".KELVORA4.DAT.kelvora-tmp-link12"};
  const fs::path others = dir.path() / ".KELVORA4.DAT.kelvora-tmp-other1";
  writeFile(others, "another user's");
  if (::chown(others.c_str(), 65534, 65534) == 0) {
    kept.insert(others.filename().string());
  } else {
    fs::remove(others);
  }
  writeFile(dir.path() / ".KELVORA4.DAT.kelvora-tmp-Zz09aB", "left by another kill");

  const ProcessResult next = runProcess(dir.path(), kSet);
  EXPECT_EQ(next.status, 0) << next.err;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
  std::set<std::string> expected = lookAlikes;
  expected.insert(kept.begin(), kept.end());
  expected.insert("KELVORA4.DAT");
  EXPECT_EQ(names, expected);
  EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), logBytes(withResult(exampleRecord(), "6,2", "1230", "730")));
}

// An editor or "echo >>" takes no lock: what it appends while the new file
// is written would be lost by the rename, so the save gives up instead.
TEST(ResultsSetStopped, ByAnUnlockedAppendChangesNothingAndLosesNothing) {
  TempDir dir;
  const std::string before = logBytes(exampleRecord());
  writeFile(dir.path() / "KELVORA4.DAT", before);
  HeldSet set(dir.path());
  ASSERT_TRUE(set.held());
  std::ofstream(dir.path() / "KELVORA4.DAT", std::ios::binary | std::ios::app) << "memo\r\n";
  set.letGo();
  const ProcessResult result = set.run.finish();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "kelvora: results: the log changed while the result was being saved; nothing was changed\n");
  EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), before + "memo\r\n");
  EXPECT_EQ(newFilesIn(dir.path()), std::vector<std::string>{});
}

// Between two file systems the kernel copies nothing: the bytes before and
// after the record go through the program's own buffer, and the log is the
// same as a copy in the kernel makes it. A log of several buffers' length.
TEST(ResultsSetCopy, ThroughItsOwnBufferGivesTheSameLog) {
  std::string before;
  while (before.size() < (size_t{3} << 20)) before += logBytes(exampleRecord());
  const size_t records = before.size() / logBytes(exampleRecord()).size();
  const std::vector<std::string> set = {"results", "--set", std::to_string(records / 2), "6", "2", "1230"};
  TempDir inKernel, buffered;
  writeFile(inKernel.path() / "KELVORA4.DAT", before);
  writeFile(buffered.path() / "KELVORA4.DAT", before);
  const ProcessResult kernel = runProcess(inKernel.path(), set);
  const ProcessResult own = runProcess(
      buffered.path(), set,
      withShim(ProcessOptions().with("KELVORA_FAULT_NO_COPY_RANGE", "1")));
  ASSERT_EQ(kernel.status, 0) << kernel.err;
  ASSERT_EQ(own.status, 0) << own.err;
  const std::string after = readFile(inKernel.path() / "KELVORA4.DAT");
  EXPECT_EQ(after.size(), before.size() + std::string(",6,2,1230,730").size());
  EXPECT_EQ(readFile(buffered.path() / "KELVORA4.DAT"), after);
  EXPECT_EQ(newFilesIn(buffered.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvora::test
