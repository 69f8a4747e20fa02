// The terminal run from start to end: refuse without a terminal, open the
// tone sink, settle the locale, learn the terminal's widths, hand the
// terminal to curses for the program, and give everything back on every
// way out.
#include "terminal/terminal_run.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "audio/tone_sink.h"
#include "console/console.h"
#include "raceflow/program.h"
#include "terminal/signal_flags.h"
#include "terminal/terminal_platform.h"
#include "terminal/width_probe.h"

namespace kelvora::terminal {
namespace {

constexpr int kNotATerminalStatus = 2;
constexpr int kFailureStatus = 1;
constexpr int kInputEndedStatus = 1;
constexpr auto kProbePatience = std::chrono::milliseconds(500);

// Libraries (the audio one above all) print to stderr, which would scribble
// over the screen: fd 2 points at /dev/null while the terminal is ours.
class StderrAside {
 public:
  StderrAside() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~StderrAside() { restore(); }
  StderrAside(const StderrAside&) = delete;
  StderrAside& operator=(const StderrAside&) = delete;

  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

class SinkCloser {
 public:
  explicit SinkCloser(audio::ToneSink& sink) : sink_(sink) {}
  ~SinkCloser() { sink_.close(); }
  SinkCloser(const SinkCloser&) = delete;
  SinkCloser& operator=(const SinkCloser&) = delete;

 private:
  audio::ToneSink& sink_;
};

// ncursesw drops every non-ASCII character in a plain ASCII locale (no LANG
// at all, or LANG=C); C.UTF-8 is always there. Other codesets are kept.
void useMultibyteLocale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

int runTerminal(const TerminalOptions& options) {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    std::fputs(
        "kelvora: standard input and output must be a terminal; use --headless to run "
        "without one\n",
        stderr);
    return kNotATerminalStatus;
  }

  StderrAside stderrAside;
  std::string error;
  std::unique_ptr<audio::ToneSink> sink = audio::openToneSink(options.sound, error);
  if (!sink) {
    stderrAside.restore();
    std::fprintf(stderr, "kelvora: %s\n", error.c_str());
    return kFailureStatus;
  }
  SinkCloser sinkCloser(*sink);
  useMultibyteLocale();

  SignalFlags signals;
  const AmbiguousWidths widths = probeAmbiguousWidths(STDIN_FILENO, STDOUT_FILENO, kProbePatience);
  if (const int signal = pendingSignal(); signal != 0) return 128 + signal;

  std::unique_ptr<TerminalPlatform> platform;
  try {
    platform = std::make_unique<TerminalPlatform>(*sink, options.date, widths);
  } catch (const std::runtime_error& failure) {
    stderrAside.restore();
    std::fprintf(stderr, "kelvora: %s; use --headless to run without a terminal\n", failure.what());
    return kNotATerminalStatus;
  }
  // curses replaces only default handlers, but ours go in again to be sure.
  signals.reinstall();

  int status = kFailureStatus;
  bool finished = false;
  std::string failure;
  try {
    console::Console console(*platform);
    status = raceflow::runProgram(console);
    finished = true;
  } catch (const console::InputEnded&) {
    status = kInputEndedStatus;
  } catch (const console::Interrupted& interrupted) {
    status = 128 + interrupted.signal;
  } catch (const std::exception& e) {
    failure = e.what();
    status = kFailureStatus;
  }

  platform->end();
  // The last screen vanished with curses' own screen: it is printed again
  // in the terminal's own, and the shell's prompt comes back below it.
  if (finished && platform->usedAlternateScreen()) {
    for (const std::string& row : platform->shownRows()) std::printf("%s\n", row.c_str());
    std::fflush(stdout);
  }
  stderrAside.restore();
  if (!failure.empty()) std::fprintf(stderr, "kelvora: %s\n", failure.c_str());
  return status;
}

}  // namespace kelvora::terminal
