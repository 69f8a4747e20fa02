// A desktop of the test's own: Xvfb on a display it picks itself (never a
// fixed number), a small window manager (openbox) on it, and the real
// program in a window there, driven as a person would: keys typed with
// xdotool, the window closed as the window manager's close button does
// (wmctrl sends WM_DELETE_WINDOW), its pixels read back from the display.
// Everything started is stopped when the object goes, also on failure.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace kelvora::test {

using namespace std::chrono_literals;

// Generous: a loaded machine runs many builds at once.
constexpr std::chrono::milliseconds kXPatience = 60s;

class XSession {
 public:
  // Throws std::runtime_error when the display or its window manager does
  // not come up.
  explicit XSession(const std::string& screen = "1280x1024x24");
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  const std::string& display() const { return display_; }

  // Runs a tool (xdotool, wmctrl) on the display and returns its standard
  // output; nullopt when it fails.
  std::optional<std::string> tool(const std::vector<std::string>& argv) const;

  // The window's pixels as 0xRRGGBB, width x height from its top left;
  // empty when it cannot be read (not mapped, gone).
  std::vector<std::uint32_t> pixels(unsigned long window, int width, int height) const;

 private:
  TempDir home_;  // the window manager's settings and caches
  std::string display_;
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
};

// The program in a folder of its own, on the session's display.
class WindowRun {
 public:
  // env: variables set for the program (an empty value unsets it).
  WindowRun(const XSession& session, std::vector<std::string> args, std::map<std::string, std::string> env = {},
            const std::function<void(const std::filesystem::path&)>& prepare = {});
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  pid_t pid() const { return pid_; }
  const std::filesystem::path& dir() const { return dir_; }
  std::string log() const;
  std::string errors() const;
  // For a failure's message: whether the program still runs, its windows
  // (mapped or not), the desktop's windows, what it wrote on stderr.
  std::string describe();

  // The program's window once it is mapped; 0 when none came in time.
  unsigned long waitForWindow();
  // Gives the window the focus, so that typed keys go to it.
  bool activate();
  // Keys as xdotool types them ("\n" is Return).
  bool type(const std::string& text);
  bool key(const std::string& name);
  // The window manager's close.
  bool close();
  // Until the window shows these pixels (0xRRGGBB, 640x400: the program at
  // --scale 1).
  bool waitForPixels(const std::vector<std::uint32_t>& expected);
  // Until the predicate holds or the program has ended.
  bool waitFor(const std::function<bool()>& holds);
  // The raw wait status once the program has ended; nullopt when it did not
  // end in time.
  std::optional<int> waitForExit();

 private:
  const XSession& session_;
  TempDir folder_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  unsigned long window_ = 0;
};

// The picture a headless run of these keys leaves at its end (its last
// screen), as 0xRRGGBB.
std::vector<std::uint32_t> headlessPicture(const std::string& keys);

}  // namespace kelvora::test
