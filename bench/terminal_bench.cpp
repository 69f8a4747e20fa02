// What the terminal's painter costs for the screens a race paints: the echo
// of one key, and an entry screen drawn anew over the panel. The bytes go to
// /dev/null in place of the terminal; the terminal is an xterm-256color.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <stdexcept>

#include "console/screen.h"
#include "terminal/painter.h"
#include "terminal/terminfo.h"

namespace kelvora::bench {
namespace {

using console::LineEnd;
using console::Screen;

// Standard output points at /dev/null while it lives.
class OutputAside {
 public:
  OutputAside() : saved_(::dup(STDOUT_FILENO)) {
    // Once dup2 has put /dev/null on standard output, the descriptor opened here is no longer
    // needed; the duplicate stays open without it.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
  // This runs when the benchmark function returns, so standard output is back before the library
  // prints that benchmark's result.
  ~OutputAside() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  OutputAside(const OutputAside&) = delete;
  OutputAside& operator=(const OutputAside&) = delete;

 private:
  // A duplicate of the original standard output, owned by this object and closed at its end.
  int saved_;
};

// TERM has to be set before load, which is given no terminal name. Both TERM and the locale are
// settings of the whole process and stay changed after the return.
terminal::Capabilities xterm() {
  ::setenv("TERM", "xterm-256color", 1);
  std::setlocale(LC_ALL, "C.UTF-8");
  if (!terminal::terminfo::load()) throw std::runtime_error("no terminfo entry for xterm-256color");
  terminal::Capabilities caps;
  caps.cup = terminal::terminfo::string("cup");
  caps.sgr0 = terminal::terminfo::string("sgr0");
  caps.setaf = terminal::terminfo::string("setaf");
  caps.setab = terminal::terminfo::string("setab");
  caps.blink = terminal::terminfo::string("blink");
  caps.clear = terminal::terminfo::string("clear");
  caps.ech = terminal::terminfo::string("ech");
  caps.civis = terminal::terminfo::string("civis");
  caps.cnorm = terminal::terminfo::string("cnorm");
  caps.colours = terminal::terminfo::number("colors");
  // Tells whether erased cells take the current background colour.
  caps.backColourErase = terminal::terminfo::flag("bce");
  return caps;
}

terminal::AmbiguousWidths narrow() {
  return {terminal::AmbiguousWidth::Narrow, terminal::AmbiguousWidth::Narrow};
}

// Draws text only, no boxes, so the panel has to come from panelScreen beforehand. The horse's
// number is the one part that differs between calls.
void entryScreen(Screen& screen, int horse) {
  screen.clearText();
  screen.setColour(0);
  screen.moveCursor(8, 26);
  screen.printText("馬番");
  screen.printNumber(static_cast<float>(horse));
  screen.printText("の");
  screen.printNumber(1);
  screen.printText("走前のデータ入力", LineEnd::End);
  screen.moveCursor(13, 19);
  screen.printText("１．新馬・未勝利　２．500万下 　３．900万下", LineEnd::End);
  screen.moveCursor(15, 19);
  screen.printText("４．1500万下　　　５．オープン  ６．休養等", LineEnd::End);
  screen.moveCursor(11, 34);
  screen.printText("出走クラスは", LineEnd::End);
}

// As in the other panels, the later box covers the earlier one except for 5 dots on the right and
// at the bottom.
Screen panelScreen() {
  Screen screen;
  screen.fillBox({140, 75}, {500, 270}, 7);
  screen.fillBox({135, 70}, {495, 265}, 11);
  screen.frameBox({135, 70}, {495, 265}, 0);
  screen.setColour(11);
  screen.moveCursor(25, 1);
  screen.printText(" Kelvora　Ver4.2");
  screen.printBlanks(64);
  return screen;
}

// A digit typed and rubbed out again, each painted.
void paintKeyEcho(benchmark::State& state) {
  const terminal::Capabilities caps = xterm();
  Screen screen = panelScreen();
  entryScreen(screen, 1);
  screen.moveCursor(11, 32);
  screen.printText("? ");
  screen.setCursorVisible(true);
  // Made before the painter and so destroyed after it: whatever the painter writes from its start
  // to its end goes to /dev/null.
  const OutputAside aside;
  terminal::Painter painter(caps, narrow());
  // The first full picture is painted before the timing, so the passes measure only what follows a
  // key.
  painter.paint(screen);
  bool shown = false;
  for (auto _ : state) {
    screen.moveCursor(11, 34);
    // The first pass prints the 7, the second a blank over it, and so on. Each pass holds one
    // change and one paint, so the figure is the mean of typing and rubbing out.
    screen.printText(shown ? " " : "7");
    shown = !shown;
    painter.paint(screen);
  }
}
BENCHMARK(paintKeyEcho)->Unit(benchmark::kMicrosecond);

// The next horse's entry screen over the panel.
void paintEntryScreen(benchmark::State& state) {
  const terminal::Capabilities caps = xterm();
  Screen screen = panelScreen();
  const OutputAside aside;
  terminal::Painter painter(caps, narrow());
  painter.paint(screen);
  int horse = 1;
  for (auto _ : state) {
    entryScreen(screen, horse);
    // Runs from 1 to 18 and back to 1, as 18 % 18 + 1 is 1. The number differs in every pass, so
    // no two entry screens in a row are the same.
    horse = horse % 18 + 1;
    painter.paint(screen);
  }
}
BENCHMARK(paintEntryScreen)->Unit(benchmark::kMicrosecond);

// The entry frame drawn again under an unchanged screen.
void paintFrameDrawnAgain(benchmark::State& state) {
  const terminal::Capabilities caps = xterm();
  Screen screen = panelScreen();
  entryScreen(screen, 1);
  const OutputAside aside;
  terminal::Painter painter(caps, narrow());
  painter.paint(screen);
  for (auto _ : state) {
    // These are the boxes of panelScreen in the same order. Colour 7 covers most of the panel for
    // a moment, but the dots end as they were before paint is called.
    screen.fillBox({140, 75}, {500, 270}, 7);
    screen.fillBox({135, 70}, {495, 265}, 11);
    screen.frameBox({135, 70}, {495, 265}, 0);
    painter.paint(screen);
  }
}
BENCHMARK(paintFrameDrawnAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvora::bench
