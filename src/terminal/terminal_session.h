// The terminal for the length of a run: refuses to start without one, keeps
// stderr off the screen, settles the locale, learns the terminal's widths
// and capabilities, sets its modes (keys at once, no echo, the terminal's
// alternate screen, no cursor) and gives all of it back however the run
// ends. It writes only when it takes the terminal and when it gives it back
// (also around a stop with Ctrl-Z); everything shown in between is the
// painter's.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "terminal/glyph_fit.h"

namespace kelvora::terminal {

// The terminfo strings and flags used; nullptr where the terminal has none.
struct Capabilities {
  const char* cup = nullptr;
  const char* sgr0 = nullptr;
  const char* setaf = nullptr;
  const char* setab = nullptr;
  const char* blink = nullptr;
  const char* rev = nullptr;
  const char* clear = nullptr;
  const char* ech = nullptr;
  const char* civis = nullptr;
  const char* cnorm = nullptr;
  const char* smcup = nullptr;
  const char* rmcup = nullptr;
  int colours = 0;
  bool backColourErase = false;  // erased cells take the current paper
  bool lastCellScrolls = false;  // writing the bottom right cell scrolls
};

struct TerminalSize {
  int rows = 0;
  int cols = 0;
};

// Writes all of the bytes to the terminal; false when it has gone.
bool writeToTerminal(std::string_view bytes);
// The text in the terminal's multibyte encoding ("?" for what it cannot show).
std::string encodeForTerminal(std::u32string_view text);

// Libraries (the audio one above all) print to stderr, which would scribble
// over the screen: fd 2 points at /dev/null while the terminal is ours.
class StderrAside {
 public:
  StderrAside();
  ~StderrAside();
  StderrAside(const StderrAside&) = delete;
  StderrAside& operator=(const StderrAside&) = delete;

 private:
  int saved_ = -1;
};

// Throws console::CannotStart unless standard input and output are a terminal.
void requireTerminal();

class TerminalSession {
 public:
  // Throws console::CannotStart when terminfo does not know the terminal,
  // console::Interrupted when a signal came while the widths were learnt.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  const Capabilities& caps() const { return caps_; }
  AmbiguousWidths widths() const { return widths_; }
  TerminalSize size() const;
  // Whether the run is shown on the terminal's alternate screen, which
  // vanishes at the end together with everything on it.
  bool usesAlternateScreen() const { return caps_.smcup != nullptr; }

  // Gives the terminal back; safe to call again.
  void end();
  // Ctrl-Z: the terminal given back, the process stopped; once it goes on,
  // the terminal is taken again (its contents are then unknown).
  void stopAndResume();

 private:
  void take();
  void giveBack();

  struct SignalGuard;
  std::unique_ptr<SignalGuard> signals_;
  termios saved_{};
  bool savedValid_ = false;
  bool taken_ = false;
  bool terminfo_ = false;
  Capabilities caps_;
  AmbiguousWidths widths_;
};

// Flags raised by the terminal's own signals, cleared when read.
bool takeResized();
bool takeStopRequest();

}  // namespace kelvora::terminal
