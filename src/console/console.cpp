#include "console/console.h"

#include <algorithm>

#include "console/line_editor.h"
#include "console/number_parse.h"

namespace kelvora::console {
namespace {

constexpr auto kFatalPause = std::chrono::milliseconds(500);
constexpr const char* kRetryMessage = "再入力してください";
constexpr const char* kOverflowMessage = "計算結果がオーバーフローしました(ERR=6)";
constexpr const char* kFatalKeyPrompt = "何かキーを押してください";
constexpr int kRefusalColour = 7;  // white

}  // namespace

Console::Console(Platform& platform) : platform_(platform), tones_(platform) {}

void Console::present() {
  if (screen_.version() == presented_) return;
  platform_.present(screen_);
  presented_ = screen_.version();
}

std::string Console::pollKey() {
  Key key = platform_.readKey(0);
  if (!key) {
    present();
    // Polled again with nothing typed since: the caller is waiting for a
    // key, and now waits for it in one wait.
    if (!polledIdle_) {
      polledIdle_ = true;
      return std::string();
    }
    while (!key) key = platform_.readKey(-1);
  }
  polledIdle_ = false;
  return keyText(key);
}

std::string Console::waitKey() {
  std::string key;
  while (key.empty()) key = pollKey();
  return key;
}

Key Console::readEditingKey() {
  for (;;) {
    present();
    if (const Key key = platform_.readKey(-1)) return key;
  }
}

// Once a line is refused, the reader's messages, its prompt again and the
// next answer are in white: printed at the start of the row, in the
// caller's colour they could be black on black. The caller's colour is
// back when a number is returned.
Figure Console::readNumber(std::string_view prompt) {
  const int callersColour = screen_.colour();
  for (;;) {
    screen_.printText(prompt);
    screen_.printText("? ");
    screen_.settleCursor();
    const TextPos start = screen_.cursor();
    LineEditor editor(Screen::kCols + 1 - start.col);
    int shownWidth = 0;
    bool done = false;
    // The line as it stands, over blanks where a longer one stood.
    auto echo = [&] {
      screen_.moveCursor(start.row, start.col);
      screen_.printText(editor.text());
      screen_.printBlanks(shownWidth - editor.width());
      shownWidth = editor.width();
      screen_.moveCursor(start.row, std::min(Screen::kCols, start.col + (done ? 0 : editor.cursorColumn())));
    };
    screen_.setCursorVisible(true);
    while (!done) {
      done = editor.feed(readEditingKey());
      echo();
    }
    screen_.setCursorVisible(false);
    screen_.endLine();

    const ParsedLine parsed = parseNumberLine(editor.text());
    if (parsed.kind == ParsedLine::Kind::Number || parsed.kind == ParsedLine::Kind::Empty) {
      screen_.setColour(callersColour);
      return parsed.value;
    }
    screen_.setColour(kRefusalColour);
    if (parsed.kind == ParsedLine::Kind::Overflow) screen_.printText(kOverflowMessage, LineEnd::End);
    screen_.printText(kRetryMessage, LineEnd::End);
  }
}

void Console::playTone(int hertz, int ticks) {
  tones_.play(hertz, ticks, [this] { present(); });
}

std::string Console::dateText() { return formatDate(platform_.today()); }

// The message is shown in white: in the colour of the screen that failed it
// could be black on black.
void Console::fatalStop(std::string_view message) {
  // The record was given up: a signal may end the wait for the key.
  platform_.holdSignals(false);
  screen_.setCursorVisible(false);
  screen_.endLine();
  screen_.setColour(7);
  screen_.printText(message, LineEnd::End);
  screen_.printText(kFatalKeyPrompt);
  present();
  platform_.sleepUntil(platform_.now() + kFatalPause);
  // The run ends here either way: input that ends instead of giving the key
  // (the headless key stream, a terminal gone) ends the wait like a key, so
  // the run's status is still that of the fatal stop.
  try {
    while (platform_.readKey(0)) {
    }
    waitKey();
  } catch (const InputEnded&) {
  }
}

void Console::finish() {
  tones_.drain([this] { present(); });
  screen_.clearPlane();
  screen_.setCursorVisible(true);
  present();
}

}  // namespace kelvora::console
