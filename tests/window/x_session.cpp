/*
 * Starts a private X desktop and drives a program on it from outside. An XSession forks Xvfb,
 * learns its display number through a pipe and puts openbox on it; a WindowRun forks the program
 * into a folder of its own, pointed at that display. Searching, typing and closing go through
 * tool(), which runs xdotool or wmctrl as a child, while pictures are fetched through Xlib.
 * waitForWindow() has to find the window first, since focusing, closing and comparing pixels use
 * the id it stores. An ended child can be reaped only once, so the waits share its result in
 * status_.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "headless_runner.h"
#include "picture/png_file.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

constexpr auto kLookAgain = 50ms;

// The pointers reach into the strings of args, which must stay alive and unchanged until the exec;
// the closing null ends the list for it.
std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// In a child: standard input from /dev/null, the output to the file (or
// /dev/null).
void redirect(const std::string& out, const std::string& err) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(in, STDIN_FILENO);
  ::dup2(o, STDOUT_FILENO);
  ::dup2(e, STDERR_FILENO);
}

// Stops a child: politely, then for good.
void stop(pid_t& pid) {
  // A failed fork leaves -1 here, and kill() would take that for all processes it may signal.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto deadline = Clock::now() + 5s;
  // Zero means the child still runs; once it is reaped, or no such child exists, the loop ends.
  while (::waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  // The number may be reused after the reaping, so a second stop() must find nothing to signal.
  pid = -1;
}

// The condition is asked before the clock, so it gets at least one look even when time is short.
bool until(const std::function<bool()>& holds) {
  const auto deadline = Clock::now() + kXPatience;
  while (!holds()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(kLookAgain);
  }
  return true;
}

// Xlib's default handler ends the process, which would take the whole test program down over a
// window that vanished while being looked at.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XSession::XSession(const std::string& screen) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
  server_ = ::fork();
  if (server_ == 0) {
    ::close(ready[0]);
    redirect("/dev/null", "/dev/null");
    // With -displayfd the server picks a free display itself, so sessions running side by side do
    // not collide.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    ::execvp("Xvfb", argvOf(args).data());
    ::_exit(127);
  }
  ::close(ready[1]);
  // The server writes its display's number once it takes connections.
  std::string number;
  pollfd input{ready[0], POLLIN, 0};
  const auto deadline = Clock::now() + kXPatience;
  // The number may come in pieces, so only the newline completes it: "99\n" becomes ":99". The
  // short poll lets the deadline be checked, and a read of zero means the server closed its end.
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    if (::poll(&input, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  ::close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    stop(server_);
    throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
  }
  display_ = ":" + number.substr(0, number.find('\n'));

  windowManager_ = ::fork();
  if (windowManager_ == 0) {
    redirect("/dev/null", "/dev/null");
    ::setenv("DISPLAY", display_.c_str(), 1);
    // Its settings and caches in a folder of the test's, not the user's home.
    const std::string home = home_.path().string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    std::vector<std::string> args = {"openbox", "--sm-disable"};
    ::execvp("openbox", argvOf(args).data());
    ::_exit(127);
  }
  // wmctrl -m fails until a window manager answers, so its success shows that openbox is ready.
  if (!until([&] { return tool({"wmctrl", "-m"}).has_value(); })) {
    // A constructor that throws gets no destructor call, so both children are stopped here.
    stop(windowManager_);
    stop(server_);
    throw std::runtime_error("openbox did not start on " + display_ + " (is the openbox package installed?)");
  }
}

XSession::~XSession() {
  stop(windowManager_);
  stop(server_);
}

std::optional<std::string> XSession::tool(const std::vector<std::string>& argv) const {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    // This comes before the pipe is put on standard output, or it would replace the pipe with
    // /dev/null.
    redirect("/dev/null", "/dev/null");
    ::dup2(out[1], STDOUT_FILENO);
    ::setenv("DISPLAY", display_.c_str(), 1);
    std::vector<std::string> args = argv;
    ::execvp(args[0].c_str(), argvOf(args).data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  // The output is drained before waiting for the child: one that filled the pipe would block on
  // writing and never exit.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::vector<std::uint32_t> XSession::pixels(unsigned long window, int width, int height) const {
  Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) return {};
  XSetErrorHandler(ignoreXErrors);
  std::vector<std::uint32_t> rgb;
  XWindowAttributes attributes{};
  // XGetImage fails for a window that is unmapped or smaller than the area asked for; the result
  // then stays empty.
  if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
      attributes.width >= width && attributes.height >= height) {
    if (XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
      rgb.reserve(static_cast<size_t>(width * height));
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) rgb.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return rgb;
}

WindowRun::WindowRun(const XSession& session, std::vector<std::string> args, std::map<std::string, std::string> env,
                     const std::function<void(const fs::path&)>& prepare)
    : session_(session), dir_(folder_.path()) {
  // Runs before the fork, so files and locks it sets up are in place when the program starts.
  if (prepare) prepare(dir_);
  pid_ = ::fork();
  if (pid_ == 0) {
    // Must precede the redirection, whose relative file names belong in this folder.
    if (::chdir(dir_.c_str()) != 0) ::_exit(127);
    redirect("out.txt", "err.txt");
    ::setenv("DISPLAY", session.display().c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    for (const auto& [name, value] : env) {
      // An empty value removes the variable instead of setting it to nothing.
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    args.insert(args.begin(), KELVORA_BINARY);
    ::execv(KELVORA_BINARY, argvOf(args).data());
    ::_exit(127);
  }
}

WindowRun::~WindowRun() {
  // With status_ set the child is already reaped, and its number may belong to another process.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string WindowRun::log() const { return readFile(dir_ / "KELVORA4.DAT"); }
std::string WindowRun::errors() const { return readFile(dir_ / "err.txt"); }

std::string WindowRun::describe() {
  if (!status_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  }
  std::ostringstream out;
  // This is the raw wait status, so an exit with 1 shows as 256.
  out << "the program " << (status_ ? "ended (wait status " + std::to_string(*status_) + ")" : "still runs")
      << "; its windows: "
      << session_.tool({"xdotool", "search", "--pid", std::to_string(pid_)}).value_or("none\n")
      << "the desktop's: " << session_.tool({"wmctrl", "-l", "-p"}).value_or("none\n") << "stderr: " << errors();
  return out.str();
}

unsigned long WindowRun::waitForWindow() {
  waitFor([&] {
    const std::optional<std::string> found =
        session_.tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)});
    // stoul stops at the first newline, so the first of several windows is taken.
    if (found && !found->empty()) window_ = std::stoul(*found);
    return window_ != 0;
  });
  return window_;
}

bool WindowRun::activate() {
  return session_.tool({"xdotool", "windowactivate", "--sync", std::to_string(window_)}).has_value();
}

// xdotool types "\n" as the Linefeed key, which keyboards do not have:
// Return is pressed for it.
bool WindowRun::type(const std::string& text) {
  size_t from = 0;
  while (from < text.size()) {
    // "11\n2" is typed as "11", Return, "2". Without a further newline end is the text's size, and
    // from then passes it and ends the loop.
    const size_t end = std::min(text.find('\n', from), text.size());
    if (end > from && !session_.tool({"xdotool", "type", "--delay", "5", "--", text.substr(from, end - from)})) {
      return false;
    }
    if (end < text.size() && !key("Return")) return false;
    from = end + 1;
  }
  return true;
}

bool WindowRun::key(const std::string& name) { return session_.tool({"xdotool", "key", name}).has_value(); }

bool WindowRun::close() { return session_.tool({"wmctrl", "-i", "-c", std::to_string(window_)}).has_value(); }

bool WindowRun::waitForPixels(const std::vector<std::uint32_t>& expected) {
  return waitFor([&] { return session_.pixels(window_, 640, 400) == expected; });
}

// Gives up early when the program ends, but asks once more afterwards, so that something done just
// before the exit still counts. The condition is therefore called again after success and must
// bear repeating.
bool WindowRun::waitFor(const std::function<bool()>& holds) {
  return until([&] {
    if (holds()) return true;
    if (!status_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    }
    return status_.has_value();
  }) && holds();
}

std::optional<int> WindowRun::waitForExit() {
  if (!status_) {
    until([&] {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
      return status_.has_value();
    });
  }
  // Empty when the program outlasted the wait.
  return status_;
}

std::vector<std::uint32_t> headlessPicture(const std::string& keys) {
  const HeadlessRun run = runHeadless(keys, {"--screenshot", "shot.png"});
  const picture::RgbPicture picture = picture::readPng((run.dir / "shot.png").string());
  std::vector<std::uint32_t> rgb;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const render::Rgb c = picture.at(x, y);
      // Packed as pixels() returns them, for a direct comparison: red 1, green 2, blue 3 gives
      // 0x010203.
      rgb.push_back(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
    }
  }
  return rgb;
}

}  // namespace kelvora::test
