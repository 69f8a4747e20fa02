// The console the race logic talks to: the screen operations, single keys,
// the number reader, tones, the date, and the fatal stop.
#pragma once

#include <string>
#include <string_view>

#include "console/platform.h"
#include "console/screen.h"
#include "console/tone_queue.h"

namespace kelvora::console {

class Console {
 public:
  explicit Console(Platform& platform);

  // Screen operations, as the screen model defines them.
  void clearScreen() { screen_.clearScreen(); }
  void clearText() { screen_.clearText(); }
  void clearGraphics() { screen_.clearGraphics(); }
  void moveCursor(int row, int col) { screen_.moveCursor(row, col); }
  void setColour(int code) { screen_.setColour(code); }
  void printText(std::string_view text, LineEnd end = LineEnd::Stay) { screen_.printText(text, end); }
  void printNumber(Figure value, LineEnd end = LineEnd::Stay) { screen_.printNumber(value, end); }
  void printFormatted(std::string_view templ, Figure value, LineEnd end = LineEnd::Stay) {
    screen_.printFormatted(templ, value, end);
  }
  void printFormatted(std::string_view templ, Figure first, Figure second,
                      LineEnd end = LineEnd::Stay) {
    screen_.printFormatted(templ, first, second, end);
  }
  void printBlanks(int count) { screen_.printBlanks(count); }
  void fillBox(Dot from, Dot to, int colour) { screen_.fillBox(from, to, colour); }
  void frameBox(Dot from, Dot to, int colour) { screen_.frameBox(from, to, colour); }

  // The oldest waiting key's text, or "" when none waits. With nothing
  // typed it shows the screen and returns "" at once; called again with
  // still nothing typed, its caller is polling for a key, and it waits for
  // the next one in one wait instead of returning "" again and again (so
  // nothing wakes the machine while the user thinks).
  std::string pollKey();
  // Polls until a key arrives.
  std::string waitKey();
  // The number reader: prompt, "? ", one edited line, asked again until the
  // line holds one number (or nothing, which is 0).
  Figure readNumber(std::string_view prompt = "");
  void playTone(int hertz, int ticks);
  std::string dateText();

  // The fatal stop: the message, a key, and the run ends.
  void fatalStop(std::string_view message);
  // The console's end: the plane goes, the text stays, the cursor shows.
  void finish();
  // See SignalHold.
  void holdSignals(bool hold) { platform_.holdSignals(hold); }

  const Screen& screen() const { return screen_; }

 private:
  // Shows the screen when it changed since it was last shown.
  void present();
  Key readEditingKey();

  Platform& platform_;
  Screen screen_;
  ToneQueue tones_;
  std::uint64_t presented_ = ~std::uint64_t{0};
  bool polledIdle_ = false;  // the last pollKey found no key
};

// For as long as it lives, signals that end the run (Ctrl-C, TERM, HUP,
// QUIT) wait: they take effect at the first wait after it, so a step that
// must not be cut in the middle (a log record's lines) runs to its end.
// The fatal stop lets them in again.
class SignalHold {
 public:
  explicit SignalHold(Console& con) : con_(con) { con_.holdSignals(true); }
  ~SignalHold() { con_.holdSignals(false); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  Console& con_;
};

}  // namespace kelvora::console
