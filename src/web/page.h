// What the web platform asks of the page around the canvas (web/page.js):
// the frame to show, the keys typed, the waits on the browser's event loop,
// the tones and the log kept in the browser's storage.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvora::web::page {

// A 640x400 frame of colour codes; the page colours it with its palette.
void showFrame(const std::uint8_t* dots);
// The text of a row of the screen (1 to 25) as it is now, in UTF-8, for
// those who hear the page rather than see it.
void showRow(int row, std::string_view text);

// Input the page has taken, oldest first.
struct Input {
  bool any = false;
  int key = 0;       // the page's key code (see web_platform.cpp)
  char32_t ch = 0;   // for a character
};
Input nextInput();
// Whether Ctrl-C (or the page's own end of the run) came; taken once.
bool takeInterrupt();

// Gives the browser its turn until input arrives or ms have passed
// (negative: until input arrives).
void waitForInput(double ms);
// Gives the browser its turn for ms, whatever arrives meanwhile.
void sleep(double ms);

// A tone that starts at the moment of the steady clock given in seconds.
void startTone(int hertz, int ticks, double startSeconds);

// Whether the log file changed since the page last kept it, and keeping it
// (the browser's storage is written before this returns).
bool logChanged();
void keepLog();

// A fixed date set on the page (?date=YYYY-MM-DD), as year*10000 +
// month*100 + day, or 0.
int fixedDate();

// What the page asks to run next: the races, the results screen or the
// chart screen. Waits for the page's choice after the first run.
enum class Run { Races, Results, Chart };
Run nextRun();
// The run ended with this exit status (as the program's own would be).
void runEnded(int status);

}  // namespace kelvora::web::page
