// The window on a desktop of its own (Xvfb and openbox), as a person uses
// it: closing the window, Ctrl-C in it and signals sent to the process end
// the run as they end it in a terminal, with the log whole up to a record;
// sound that finds no card says nothing and leaves nothing behind; pictures
// taken one after the other are all kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "headless_runner.h"
#include "race_script.h"
#include "temp_dir.h"
#include "x_session.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// Each test starts a desktop of its own; where its programs are not
// installed, and in a package build (KELVORA_PACKAGE_BUILD), which starts
// no desktop, the tests skip, saying why.
class WindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("KELVORA_PACKAGE_BUILD") != nullptr) {
      GTEST_SKIP() << "in a package build (KELVORA_PACKAGE_BUILD): no Xvfb and window manager to start";
    }
    for (const char* program : {"Xvfb", "openbox", "xdotool", "wmctrl"}) {
      if (!onPath(program)) GTEST_SKIP() << "no " << program << " here (make test installs it)";
    }
  }

 private:
  static bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    for (size_t start = 0; start <= folders.size();) {
      const size_t end = std::min(folders.find(':', start), folders.size());
      const std::string folder = folders.substr(start, end - start);
      if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
      start = end + 1;
    }
    return false;
  }
};

const std::vector<std::string> kArgs = {"--window", "--scale", "1", "--sound", "off", "--date", "1996-03-10"};

// Seven runners that all rested: the quickest race to type.
std::string race() { return raceKeys(restingRace(7)); }

std::string headlessLogOf(const std::string& keys) { return runHeadless(keys).log; }

// Ended by itself with this status: no death by a signal, no core.
::testing::AssertionResult endedWith(const std::optional<int>& raw, int status) {
  if (!raw) return ::testing::AssertionFailure() << "the program did not end";
  if (WIFSIGNALED(*raw)) return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(*raw);
  if (WEXITSTATUS(*raw) != status) return ::testing::AssertionFailure() << "status " << WEXITSTATUS(*raw);
  return ::testing::AssertionSuccess();
}

// The window mapped, with the focus for the keys typed.
::testing::AssertionResult startUsing(WindowRun& run) {
  if (run.waitForWindow() == 0) return ::testing::AssertionFailure() << "no window came: " << run.describe();
  if (!run.activate()) return ::testing::AssertionFailure() << "the window took no focus: " << run.describe();
  return ::testing::AssertionSuccess();
}

// Past the title: the first race's reset has made the log.
::testing::AssertionResult leaveTheTitle(WindowRun& run) {
  if (run.type(" ") && run.waitFor([&] { return fs::exists(run.dir() / "KELVORA4.DAT"); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the title stayed: " << run.describe();
}

TEST_F(WindowSession, ClosedAtTheTitleTheRunEndsWithStatusOne) {
  const XSession x;
  WindowRun run(x, kArgs);
  ASSERT_TRUE(startUsing(run));
  ASSERT_TRUE(run.close());
  EXPECT_TRUE(endedWith(run.waitForExit(), 1)) << run.errors();
  EXPECT_FALSE(fs::exists(run.dir() / "KELVORA4.DAT"));
  EXPECT_EQ(run.errors(), "");
}

TEST_F(WindowSession, ClosedMidEntryTheRaceBeingTypedIsNotLogged) {
  const XSession x;
  WindowRun run(x, kArgs);
  ASSERT_TRUE(startUsing(run));
  ASSERT_TRUE(leaveTheTitle(run));
  ASSERT_TRUE(run.type("11\n2"));
  ASSERT_TRUE(run.close());
  EXPECT_TRUE(endedWith(run.waitForExit(), 1)) << run.errors();
  EXPECT_EQ(run.log(), "");
}

// "Y" goes in before the close does: the prediction's tones are still
// sounding when the window goes, and the record is finished first.
TEST_F(WindowSession, ClosedDuringThePredictionsTonesTheRecordIsWhole) {
  const std::vector<std::uint32_t> review = headlessPicture(" " + race());
  const std::string whole = headlessLogOf(" " + race() + "Y");
  ASSERT_FALSE(whole.empty());
  const XSession x;
  WindowRun run(x, kArgs);
  ASSERT_TRUE(startUsing(run));
  ASSERT_TRUE(run.type(" " + race()));
  ASSERT_TRUE(run.waitForPixels(review)) << "the review table did not show: " << run.describe();
  ASSERT_TRUE(run.type("Y"));
  ASSERT_TRUE(run.close());
  EXPECT_TRUE(endedWith(run.waitForExit(), 1)) << run.errors();
  EXPECT_EQ(run.log(), whole);
}

TEST_F(WindowSession, ClosedAtTheAnotherRaceQuestionTheRecordIsWhole) {
  const std::vector<std::uint32_t> question = headlessPicture(" " + race() + "Y");
  const std::string whole = headlessLogOf(" " + race() + "Y");
  const XSession x;
  WindowRun run(x, kArgs);
  ASSERT_TRUE(startUsing(run));
  ASSERT_TRUE(run.type(" " + race() + "Y"));
  ASSERT_TRUE(run.waitForPixels(question)) << "the another-race question did not show: " << run.describe();
  ASSERT_TRUE(run.close());
  EXPECT_TRUE(endedWith(run.waitForExit(), 1)) << run.errors();
  EXPECT_EQ(run.log(), whole);
}

// Typed in the window, the keys a terminal turns into signals.
TEST_F(WindowSession, CtrlCAndCtrlBackslashInTheWindowAreSigintAndSigquit) {
  const XSession x;
  for (const auto& [key, status] : {std::pair{"ctrl+c", 128 + SIGINT}, std::pair{"ctrl+backslash", 128 + SIGQUIT}}) {
    WindowRun run(x, kArgs);
    ASSERT_TRUE(startUsing(run));
    ASSERT_TRUE(leaveTheTitle(run));
    ASSERT_TRUE(run.key(key));
    EXPECT_TRUE(endedWith(run.waitForExit(), status)) << key << ": " << run.errors();
    EXPECT_EQ(run.log(), "") << key;
  }
}

TEST_F(WindowSession, SignalsEndTheRunWithTheirStatus) {
  const XSession x;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    WindowRun run(x, kArgs);
    ASSERT_NE(run.waitForWindow(), 0u) << run.describe();
    ::kill(run.pid(), signal);
    EXPECT_TRUE(endedWith(run.waitForExit(), 128 + signal)) << strsignal(signal) << ": " << run.errors();
  }
}

// Whether the process waits for a flock on the file (a blocked request in
// /proc/locks: "N: -> FLOCK ... PID MAJOR:MINOR:INODE ...").
bool waitsForLock(pid_t pid, ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string who = " " + std::to_string(pid) + " ";
  const std::string what = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(who) != std::string::npos &&
        line.find(what) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The test holds the log's lock, so the program waits for it with the
// record in hand; SIGTERM then, and the lock let go: the record is written
// whole, and only then does the run end by the signal.
TEST_F(WindowSession, SigtermJustAfterTheRecordsLockIsTakenLeavesTheRecordWhole) {
  const std::string whole = headlessLogOf(" " + race() + "Y");
  const XSession x;
  int held = -1;
  WindowRun run(x, kArgs, {}, [&](const fs::path& dir) {
    held = ::open((dir / "KELVORA4.DAT").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
  });
  ASSERT_GE(held, 0);
  struct stat file {};
  ASSERT_EQ(::fstat(held, &file), 0);
  ASSERT_TRUE(startUsing(run));
  ASSERT_TRUE(run.type(" " + race() + "Y"));
  const bool waiting = run.waitFor([&] { return waitsForLock(run.pid(), file.st_ino); });
  if (waiting) ::kill(run.pid(), SIGTERM);
  ::close(held);
  ASSERT_TRUE(waiting) << "the program never asked for the log's lock";
  EXPECT_TRUE(endedWith(run.waitForExit(), 128 + SIGTERM)) << run.errors();
  EXPECT_EQ(run.log(), whole);
}

// --sound auto on a machine without a sound card: no library's chatter on
// stderr, and nothing left in the temporary folder or the home folder.
TEST_F(WindowSession, SoundThatFindsNoCardIsQuietAndLeavesNothingBehind) {
  const TempDir temporary;
  const TempDir home;
  const XSession x;
  WindowRun run(x, {"--window", "--scale", "1", "--sound", "auto"},
                {{"TMPDIR", temporary.path().string()}, {"HOME", home.path().string()}, {"XDG_RUNTIME_DIR", ""}});
  ASSERT_TRUE(startUsing(run));
  ASSERT_TRUE(run.close());
  EXPECT_TRUE(endedWith(run.waitForExit(), 1)) << run.errors();
  EXPECT_EQ(run.errors(), "");
  EXPECT_TRUE(fs::is_empty(temporary.path())) << fs::directory_iterator(temporary.path())->path();
  EXPECT_TRUE(fs::is_empty(home.path())) << fs::directory_iterator(home.path())->path();
}

// F12 twice in a row: two pictures, whatever second they fall in; the
// window's title names each for a moment, then goes back.
TEST_F(WindowSession, PicturesTakenOneAfterTheOtherAreAllKept) {
  const XSession x;
  WindowRun run(x, kArgs);
  ASSERT_TRUE(startUsing(run));
  ASSERT_TRUE(run.key("F12"));
  ASSERT_TRUE(run.key("F12"));
  auto pictures = [&] {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(run.dir())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("kelvora-", 0) == 0 && entry.file_size() > 0) names.push_back(name);
    }
    return names;
  };
  ASSERT_TRUE(run.waitFor([&] { return pictures().size() == 2; })) << run.errors();
  auto title = [&] { return x.tool({"xdotool", "getwindowname", std::to_string(run.waitForWindow())}).value_or(""); };
  EXPECT_TRUE(run.waitFor([&] { return title() == "Kelvora\n"; })) << title();
  ASSERT_TRUE(run.close());
  EXPECT_TRUE(endedWith(run.waitForExit(), 1));
  const std::string errors = run.errors();
  for (const std::string& name : pictures()) {
    EXPECT_NE(errors.find("kelvora: saved " + name + "\n"), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace kelvora::test
