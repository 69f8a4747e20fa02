/*
 * Starts the program under a pseudo-terminal and plays its bytes into a libvterm screen that the
 * const readers inspect. There is no background thread: output moves only while waitFor or
 * waitForExit runs, both of which go through pump, so the cells stay as the last pump left them.
 * Keys and terminal replies gather in libvterm's output buffer, and sendReplies carries them to
 * the program. The exit status is stored when the child is reaped, which tells the destructor
 * whether there is still a process to kill.
 */
#include "vterm_session.h"

#include "console/text_width.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace kelvora::test {
namespace {

using Clock = std::chrono::steady_clock;

// libvterm marks the cell after a double-width character with this value in chars[0].
constexpr uint32_t kRightHalf = 0xFFFFFFFF;

// Clamped at 0 because poll takes a negative timeout as wait without limit.
int msUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// RGB colours give -1 too, just like the default.
int colourIndex(const VTermColor& colour, bool isDefault) {
  if (isDefault || !VTERM_COLOR_IS_INDEXED(&colour)) return -1;
  return colour.indexed.idx;
}

}  // namespace

VtermSession::VtermSession(SessionOptions options)
    : options_(std::move(options)), dir_(folder_.path()) {
  if (options_.prepare) options_.prepare(dir_);

  vt_ = vterm_new(options_.rows, options_.cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // The slots are positional, and the fourth is the terminal property callback. The table is
  // static because libvterm keeps the pointer, not a copy.
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, &VtermSession::onTermProp, nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm refuses the switch to the alternate screen, and altScreen_ would stay
  // false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.cols);
  // The child gets the terminal as stdin, stdout and stderr, already at the emulator's size, so
  // its first layout matches the cells.
  child_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    std::map<std::string, std::string> env = {
        {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_CTYPE", ""}};
    for (const auto& [name, value] : options_.env) env[name] = value;
    for (const auto& [name, value] : env) {
      // LC_ALL and LC_CTYPE are cleared by default because either would override LANG.
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // Only stdin is replaced; output still reaches the emulator.
    if (options_.stdinFromDevNull) {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
    }
    std::vector<char*> argv;
    std::string program = KELVORA_BINARY;
    argv.push_back(program.data());
    for (std::string& arg : options_.args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

VtermSession::~VtermSession() {
  // With status_ set the child is already reaped, and its pid may belong to another process.
  if (child_ > 0 && !status_) {
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  vterm_free(vt_);
}

int VtermSession::onTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermSession*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) {
    self->altScreen_ = value->boolean != 0;
    self->everAltScreen_ = self->everAltScreen_ || self->altScreen_;
  } else if (prop == VTERM_PROP_CURSORVISIBLE) {
    self->cursorVisible_ = value->boolean != 0;
  }
  return 1;
}

VtermSession::Pumped VtermSession::pump(int ms) {
  if (closed_) return Pumped::Closed;
  pollfd output{master_, POLLIN, 0};
  const int ready = ::poll(&output, 1, ms);
  if (ready <= 0) return Pumped::Idle;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  // An interrupted read counts as idle, so the callers' loops simply try again before their
  // deadline.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Pumped::Idle;
  if (n <= 0) {
    // EIO: every holder of the program's side has closed it.
    closed_ = true;
    return Pumped::Closed;
  }
  output_.append(buffer, static_cast<size_t>(n));
  const std::string_view bytes(buffer, static_cast<size_t>(n));
  if (options_.watch) {
    // The search starts one past from, so an escape at the start of a piece doesn't end it at
    // once. "ab", ESC, "[Hcd" gives two pieces: "ab", then the escape with all that follows. A
    // sequence split across two reads is fine, since libvterm keeps its parser state.
    for (size_t from = 0; from < bytes.size();) {
      const size_t to = std::min(bytes.find('\x1b', from + 1), bytes.size());
      vterm_input_write(vt_, bytes.data() + from, to - from);
      vterm_screen_flush_damage(screen_);
      options_.watch(*this);
      from = to;
    }
  } else {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  // A program that asks for the cursor position, say, may wait for the answer before it writes
  // more.
  sendReplies();
  return Pumped::Data;
}

void VtermSession::sendReplies() {
  char buffer[4096];
  std::string bytes;
  for (size_t n; (n = vterm_output_read(vt_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  if (bytes.empty()) return;
  if (options_.replyFilter) bytes = options_.replyFilter(bytes);
  std::string_view rest = bytes;
  // A write may take only part of the bytes, so the rest is offered again.
  while (!rest.empty() && !closed_) {
    const ssize_t n = ::write(master_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

bool VtermSession::waitFor(const std::function<bool()>& holds, std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  for (;;) {
    // Tested before the deadline, so a condition that already holds succeeds even with zero
    // patience.
    if (holds()) return true;
    if (Clock::now() >= deadline) return false;
    // The 50 ms cap has the predicate tested again even when no output comes, in case it watches
    // something other than the screen.
    if (pump(std::min(msUntil(deadline), 50)) == Pumped::Closed) return holds();
  }
}

std::optional<int> VtermSession::waitForExit(std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  // Output is pumped while waiting, since a program blocked on a full terminal buffer would never
  // exit. Exit code 3 is stored as 3, death by SIGKILL as -9. Once stored, later calls return it
  // without waiting again.
  while (!status_) {
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == child_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    if (pump(std::min(msUntil(deadline), 20)) == Pumped::Closed &&
        ::waitpid(child_, &status, 0) == child_) {
      // Its side closed when it ended: only the status was left to come.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
  }
  // Whatever it wrote last.
  while (pump(0) == Pumped::Data) {
  }
  return status_;
}

void VtermSession::type(std::u32string_view text) {
  // The keys are only queued here, and libvterm encodes them for the modes the program has set.
  for (char32_t ch : text) vterm_keyboard_unichar(vt_, ch, VTERM_MOD_NONE);
  sendReplies();
}

void VtermSession::press(VTermKey key) {
  vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
  sendReplies();
}

void VtermSession::resize(int rows, int cols) {
  // The emulator changes first, so it has the new size before the ioctl makes the kernel send
  // SIGWINCH and the program repaints.
  vterm_set_size(vt_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void VtermSession::sendSignal(int signal) { ::kill(child_, signal); }

std::pair<int, int> VtermSession::cursorAt() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

VTermScreenCell VtermSession::cell(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return cell;
}

std::string VtermSession::text(int row, int col, int columns) const {
  std::u32string out;
  // Columns past the right edge are dropped: at 80 columns, text(1, 79, 5) reads only 79 and 80.
  for (int c = col; c < col + columns && c <= options_.cols; ++c) {
    const VTermScreenCell cell = this->cell(row, c);
    if (cell.chars[0] == kRightHalf) continue;
    // A cell never written to holds 0; a space keeps later text in its column.
    if (cell.chars[0] == 0) {
      out.push_back(U' ');
      continue;
    }
    // A cell can hold a base character followed by combining marks.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      out.push_back(cell.chars[i]);
  }
  return console::encodeUtf8(out);
}

std::string VtermSession::rowText(int row) const {
  // Trailing spaces go whether the program painted them or not, so expected rows need no padding.
  std::string text = this->text(row, 1, options_.cols);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string VtermSession::dump() const {
  int rows = 0;
  int cols = 0;
  vterm_get_size(vt_, &rows, &cols);
  std::string out;
  for (int row = 1; row <= rows; ++row) out += rowText(row) + "\n";
  return out;
}

int inkOf(const VTermScreenCell& cell) {
  return colourIndex(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
}
int paperOf(const VTermScreenCell& cell) {
  return colourIndex(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
}

}  // namespace kelvora::test
