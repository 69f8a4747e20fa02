/*
 * Carries calls between the C++ run and the page's JavaScript through thin functions that turn C++
 * types into numbers and pointers and back. The two waits, keepLog and nextRun are asynchronous:
 * the C++ side is suspended until the promise settles, and the browser handles its events
 * meanwhile. The other calls are synchronous and give the browser no turn.
 */
#include "web/page.h"

#include <emscripten.h>

namespace kelvora::web::page {
namespace {

// Each call goes to the page's object Module.kelvoraPage (web/page.js).
EM_JS(void, jsShowFrame, (const std::uint8_t* dots), { Module.kelvoraPage.showFrame(HEAPU8.subarray(dots, dots + 640 * 400)); });
// The size goes along because a string_view need not end in a zero byte.
EM_JS(void, jsShowRow, (int row, const char* text, int size), {
  Module.kelvoraPage.showRow(row, UTF8ToString(text, size));
});
EM_JS(int, jsNextInput, (), { return Module.kelvoraPage.nextInput(); });
EM_JS(int, jsTakeInterrupt, (), { return Module.kelvoraPage.takeInterrupt() ? 1 : 0; });
EM_ASYNC_JS(void, jsWaitForInput, (double ms), { await Module.kelvoraPage.waitForInput(ms); });
EM_ASYNC_JS(void, jsSleep, (double ms), { await new Promise(function(resolve) { setTimeout(resolve, ms); }); });
EM_JS(void, jsStartTone, (int hertz, int ticks, double start), { Module.kelvoraPage.startTone(hertz, ticks, start); });
EM_JS(int, jsLogChanged, (), { return Module.kelvoraPage.logChanged() ? 1 : 0; });
EM_ASYNC_JS(void, jsKeepLog, (), { await Module.kelvoraPage.keepLog(); });
EM_JS(int, jsFixedDate, (), { return Module.kelvoraPage.fixedDate(); });
EM_ASYNC_JS(int, jsNextRun, (), { return await Module.kelvoraPage.nextRun(); });
EM_JS(void, jsRunEnded, (int status), { Module.kelvoraPage.runEnded(status); });

}  // namespace

// The page receives a view of 256000 bytes of the program's memory, not a copy, so dots must point
// at a whole frame.
void showFrame(const std::uint8_t* dots) { jsShowFrame(dots); }
void showRow(int row, std::string_view text) { jsShowRow(row, text.data(), static_cast<int>(text.size())); }

// The page packs a key into one number, key << 21 | character, or -1.
Input nextInput() {
  const int packed = jsNextInput();
  if (packed < 0) return {};
  // The low 21 bits have room for any Unicode character, up to 0x10FFFF; key 1 with character 0
  // arrives as 2097152 and splits back into 1 and 0.
  return {true, packed >> 21, static_cast<char32_t>(packed & 0x1FFFFF)};
}

bool takeInterrupt() { return jsTakeInterrupt() != 0; }
void waitForInput(double ms) { jsWaitForInput(ms); }
void sleep(double ms) { jsSleep(ms); }
void startTone(int hertz, int ticks, double startSeconds) { jsStartTone(hertz, ticks, startSeconds); }
bool logChanged() { return jsLogChanged() != 0; }
void keepLog() { jsKeepLog(); }
int fixedDate() { return jsFixedDate(); }
Run nextRun() {
  switch (jsNextRun()) {
    case 1: return Run::Results;
    case 2: return Run::Chart;
    default: return Run::Races;
  }
}
void runEnded(int status) { jsRunEnded(status); }

}  // namespace kelvora::web::page
