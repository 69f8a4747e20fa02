#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/platform.h"
#include "console/shown_text.h"
#include "realtime/signal_flags.h"
#include "terminal/terminfo.h"
#include "terminal/width_probe.h"

namespace kelvora::terminal {
namespace {

constexpr auto kProbePatience = std::chrono::milliseconds(500);

volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gStopRequested = 0;

extern "C" void raiseResized(int) { gResized = 1; }
extern "C" void raiseStopRequest(int) { gStopRequested = 1; }

// No SA_RESTART: a wait in poll ends early and looks at the flag.
void installFlag(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, previous);
}

// Whether the locale's codeset has the screen's Japanese text and its
// line-drawing characters.
bool showsJapanese() {
  for (const wchar_t ch : {L'競', L'━', L'◎'}) {
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    if (std::wcrtomb(buffer, ch, &state) == static_cast<size_t>(-1)) return false;
  }
  return true;
}

// The screen needs a locale whose codeset has Japanese: in one without it
// (plain ASCII with no LANG at all or LANG=C, or a one-byte codeset such as
// ISO-8859-1, where every Japanese character would be dropped) C.UTF-8 is
// used, which is always there. Other multibyte codesets are kept.
void useJapaneseLocale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0 || !showsJapanese()) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

void putCapability(std::string& out, const char* text) {
  if (text != nullptr) out += text;
}

}  // namespace

bool writeToTerminal(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string encodeForTerminal(std::u32string_view text) {
  std::string out;
  std::mbstate_t state{};
  for (char32_t ch : text) {
    char buffer[MB_LEN_MAX];
    const size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
    if (n == static_cast<size_t>(-1)) {
      out.push_back('?');
      state = {};
    } else {
      out.append(buffer, n);
    }
  }
  return out;
}

StderrAside::StderrAside() {
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
}

StderrAside::~StderrAside() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

void requireTerminal() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    throw console::CannotStart(
        console::CannotStart::Cause::Setting,
        "standard input and output must be a terminal; use --headless to run without one");
  }
}

// INT, TERM and HUP end the run (realtime's flags); WINCH and TSTP are the
// terminal's own, and all of them go back to what they were at the end.
struct TerminalSession::SignalGuard {
  SignalGuard() {
    installFlag(SIGWINCH, raiseResized, &previousWinch);
    installFlag(SIGTSTP, raiseStopRequest, &previousTstp);
  }
  ~SignalGuard() {
    sigaction(SIGWINCH, &previousWinch, nullptr);
    sigaction(SIGTSTP, &previousTstp, nullptr);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  realtime::SignalFlags flags;
  struct sigaction previousWinch {};
  struct sigaction previousTstp {};
};

// The terminal is looked up before anything is written to it: a terminal
// that terminfo does not know or that cannot place the cursor (TERM=dumb)
// is refused with its screen untouched.
TerminalSession::TerminalSession() {
  useJapaneseLocale();
  const char* term = std::getenv("TERM");
  const bool termSet = term != nullptr && *term != '\0';
  const std::string setTerm = "; set TERM to your terminal's name";
  if (!termSet) {
    throw console::CannotStart(console::CannotStart::Cause::Setting,
                               "TERM is not set" + setTerm + ", e.g. xterm-256color");
  }
  if (!terminfo::load()) {
    throw console::CannotStart(console::CannotStart::Cause::Setting,
                               "no terminfo entry for TERM=" + console::shownText(term) + setTerm);
  }
  terminfo_ = true;
  caps_.cup = terminfo::string("cup");
  caps_.sgr0 = terminfo::string("sgr0");
  caps_.setaf = terminfo::string("setaf");
  caps_.setab = terminfo::string("setab");
  caps_.blink = terminfo::string("blink");
  caps_.rev = terminfo::string("rev");
  caps_.clear = terminfo::string("clear");
  caps_.ech = terminfo::string("ech");
  caps_.civis = terminfo::string("civis");
  caps_.cnorm = terminfo::string("cnorm");
  caps_.smcup = terminfo::string("smcup");
  caps_.rmcup = terminfo::string("rmcup");
  caps_.colours = terminfo::number("colors");
  caps_.backColourErase = terminfo::flag("bce");
  caps_.lastCellScrolls = terminfo::flag("am") && !terminfo::flag("xenl");
  if (caps_.cup == nullptr) {
    end();
    throw console::CannotStart(console::CannotStart::Cause::Setting,
                               "TERM=" + console::shownText(term) + " cannot place the cursor" + setTerm);
  }
  try {
    signals_ = std::make_unique<SignalGuard>();
    widths_ = probeAmbiguousWidths(STDIN_FILENO, STDOUT_FILENO, kProbePatience);
    realtime::throwIfSignalled();
  } catch (...) {
    end();
    throw;
  }
  savedValid_ = ::tcgetattr(STDIN_FILENO, &saved_) == 0;
  take();
}

TerminalSession::~TerminalSession() { end(); }

void TerminalSession::end() {
  giveBack();
  if (terminfo_) terminfo::unload();
  terminfo_ = false;
  signals_.reset();
}

// Keys arrive one by one and are not echoed; Ctrl-C still raises SIGINT.
void TerminalSession::take() {
  if (savedValid_) {
    termios modes = saved_;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    modes.c_lflag |= ISIG;
    modes.c_iflag &= static_cast<tcflag_t>(~ICRNL);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  }
  std::string out;
  putCapability(out, caps_.smcup);
  putCapability(out, caps_.civis);
  writeToTerminal(out);
  taken_ = true;
}

void TerminalSession::giveBack() {
  if (!taken_) return;
  taken_ = false;
  std::string out;
  putCapability(out, caps_.sgr0);
  putCapability(out, caps_.cnorm);
  putCapability(out, caps_.rmcup);
  writeToTerminal(out);
  if (savedValid_) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

void TerminalSession::stopAndResume() {
  giveBack();
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  ::raise(SIGTSTP);
  // Here once the shell lets the process go on.
  sigaction(SIGTSTP, &ours, nullptr);
  take();
}

TerminalSize TerminalSession::size() const {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    return {ws.ws_row, ws.ws_col};
  }
  return {terminfo::number("lines"), terminfo::number("cols")};
}

bool takeResized() {
  if (gResized == 0) return false;
  gResized = 0;
  return true;
}

bool takeStopRequest() {
  if (gStopRequested == 0) return false;
  gStopRequested = 0;
  return true;
}

}  // namespace kelvora::terminal
