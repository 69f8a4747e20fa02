// The log under faults, on the real program: a write that fails mid-line or
// at a line end, a file-size limit, a kill mid-record, the folder removed or
// the file replaced during a race. A record is on disk whole or not at all,
// also after a kill, and the next run's record starts on a line of its own
// and is whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "log_fixture.h"
#include "temp_dir.h"
#include "race_script.h"
#include "racelog/cp932.h"
#include "log_contents.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

const std::string kRecord = logBytes(exampleRecord());
constexpr int kEarlierRecords = 40;
const std::string kRaceKeys = " " + raceKeys(exampleRace()) + "y";

struct Fault {
  std::vector<std::pair<std::string, std::string>> env;
  rlim_t fileSizeLimit = RLIM_INFINITY;
};

struct Outcome {
  int status = -1;  // the exit status, or -1 when killed
  int signal = 0;
  std::string screen;
};

// Runs the program in dir on the keys; between (if set) runs once the log
// exists, before the keys after the title key are sent.
Outcome runProgram(const fs::path& dir, const std::string& keys, const Fault& fault,
                   const std::function<void()>& between = {}) {
  int input[2];
  if (::pipe(input) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(input[0], STDIN_FILENO);
    ::close(input[0]);
    ::close(input[1]);
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    const int out = ::open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    for (const auto& [name, value] : fault.env) ::setenv(name.c_str(), value.c_str(), 1);
    if (!fault.env.empty()) {
      ::setenv("LD_PRELOAD", FAULT_SHIM, 1);
      // The sanitizer build: its runtime need not come first.
      const char* old = std::getenv("ASAN_OPTIONS");
      ::setenv("ASAN_OPTIONS", (std::string(old ? old : "") + ":verify_asan_link_order=0").c_str(), 1);
    }
    if (fault.fileSizeLimit != RLIM_INFINITY) {
      const rlimit limit{fault.fileSizeLimit, fault.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execl(KELVORA_BINARY, "kelvora", "--headless", "--date", "1996-03-10", "--screen",
            (dir / "screen.txt").c_str(), static_cast<char*>(nullptr));
    ::_exit(121);
  }
  ::close(input[0]);
  ::signal(SIGPIPE, SIG_IGN);
  auto send = [&](std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(input[1], bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  };
  if (between) {
    send(keys.substr(0, 1));
    // The title key opens the log; no time limit of its own (ctest has one).
    while (!fs::exists(dir / "KELVORA4.DAT")) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    between();
    send(keys.substr(1));
  } else {
    send(keys);
  }
  ::close(input[1]);
  int raw = 0;
  ::waitpid(child, &raw, 0);
  Outcome outcome;
  if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) outcome.signal = WTERMSIG(raw);
  outcome.screen = readFile(dir / "screen.txt");
  return outcome;
}

Fault shim(const char* kind, size_t after) {
  return Fault{{{"KELVORA_FAULT", kind}, {"KELVORA_FAULT_AFTER", std::to_string(after)}}};
}

// Bytes of the record up to the end of its line n (1-based).
size_t throughLine(int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) at = kRecord.find("\r\n", at) + 2;
  return at;
}

struct FaultPoint {
  const char* name;
  Fault fault;
  const char* message;  // empty: killed, no message
};

void PrintTo(const FaultPoint& p, std::ostream* os) { *os << p.name; }

class FaultDuringARecord : public ::testing::TestWithParam<FaultPoint> {};

TEST_P(FaultDuringARecord, LeavesNoPieceOrAPieceTheNextRecordDoesNotJoin) {
  const FaultPoint& point = GetParam();
  TempDir dir;
  // Enough earlier records that a file-size limit inside the new record
  // leaves room for the screen file, which the limit holds to as well.
  std::string earlier;
  for (int k = 0; k < kEarlierRecords; ++k) earlier += kRecord;
  writeFile(dir.path() / "KELVORA4.DAT", earlier);

  const Outcome failed = runProgram(dir.path(), kRaceKeys + "x", point.fault);
  const std::string afterFault = readFile(dir.path() / "KELVORA4.DAT");
  ASSERT_EQ(afterFault.compare(0, earlier.size(), earlier), 0) << "earlier records changed";
  if (*point.message != '\0') {
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.screen.find(point.message), std::string::npos) << failed.screen;
  } else {
    EXPECT_EQ(failed.signal, SIGKILL);
  }
  EXPECT_EQ(afterFault, earlier) << "a piece of the record is left";

  const Outcome next = runProgram(dir.path(), kRaceKeys + "n", Fault{});
  EXPECT_EQ(next.status, 0);
  std::string expected = afterFault;
  if (expected.size() >= 2 && expected.compare(expected.size() - 2, 2, "\r\n") != 0) expected += "\r\n";
  EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), expected + kRecord);
}

const char* const kNoSpace = "ディスクに書き込むスペースがありません(ERR=61)";

INSTANTIATE_TEST_SUITE_P(
    Log, FaultDuringARecord,
    ::testing::Values(
        FaultPoint{"NoSpaceMidLine", shim("ENOSPC", 20), kNoSpace},
        FaultPoint{"DeviceErrorAtALineEnd", shim("EIO", throughLine(3)), "ディスクが異常です(ERR=72)"},
        FaultPoint{"DeviceErrorInTheLastLine", shim("EIO", kRecord.size() - 3), "ディスクが異常です(ERR=72)"},
        FaultPoint{"KilledMidLine", shim("KILL", throughLine(4) + 7), ""},
        FaultPoint{"KilledAtALineEnd", shim("KILL", throughLine(2)), ""},
        FaultPoint{"KilledAtTheRecordsFirstByte", shim("KILL", 0), ""},
        // The limit falls in line 2 of the new record.
        FaultPoint{"FileSizeLimit", Fault{{}, kEarlierRecords * kRecord.size() + throughLine(1) + 5}, kNoSpace}),
    [](const ::testing::TestParamInfo<FaultPoint>& param) { return std::string(param.param.name); });

// A last line without a line end is ended with CR LF before the record; LF
// alone is a line end already, and the record follows it directly; after a
// CR alone only its LF is added.
TEST(LogFile, HandEditedEndGetsALineBreakBeforeTheRecordOnlyWhenItHasNone) {
  const std::pair<std::string, std::string> cases[] = {{"memo", "memo\r\n"},   {"\r", "\r\n"},
                                                       {"memo\r", "memo\r\n"}, {"memo\n", "memo\n"},
                                                       {"\n", "\n"},           {"memo\r\n", "memo\r\n"}};
  for (const auto& [old, before] : cases) {
    SCOPED_TRACE(::testing::PrintToString(old));
    TempDir dir;
    writeFile(dir.path() / "KELVORA4.DAT", old);
    EXPECT_EQ(runProgram(dir.path(), kRaceKeys + "n", Fault{}).status, 0);
    const std::string log = readFile(dir.path() / "KELVORA4.DAT");
    EXPECT_EQ(log, before + kRecord);
    // The old line stays the one line outside the record; no empty one joins it.
    const test::LogContents contents = test::readLog(log);
    EXPECT_EQ(contents.strayLines.size(), 1u);
    ASSERT_EQ(contents.records.size(), 1u);
    EXPECT_TRUE(contents.records[0].readable) << contents.records[0].problem;
  }
}

// A log cut between the CR and the LF of its last record: the LF is added,
// and both records read whole.
TEST(LogFile, LogCutBetweenCrAndLfGetsItsLfAndStaysReadable) {
  TempDir dir;
  writeFile(dir.path() / "KELVORA4.DAT", kRecord.substr(0, kRecord.size() - 1));
  EXPECT_EQ(runProgram(dir.path(), kRaceKeys + "n", Fault{}).status, 0);
  const std::string log = readFile(dir.path() / "KELVORA4.DAT");
  EXPECT_EQ(log, kRecord + kRecord);
  const test::LogContents contents = test::readLog(log);
  ASSERT_EQ(contents.records.size(), 2u);
  EXPECT_TRUE(contents.unreadable().empty());
  EXPECT_TRUE(contents.strayLines.empty());
}

TEST(LogFile, FolderRemovedDuringTheRaceIsABadPath) {
  TempDir dir;
  const fs::path logs = dir.path() / "logs";
  fs::create_directory(logs);
  fs::create_symlink(logs / "KELVORA4.DAT", dir.path() / "KELVORA4.DAT");
  const Outcome run = runProgram(dir.path(), kRaceKeys + "x", Fault{}, [&] { fs::remove_all(logs); });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.screen.find("パス名が不適切です(ERR=75)"), std::string::npos) << run.screen;
}

// A rewrite of the log renames a new file over it: the record goes into the
// new file, after what it holds.
TEST(LogFile, FileReplacedDuringTheRaceTakesTheRecord) {
  TempDir dir;
  writeFile(dir.path() / "KELVORA4.DAT", "old\r\n");
  const Outcome run = runProgram(dir.path(), kRaceKeys + "n", Fault{}, [&] {
    writeFile(dir.path() / "new.tmp", "rewritten\r\n");
    fs::rename(dir.path() / "new.tmp", dir.path() / "KELVORA4.DAT");
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), "rewritten\r\n" + kRecord);
}

// Another writer holding the log's lock keeps the record waiting: that
// writer's line comes first, the record after it, whole.
TEST(LogFile, RecordWaitsForTheLockOfAnotherWriter) {
  TempDir dir;
  writeFile(dir.path() / "KELVORA4.DAT", "old\r\n");
  std::thread other;
  const Outcome run = runProgram(dir.path(), kRaceKeys + "n", Fault{}, [&] {
    const int fd = ::open((dir.path() / "KELVORA4.DAT").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    other = std::thread([fd] {
      // Long enough for the race to reach its record, also in a slow build.
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const std::string line = "other\r\n";
      EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      ::flock(fd, LOCK_UN);
      ::close(fd);
    });
  });
  if (other.joinable()) other.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), "old\r\nother\r\n" + kRecord);
}

TEST(StartUp, NoCp932ConverterIsOneLineAndStatus2) {
  TempDir dir;
  const Outcome run = runProgram(dir.path(), " ", Fault{{{"KELVORA_FAULT_NO_CP932", "1"}}});
  EXPECT_EQ(run.status, 2);
  const std::string output = readFile(dir.path() / "output.txt");
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_FALSE(fs::exists(dir.path() / "KELVORA4.DAT"));
}

}  // namespace
}  // namespace kelvora::test
