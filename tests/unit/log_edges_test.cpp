// The real program at the edges of what it reads and writes. Hostile logs
// (double quotes out of place, a FIFO, a device, a folder, a byte order
// mark) end with their message in bounded time, and a race on the same log
// finishes meanwhile; the files asked for (--screenshot, --screen, --tones)
// are written whole or left as they were, never replaced when they are no
// regular file; a write that fails ends with status 1; saving a result keeps
// the log's owner or refuses; messages show texts from files and the command
// line with their control characters written out.
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <thread>

#include "log_fixture.h"
#include "process_run.h"
#include "race_script.h"
#include "log_contents.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The names in a folder.
std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// A character device the test makes itself, a stand-in for a system one:
// whatever the program does to the path, no device of the machine is
// touched. False where devices cannot be made (not root, a nodev mount).
bool makeDevice(const fs::path& path, unsigned major, unsigned minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

// The log of the report in the issue: a title, then a result typed as 6"2.
std::string quoteInAResult() {
  return logBytes({exampleRecord()[0], "\"結　果\",6\"2"});
}

struct HostileLog {
  const char* name;
  // Makes the log at the path; false when it cannot be made here.
  std::function<bool(const fs::path&)> make;
  int readStatus;        // report and report --csv
  std::string readSays;  // on stderr, empty for nothing
  int setStatus;         // results --set 1 6 2 1230
  std::string setSays;
};

std::vector<HostileLog> hostileLogs() {
  auto bytes = [](std::string content) {
    return [content](const fs::path& log) {
      writeFile(log, content);
      return true;
    };
  };
  const std::string notRegular = "not a regular file (a folder, a FIFO or a device)";
  return {
      {"QuoteInAResult", bytes(quoteInAResult()), 0, "1 unreadable record(s)", 1,
       "record 1 is unreadable (line 2: a double quote out of place)"},
      {"QuoteInABareItemAfterTheTitle",
       bytes(logBytes(concat({{exampleRecord()[0], "x\"a\""}, exampleRecord()}))), 0, "1 unreadable record(s)", 1,
       "record 1 is unreadable (line 2: a double quote out of place)"},
      {"Fifo", [](const fs::path& log) { return ::mkfifo(log.c_str(), 0666) == 0; }, 1, notRegular, 1, notRegular},
      {"ZeroDevice", [](const fs::path& log) { return makeDevice(log, 1, 5); }, 1, notRegular, 1, notRegular},
      {"Folder", [](const fs::path& log) { return fs::create_directory(log); }, 1, notRegular, 1, notRegular},
      {"ByteOrderMark", bytes("\xEF\xBB\xBF" + logBytes(concat({exampleRecord(), noPredictionRecord()}))), 0, "", 0,
       ""},
  };
}

// report, report --csv and results --set on each hostile log end in time,
// with the message for it; --set changes nothing it cannot read.
TEST(HostileLogs, EndWithTheirMessageInBoundedTime) {
  for (const HostileLog& hostile : hostileLogs()) {
    SCOPED_TRACE(hostile.name);
    TempDir dir;
    const fs::path log = dir.path() / "KELVORA4.DAT";
    if (!hostile.make(log)) {
      std::cout << "[ SKIPPED  ] " << hostile.name << ": cannot be made here\n";
      continue;
    }
    const bool regular = fs::is_regular_file(fs::symlink_status(log));
    const std::string before = regular ? readFile(log) : "";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"report"}, {"report", "--csv"}, {"results", "--set", "1", "6", "2", "1230"}}) {
      SCOPED_TRACE(args.back());
      const bool set = args[0] == "results";
      const ProcessResult run = runProcess(dir.path(), args, ProcessOptions().within(std::chrono::seconds(30)));
      ASSERT_FALSE(run.timedOut) << "did not end";
      EXPECT_EQ(run.status, set ? hostile.setStatus : hostile.readStatus) << run.err;
      const std::string& says = set ? hostile.setSays : hostile.readSays;
      if (says.empty()) {
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
      }
      if (regular && (!set || hostile.setStatus != 0)) {
        EXPECT_EQ(readFile(log), before);
      }
    }
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(log)), regular) << "the path is what it was";
  }
}

// The byte order mark hides nothing: record 1 is the first race, and the
// mark stays where it was.
TEST(HostileLogs, AByteOrderMarkLeavesRecordOneTheFirstRace) {
  TempDir dir;
  const std::string mark = "\xEF\xBB\xBF";
  const std::string first = logBytes(exampleRecord());
  const std::string second = logBytes(noPredictionRecord());
  writeFile(dir.path() / "KELVORA4.DAT", mark + first + second);
  const ProcessResult set = runProcess(dir.path(), {"results", "--set", "1", "6", "2", "1230"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("record 1 (1996-03-10 11ﾚｰｽ 500万)"), std::string::npos) << set.out;
  EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"),
            mark + logBytes(withResult(exampleRecord(), "6,2", "1230", "730")) + second);
}

// results --set on a hostile log held the lock for good; a race on the same
// log then waited for ever after its prediction. Now the race finishes.
TEST(HostileLogs, ARaceOnTheLogFinishesWhileResultsSetReadsIt) {
  TempDir dir;
  writeFile(dir.path() / "KELVORA4.DAT", quoteInAResult());
  constexpr int kRaces = 3;
  std::atomic<bool> raceOver = false;
  int sets = 0;
  std::thread setting([&] {
    while (!raceOver || sets == 0) {
      const ProcessResult set =
          runProcess(dir.path(), {"results", "--set", "1", "6", "2", "1230"}, ProcessOptions().within(std::chrono::seconds(30)));
      EXPECT_FALSE(set.timedOut);
      EXPECT_EQ(set.status, 1) << set.err;
      ++sets;
    }
  });
  std::string keys = " ";
  for (int k = 0; k < kRaces; ++k) keys += raceKeys(exampleRace()) + "y" + (k + 1 < kRaces ? "y" : "n");
  const ProcessResult race = runProcess(dir.path(), {"--headless", "--date", "1996-03-10"},
                                        ProcessOptions().in(keys));
  raceOver = true;
  setting.join();
  ASSERT_FALSE(race.timedOut) << "the race waited for the log";
  EXPECT_EQ(race.status, 0) << race.err;
  const test::LogContents contents = test::readLog(readFile(dir.path() / "KELVORA4.DAT"));
  ASSERT_EQ(contents.records.size(), 1u + kRaces);
  EXPECT_FALSE(contents.records[0].readable);
  for (int k = 1; k <= kRaces; ++k) EXPECT_TRUE(contents.records[static_cast<size_t>(k)].readable);
}

// What stands at the path of a file the program is asked to write.
struct Target {
  const char* name;
  std::function<bool(const fs::path&)> make;  // false: cannot be made here
  // The path is as it was: the same kind of thing, holding what it held.
  std::function<bool(const fs::path&)> untouched;
};

std::vector<Target> unwritableTargets() {
  return {
      {"FullDevice", [](const fs::path& p) { return makeDevice(p, 1, 7); },
       [](const fs::path& p) {
         struct stat s {};
         return ::lstat(p.c_str(), &s) == 0 && S_ISCHR(s.st_mode) && s.st_rdev == makedev(1, 7);
       }},
      {"Fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
       [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
      {"Folder", [](const fs::path& p) { return fs::create_directory(p); },
       [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)) && fs::is_empty(p); }},
      {"MissingFolder", [](const fs::path&) { return true; },
       [](const fs::path& p) { return !fs::exists(p.parent_path()); }},
  };
}

// A picture, the screen or the tones into what cannot take them: status 1,
// one line naming the path, the path as it was, nothing left beside it. The
// run shows the race number, so that a tone is written too.
TEST(FilesAskedFor, ThatCannotBeWrittenFailTheRunAndStayAsTheyWere) {
  for (const char* option : {"--screenshot", "--screen", "--tones"}) {
    for (const Target& target : unwritableTargets()) {
      SCOPED_TRACE(std::string(option) + " " + target.name);
      TempDir dir;
      const fs::path path = dir.path() / (std::string(target.name) == "MissingFolder" ? "gone/out" : "out");
      if (!target.make(path)) {
        std::cout << "[ SKIPPED  ] " << option << " " << target.name << ": cannot be made here\n";
        continue;
      }
      const std::set<std::string> before = namesIn(dir.path());
      const ProcessResult run = runProcess(dir.path(), {"--headless", "--date", "1996-03-10", option, path.string()},
                                           ProcessOptions().in(" ").within(std::chrono::seconds(30)));
      ASSERT_FALSE(run.timedOut) << "waited on the path";
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(lineCount(run.err), 1u) << run.err;
      EXPECT_NE(run.err.find(path.string()), std::string::npos) << run.err;
      EXPECT_TRUE(target.untouched(path));
      std::set<std::string> after = namesIn(dir.path());
      after.erase("KELVORA4.DAT");  // made by the race that started
      EXPECT_EQ(after, before);
    }
  }
}

// With a file-size limit every write fails as on a full disk: the old
// picture, screen and tones stay whole; status 1 all the same.
TEST(FilesAskedFor, ThatDoNotFitFailTheRunAndKeepTheOldFile) {
  const std::string keys = " " + raceKeys(exampleRace());  // tones, but no record yet
  for (const char* option : {"--screenshot", "--screen", "--tones"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    const fs::path path = dir.path() / "out";
    writeFile(path, "old\n");
    const ProcessResult run = runProcess(dir.path(), {"--headless", "--date", "1996-03-10", option, "out"},
                                         ProcessOptions().in(keys).before([] {
                                           ::signal(SIGXFSZ, SIG_IGN);
                                           const rlimit limit{200, 200};  // room for the message on stderr
                                           ::setrlimit(RLIMIT_FSIZE, &limit);
                                         }));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("cannot write out: File too large"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(path), "old\n");
    std::set<std::string> left = namesIn(dir.path());
    left.erase("KELVORA4.DAT");
    EXPECT_EQ(left, std::set<std::string>{"out"});
  }
}

// Over a regular file, or through a link to one, the new file takes the
// old one's place; the link stays a link.
TEST(FilesAskedFor, ReplaceARegularFileAndKeepALink) {
  TempDir dir;
  writeFile(dir.path() / "screen.txt", "old\n");
  ::chmod((dir.path() / "screen.txt").c_str(), 0604);
  fs::create_symlink("screen.txt", dir.path() / "link");
  const ProcessResult run = runProcess(dir.path(), {"--headless", "--screen", "link"});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
  const std::string screen = readFile(dir.path() / "screen.txt");
  EXPECT_EQ(lineCount(screen), 25u);
  EXPECT_NE(screen.find("競馬予想支援ソフト"), std::string::npos);
  EXPECT_EQ(fs::status(dir.path() / "screen.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"link", "screen.txt"}));
}

// Standard output that is full or closed: status 1 and one line on stderr,
// and with stdout closed, nothing the program writes ends up in the log.
TEST(StandardOutput, ThatCannotBeWrittenIsAFailure) {
  const std::string csv = readFile(fs::path(KELVORA_SOURCE_DIR) / "docs/sample-races.csv");
  const std::vector<std::vector<std::string>> commands = {
      {"--help"}, {"--version"}, {"predict", "--help"}, {"report", "--help"}, {"report"},
      {"predict", "races.csv", "--no-log"},
      {"results", "--set", "1", "6", "2", "1230"}};
  for (const char* way : {"full", "closed"}) {
    for (const std::vector<std::string>& args : commands) {
      SCOPED_TRACE(std::string(way) + ": " + args[0] + " " + args.back());
      TempDir dir;
      const std::string log = logBytes(exampleRecord());
      writeFile(dir.path() / "KELVORA4.DAT", log);
      writeFile(dir.path() / "races.csv", csv);
      const bool full = std::string(way) == "full";
      const ProcessResult run = runProcess(dir.path(), args, ProcessOptions().before([full] {
        if (full) {
          ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
        } else {
          ::close(STDOUT_FILENO);
        }
      }));
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(lineCount(run.err), 1u) << run.err;
      EXPECT_NE(run.err.find(full ? "No space left on device" : "Bad file descriptor"), std::string::npos) << run.err;
      const bool set = args[0] == "results";
      if (set) {
        EXPECT_NE(run.err.find("the result is saved"), std::string::npos) << run.err;
      }
      const std::string after = readFile(dir.path() / "KELVORA4.DAT");
      EXPECT_EQ(after, set ? logBytes(withResult(exampleRecord(), "6,2", "1230", "730")) : log);
    }
  }
}

// Runs as an ordinary user (nobody) in the child; 122 when it cannot.
void becomeNobody() {
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(122);
}

// A result saved by another user than the log's owner: the new file gets
// the log's owner and group, or nothing is saved.
TEST(ResultsSetOwner, IsKeptOrTheSaveIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the log to another user";
  const std::string before = logBytes(exampleRecord());
  {
    SCOPED_TRACE("root saves a log of nobody's");
    TempDir dir;
    const fs::path log = dir.path() / "KELVORA4.DAT";
    writeFile(log, before);
    ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
    ::chmod(log.c_str(), 0640);
    const ProcessResult run = runProcess(dir.path(), {"results", "--set", "1", "6", "2", "1230"});
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat s {};
    ASSERT_EQ(::stat(log.c_str(), &s), 0);
    EXPECT_EQ(s.st_uid, 65534u);
    EXPECT_EQ(s.st_gid, 65534u);
    EXPECT_EQ(s.st_mode & 07777, 0640u);
    EXPECT_NE(readFile(log), before);
  }
  {
    SCOPED_TRACE("nobody, who may write the folder, saves root's log");
    TempDir dir;
    const fs::path log = dir.path() / "KELVORA4.DAT";
    writeFile(log, before);
    ::chmod(log.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0777);
    struct stat old {};
    ::stat(log.c_str(), &old);
    const ProcessResult run =
        runProcess(dir.path(), {"results", "--set", "1", "6", "2", "1230"}, ProcessOptions().before(becomeNobody));
    ASSERT_NE(run.status, 122) << "cannot run as nobody";
    if (run.status == 121) GTEST_SKIP() << "nobody cannot run " KELVORA_BINARY;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("belongs to user root and group root"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot be given as user nobody (Operation not permitted)"), std::string::npos)
        << "the system's reason: " << run.err;
    EXPECT_NE(run.err.find("the log is unchanged"), std::string::npos) << run.err;
    struct stat now {};
    ::stat(log.c_str(), &now);
    EXPECT_EQ(now.st_ino, old.st_ino);
    EXPECT_EQ(now.st_uid, 0u);
    EXPECT_EQ(readFile(log), before);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"KELVORA4.DAT"});
  }
}

// Saving replaces the file: another hard link to it keeps the old bytes.
TEST(ResultsSetOwner, AHardLinkKeepsTheOldBytes) {
  TempDir dir;
  const std::string before = logBytes(exampleRecord());
  writeFile(dir.path() / "KELVORA4.DAT", before);
  fs::create_hard_link(dir.path() / "KELVORA4.DAT", dir.path() / "copy.dat");
  ASSERT_EQ(runProcess(dir.path(), {"results", "--set", "1", "6", "2", "1230"}).status, 0);
  EXPECT_EQ(readFile(dir.path() / "copy.dat"), before);
  EXPECT_EQ(readFile(dir.path() / "KELVORA4.DAT"), logBytes(withResult(exampleRecord(), "6,2", "1230", "730")));
}

// Texts from files and the command line in messages: control characters
// written out, the reason and the line end never cut off, long texts cut.
TEST(Messages, ShowOutsideTextsEscapedAndCut) {
  const std::string header =
      "date,race,class,runners,fav1,fav2,fav3,horse,class1,field1,pop1,fin1,class2,field2,pop2,fin2,class3,field3,"
      "pop3,fin3\n";
  const std::string row = "1996-03-10,11,2,7,1,2,3,1,FIELD,18,18,1,2,18,15,15,6,,,\n";
  auto csvWith = [&](const std::string& field) {
    std::string text = row;
    text.replace(text.find("FIELD"), 5, field);
    return header + text;
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string file;  // races.csv
    std::string says;
  };
  const std::vector<Case> cases = {
      {"escape in a field", {"predict", "races.csv", "--no-log"}, csvWith("\x1b]0;owned\x07"),
       "column class1: \"\\x1b]0;owned\\x07\" is not one number"},
      {"NUL in a field", {"predict", "races.csv", "--no-log"}, csvWith(std::string("1\0x", 3)),
       "column class1: \"1\\0x\" is not one number"},
      {"a huge field", {"predict", "races.csv", "--no-log"}, csvWith(std::string(10'000'000, 'x')),
       "column class1: \"" + std::string(60, 'x') + "…\" is not one number"},
      {"an option", {"report", "--\x1b[2J"}, "", "unknown option: --\\x1b[2J"},
      {"a log path", {"report", "--log", "a\x1b[2Jb"}, "", "cannot read the log a\\x1b[2Jb: No such file"},
      {"a result", {"results", "--set", "1", "6\x07", "2", "1230"}, "", "horse numbers from 1 to 18, not 6\\x07 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir.path() / "races.csv", c.file);
    const ProcessResult run = runProcess(dir.path(), c.args);
    // The line goes on to its end.
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err.substr(0, 300);
    if (c.args[0] == "predict") {
      EXPECT_NE(run.err.find(c.says + "\n"), std::string::npos) << run.err.substr(0, 300);
    } else {
      EXPECT_EQ(lineCount(run.err), 1u) << run.err.substr(0, 300);
    }
    EXPECT_EQ(run.err.find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos);
    EXPECT_LT(run.err.size(), 400u);
  }
  // A line outside the records in the report, and a class name from a title.
  TempDir dir;
  writeFile(dir.path() / "KELVORA4.DAT",
            logBytes(concat({{"memo \x1b[2J"}, exampleRecord("1996-03-10 11ﾚｰｽ \x1b]0;x\x07")})));
  const ProcessResult report = runProcess(dir.path(), {"report"});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("記録の外の行: memo \\x1b[2J"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("\\x1b]0;x\\x07"), std::string::npos) << report.out;
  EXPECT_EQ(report.out.find_first_of("\x1b\x07"), std::string::npos);
}

}  // namespace
}  // namespace kelvora::test
