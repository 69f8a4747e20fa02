// The real program in a pseudo-terminal, watched through libvterm: every byte
// it writes is fed to an in-memory terminal of the same size, the terminal's
// replies and keys go back, and tests read the cells as a person would see
// them.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "temp_dir.h"

namespace kelvora::test {

class VtermSession;

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPatience = 5s;

struct SessionOptions {
  int rows = 25;
  int cols = 80;
  std::vector<std::string> args = {"--sound", "off", "--date", "1996-03-10"};
  // Variables set for the program (an empty value unsets it); TERM and LANG
  // are xterm-256color and C.UTF-8 unless given here.
  std::map<std::string, std::string> env;
  bool stdinFromDevNull = false;
  // Rewrites what the terminal sends back (its replies and the keys typed).
  std::function<std::string(std::string_view)> replyFilter;
  // Runs in the working directory before the program starts.
  std::function<void(const std::filesystem::path&)> prepare;
  // Looks at the terminal after each piece of the program's output: the
  // output is taken apart before every escape sequence, so a screen
  // painted and painted over in one read is still seen.
  std::function<void(const VtermSession&)> watch;
};

class VtermSession {
 public:
  explicit VtermSession(SessionOptions options = {});
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Follows the program's output until the predicate holds; false when it
  // did not within the time (or the program ended without it holding).
  bool waitFor(const std::function<bool()>& holds, std::chrono::milliseconds patience = kPatience);
  // The exit status once the program has ended (-n for a death by signal
  // n), nullopt when it did not end in time.
  std::optional<int> waitForExit(std::chrono::milliseconds patience = kPatience);

  void type(std::u32string_view text);
  void press(VTermKey key);
  void resize(int rows, int cols);
  void sendSignal(int signal);

  // 1-based positions.
  VTermScreenCell cell(int row, int col) const;
  // The characters of the cells from col on that cover columns columns; the
  // right half of a wide character adds nothing.
  std::string text(int row, int col, int columns) const;
  std::string rowText(int row) const;
  // The whole screen as rows, for failure messages.
  std::string dump() const;

  // Every byte the program wrote.
  const std::string& output() const { return output_; }
  bool altScreen() const { return altScreen_; }
  bool everAltScreen() const { return everAltScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  // The cursor's 1-based row and column.
  std::pair<int, int> cursorAt() const;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  static int onTermProp(VTermProp prop, VTermValue* value, void* user);
  enum class Pumped { Data, Idle, Closed };
  // Reads what came within ms, if anything.
  Pumped pump(int ms);
  void sendReplies();

  SessionOptions options_;
  TempDir folder_;
  std::filesystem::path dir_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> status_;
  std::string output_;
  bool closed_ = false;
  bool altScreen_ = false;
  bool everAltScreen_ = false;
  bool cursorVisible_ = true;
};

// Colour index of a cell's ink or paper; -1 for the terminal's default.
int inkOf(const VTermScreenCell& cell);
int paperOf(const VTermScreenCell& cell);

}  // namespace kelvora::test
