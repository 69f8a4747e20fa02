// The headless mode as scripts use it: the screen, the tones and the picture
// into a pipe, standard output, /dev/null or a device, written in place and
// never replaced; a pipe whose reader has gone fails the run in one line; the
// log is never one of them; signals end the run with 128 + n, the record
// whole, unless the run was started with them ignored.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "process_run.h"
#include "race_script.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kOptions[] = {"--screen", "--tones", "--screenshot"};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The bash script's exit status, or -1; it runs in dir.
int shell(const fs::path& dir, const std::string& script) {
  std::ofstream(dir / "run.sh") << script << "\n";
  const int raw = std::system(("cd " + quoted(dir.string()) + " && bash run.sh >/dev/null 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The race-number screen after the title: a screen, a tone and a picture.
const std::string kKeys = " ";

// Into a pipe, by "-" or /dev/stdout, the bytes are those a regular file
// gets, and the run ends as it does with a file (3: the keys ran out).
TEST(HeadlessOutputs, GoThroughAPipeAsIntoAFile) {
  for (const char* option : kOptions) {
    for (const char* name : {"-", "/dev/stdout"}) {
      SCOPED_TRACE(std::string(option) + " " + name);
      TempDir dir;
      std::ofstream(dir.path() / "keys") << kKeys;
      const std::string program = quoted(KELVORA_BINARY) + " --headless --date 1996-03-10 ";
      ASSERT_EQ(shell(dir.path(), program + option + " file < keys"), 3);
      const std::string piped = program + option + " " + name + " < keys | cat > piped; exit ${PIPESTATUS[0]}";
      EXPECT_EQ(shell(dir.path(), piped), 3);
      const std::string expected = readFile(dir.path() / "file");
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(readFile(dir.path() / "piped"), expected);
    }
  }
}

// /dev/null, and a device node the test makes, are written in place and stay
// the devices they were; nothing is made beside them.
TEST(HeadlessOutputs, IntoADeviceKeepTheDevice) {
  for (const char* option : kOptions) {
    SCOPED_TRACE(option);
    TempDir dir;
    const fs::path node = dir.path() / "null";
    const bool haveNode = ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!haveNode) std::cout << "[ SKIPPED  ] a device node of its own: cannot be made here (not root)\n";
    for (const fs::path& device : {fs::path("/dev/null"), node}) {
      if (device == node && !haveNode) continue;
      SCOPED_TRACE(device.string());
      const ProcessResult run =
          runProcess(dir.path(), {"--headless", option, device.string()}, ProcessOptions().in(kKeys));
      EXPECT_EQ(run.status, 3) << run.err;
      EXPECT_EQ(run.err, "");
      struct stat s {};
      ASSERT_EQ(::lstat(device.c_str(), &s), 0);
      EXPECT_TRUE(S_ISCHR(s.st_mode));
      EXPECT_EQ(s.st_rdev, makedev(1, 3));
    }
    std::set<std::string> left = namesIn(dir.path());
    left.erase("KELVORA4.DAT");
    EXPECT_EQ(left, haveNode ? std::set<std::string>{"null"} : std::set<std::string>{});
  }
}

// Standard output is a pipe whose reader has gone: status 1 and one line
// with the reason.
TEST(HeadlessOutputs, IntoAPipeWithoutReaderFailTheRunInOneLine) {
  for (const char* option : kOptions) {
    SCOPED_TRACE(option);
    TempDir dir;
    const ProcessResult run = runProcess(dir.path(), {"--headless", option, "-"},
                                         ProcessOptions().in(kKeys).before([] {
                                           int ends[2];
                                           if (::pipe(ends) != 0) ::_exit(122);
                                           ::dup2(ends[1], STDOUT_FILENO);
                                           ::close(ends[0]);
                                           ::close(ends[1]);
                                         }));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "kelvora: cannot write to standard output: Broken pipe\n");
  }
}

// Whichever way the path names it, the log is refused before the run: it
// would take the records' place at the end.
TEST(HeadlessOutputs, NeverReplaceTheLog) {
  struct Case {
    std::vector<std::string> args;
    const char* log;
  };
  const Case cases[] = {
      {{"--headless", "--tones", "KELVORA4.DAT"}, "KELVORA4.DAT"},
      {{"--headless", "--screen", "link"}, "KELVORA4.DAT"},
      {{"--headless", "--screenshot", "./KELVORA4.DAT"}, "KELVORA4.DAT"},
      {{"results", "--log", "races.dat", "--headless", "--tones", "races.dat"}, "races.dat"},
      {{"report", "--chart", "--log", "races.dat", "--headless", "--screen", "races.dat"}, "races.dat"},
  };
  for (const bool logThere : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args[c.args.size() - 2] + " " + c.args.back() + (logThere ? "" : ", no log yet"));
      TempDir dir;
      const std::string log = "\"1996-03-10 11ﾚｰｽ 500万\"\r\n";
      if (logThere) std::ofstream(dir.path() / c.log, std::ios::binary) << log;
      fs::create_symlink(c.log, dir.path() / "link");
      const ProcessResult run = runProcess(dir.path(), c.args, ProcessOptions().in(" 11\r2"));
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_EQ(lineCount(run.err), 1u) << run.err;
      EXPECT_NE(run.err.find("is the log"), std::string::npos) << run.err;
      if (logThere) {
        EXPECT_EQ(readFile(dir.path() / c.log), log);
      } else {
        EXPECT_FALSE(fs::exists(dir.path() / c.log));
      }
    }
  }
}

// What the running child has written on its standard output (a file of
// the test's); "" until the child has made that file its output: before,
// its standard output is the test's own, which may be ctest's pipe.
std::string outputSoFar(pid_t pid) {
  const std::string out = "/proc/" + std::to_string(pid) + "/fd/1";
  std::error_code error;
  return fs::is_regular_file(out, error) ? readFile(out) : std::string();
}

// The signals as a shell started in the foreground leaves them, whatever
// the tests were started with (a background job ignores INT and QUIT).
void defaultSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_DFL);
}

// Keys from a pipe that stays open: the run waits at the race number, its
// tone out on standard output, when the signal comes; or at the
// another-race question, its record in the log.
TEST(HeadlessOutputs, SignalsEndTheRunWith128PlusNWithTheRecordWhole) {
  struct Case {
    int signal;
    bool raceDone;
  };
  const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGQUIT, false}, {SIGTERM, true}};
  const std::string race = " " + raceKeys(exampleRace()) + "y";
  TempDir whole;
  ASSERT_EQ(runProcess(whole.path(), {"--headless", "--date", "1996-03-10"}, ProcessOptions().in(race + "n")).status,
            0);
  const std::string wholeLog = readFile(whole.path() / "KELVORA4.DAT");
  ASSERT_FALSE(wholeLog.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.raceDone ? " at the another-race question" : ""));
    TempDir dir;
    static std::string keys;  // read by the child before exec: made before the fork
    keys = c.raceDone ? race : kKeys;
    RunningProcess running(dir.path(), {"--headless", "--date", "1996-03-10", "--tones", "/dev/stdout"},
                           ProcessOptions().before([] {
                             defaultSignals();
                             // The child keeps the pipe's other end: the keys never end.
                             int ends[2];
                             if (::pipe(ends) != 0) ::_exit(122);
                             if (::write(ends[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
                               ::_exit(123);
                             }
                             ::dup2(ends[0], STDIN_FILENO);
                             ::close(ends[0]);
                           }));
    const fs::path ready = c.raceDone ? dir.path() / "KELVORA4.DAT" : fs::path();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    auto waiting = [&] {
      if (c.raceDone) return fs::exists(ready) && fs::file_size(ready) == wholeLog.size();
      return outputSoFar(running.pid()).find("300 2\n") != std::string::npos;
    };
    while (!waiting() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(waiting()) << "the run never came to its wait";
    ::kill(running.pid(), c.signal);
    const ProcessResult run = running.finish();
    EXPECT_EQ(run.status, 128 + c.signal) << run.err << " signal " << run.signal;
    EXPECT_EQ(run.err, "");
    if (c.raceDone) {
      EXPECT_EQ(readFile(ready), wholeLog);
    }
  }
}

// Started with HUP ignored (nohup), the run goes on through a HUP and still
// ends by TERM.
TEST(HeadlessOutputs, ASignalIgnoredAtTheStartStaysIgnored) {
  TempDir dir;
  RunningProcess running(dir.path(), {"--headless", "--tones", "/dev/stdout"}, ProcessOptions().before([] {
                           defaultSignals();
                           ::signal(SIGHUP, SIG_IGN);
                           int ends[2];
                           if (::pipe(ends) != 0 || ::write(ends[1], " ", 1) != 1) ::_exit(122);
                           ::dup2(ends[0], STDIN_FILENO);
                           ::close(ends[0]);
                         }));
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (outputSoFar(running.pid()).find("300 2\n") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(2ms);
  }
  ::kill(running.pid(), SIGHUP);
  // The HUP has been taken (ignored) once it is no longer pending.
  auto pending = [&] {
    std::ifstream status("/proc/" + std::to_string(running.pid()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0) {
        if (std::stoull(line.substr(7), nullptr, 16) != 0) return true;
      }
    }
    return false;
  };
  while (pending() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  ::kill(running.pid(), SIGTERM);
  const ProcessResult run = running.finish();
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.err << " signal " << run.signal;
}

}  // namespace
}  // namespace kelvora::test
