// The real program as a whole process in a folder of the test's, with a time
// bound: a run that does not end is killed and reported as such, never
// waited for without end. Standard output and error are kept in files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "file_bytes.h"
#include "temp_dir.h"

namespace kelvora::test {

// The state, the kernel function and the system call a process waits in, as
// /proc shows them: what a report of a run that never ended needs first.
inline std::string whereItWaits(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid) + "/";
  auto first = [&](const char* name) {
    std::ifstream in(proc + name);
    std::string line;
    std::getline(in, line);
    return line;
  };
  return "stat: " + first("stat") + "; wchan: " + first("wchan") + "; syscall: " + first("syscall");
}

struct ProcessOptions {
  std::string input;             // standard input
  std::function<void()> setup;   // in the child, in the folder, before exec
  std::vector<std::pair<std::string, std::string>> env;
  std::chrono::seconds limit{60};  // generous: the sanitizer build on a busy machine

  ProcessOptions& in(std::string bytes) {
    input = std::move(bytes);
    return *this;
  }
  ProcessOptions& before(std::function<void()> step) {
    setup = std::move(step);
    return *this;
  }
  ProcessOptions& with(std::string name, std::string value) {
    env.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  ProcessOptions& within(std::chrono::seconds seconds) {
    limit = seconds;
    return *this;
  }
};

struct ProcessResult {
  int status = -1;    // the exit status, -1 when killed by a signal
  int signal = 0;     // the signal that ended it
  bool timedOut = false;
  std::string stuckAt;  // for one that timed out: where the kernel had it waiting
  std::string out, err;
};

class RunningProcess {
 public:
  // Everything the child needs is made before the fork: a test that runs two
  // processes from two threads forks while the other thread may hold the
  // allocator's lock, and a child that allocated would wait for it forever.
  RunningProcess(const std::filesystem::path& dir, const std::vector<std::string>& args, ProcessOptions options = {})
      : options_(std::move(options)) {
    std::ofstream(io_.path() / "in", std::ios::binary) << options_.input;
    const std::string in = (io_.path() / "in").string(), out = (io_.path() / "out").string(),
                      err = (io_.path() / "err").string(), folder = dir.string();
    std::vector<char*> argv = {const_cast<char*>(KELVORA_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry(*e);
      bool replaced = false;
      for (const auto& [name, value] : options_.env) replaced = replaced || entry.starts_with(name + "=");
      if (!replaced) environment.emplace_back(entry);
    }
    for (const auto& [name, value] : options_.env) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ != 0) return;
    ::dup2(::open(in.c_str(), O_RDONLY), 0);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    if (options_.setup) options_.setup();
    ::execve(KELVORA_BINARY, argv.data(), envp.data());
    ::_exit(121);
  }
  ~RunningProcess() {
    if (pid_ > 0 && !done_) finish();
  }
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Waits for the end, at most the limit; then the process is killed.
  ProcessResult finish() {
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + options_.limit;
    int raw = 0;
    while (::waitpid(pid_, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        result.stuckAt = whereItWaits(pid_);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &raw, 0);
        result.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    done_ = true;
    if (WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) result.signal = WTERMSIG(raw);
    result.out = readFile(io_.path() / "out");
    result.err = readFile(io_.path() / "err");
    return result;
  }

 private:
  ProcessOptions options_;
  TempDir io_;
  pid_t pid_ = -1;
  bool done_ = false;
};

inline ProcessResult runProcess(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                ProcessOptions options = {}) {
  return RunningProcess(dir, args, std::move(options)).finish();
}

// Waits until the path exists, at most the limit; false when it never did.
inline bool waitForPath(const std::filesystem::path& path, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace kelvora::test
