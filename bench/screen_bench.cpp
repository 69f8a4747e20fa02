// The screen model's operations that every race repeats: number text, the
// clears, the entry frame's boxes, and what a cell shows.
#include <benchmark/benchmark.h>

#include "console/number_text.h"
#include "console/screen.h"

namespace kelvora::bench {
namespace {

using console::Figure;
using console::Screen;

// The value passes through DoNotOptimize before the call, so the compiler cannot treat it as a
// known constant and work the text out beforehand. The second call keeps the text from being
// dropped as unused.
void numberTextOf(benchmark::State& state, Figure value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = console::numberText(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK_CAPTURE(numberTextOf, SmallWhole, 18.0f);
BENCHMARK_CAPTURE(numberTextOf, Fractional, 22.5f);
BENCHMARK_CAPTURE(numberTextOf, ManyDigits, 1.0f / 3.0f);
BENCHMARK_CAPTURE(numberTextOf, Large, -12345678.0f);
BENCHMARK_CAPTURE(numberTextOf, Tiny, 1e-30f);

// The boxes overlap, so their order shows: colour 11 lies 5 dots left of and above colour 7, and
// the frame in colour 0 follows on the edges of the later box.
void drawEntryFrame(Screen& screen) {
  screen.fillBox({140, 75}, {500, 270}, 7);
  screen.fillBox({135, 70}, {495, 265}, 11);
  screen.frameBox({135, 70}, {495, 265}, 0);
}

// An entry screen's texts: a few rows.
void printEntryTexts(Screen& screen) {
  screen.setColour(0);
  for (int row : {2, 6, 8, 11, 13, 15, 19, 21}) {
    screen.moveCursor(row, 19);
    screen.printText("１．新馬・未勝利　２．500万下 　３．900万下", console::LineEnd::End);
  }
}

// The texts must be printed again in each pass to give clearText something to clear, so the figure
// covers the printing as well.
void clearTextAfterAnEntryScreen(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    printEntryTexts(screen);
    screen.clearText();
  }
}
BENCHMARK(clearTextAfterAnEntryScreen);

// Nothing is ever printed here, so this is the cost of a clear with no text to remove.
// ClobberMemory makes the compiler treat the screen's memory as read, so the writes are kept.
void clearTextOfABlankScreen(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    screen.clearText();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(clearTextOfABlankScreen);

void clearGraphicsOfAnEmptyPlane(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    screen.clearGraphics();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(clearGraphicsOfAnEmptyPlane);

// Clearing within the pass means that each drawing starts from a cleared plane, unlike
// entryFrameDrawnAgain, where the frame is already there.
void drawAndClearTheEntryFrame(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    drawEntryFrame(screen);
    screen.clearPlane();
  }
}
BENCHMARK(drawAndClearTheEntryFrame);

// The frame is drawn once before the timing, so every timed pass ends with the dots it began with.
// The dot read lies inside the panel and makes the drawing count as used.
void entryFrameDrawnAgain(benchmark::State& state) {
  Screen screen;
  drawEntryFrame(screen);
  for (auto _ : state) {
    drawEntryFrame(screen);
    benchmark::DoNotOptimize(screen.dot({300, 200}));
  }
}
BENCHMARK(entryFrameDrawnAgain);

// Boxes that differ each time.
void fillBoxOverItsOwnColour(benchmark::State& state) {
  Screen screen;
  screen.fillBox({0, 0}, {639, 399}, 11);
  int shift = 0;
  for (auto _ : state) {
    // The shift runs 1 to 63, then 0, so the left edge moves between 135 and 198 and no two passes
    // in a row fill the same box.
    shift = (shift + 1) % 64;
    screen.fillBox({135 + shift, 70}, {495, 265}, 11);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(fillBoxOverItsOwnColour);

void fillBoxChangingColour(benchmark::State& state) {
  Screen screen;
  int shift = 0;
  for (auto _ : state) {
    shift = (shift + 1) % 64;
    // The colour alternates even where the shift wraps: 63 is odd and gives 11, and the 0 after it
    // gives 7.
    screen.fillBox({135 + shift, 70}, {495, 265}, shift % 2 == 0 ? 7 : 11);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(fillBoxChangingColour);

// Every cell's look over the entry frame, as a front end repaints a screen.
void lookOfEveryCell(benchmark::State& state) {
  Screen screen;
  drawEntryFrame(screen);
  printEntryTexts(screen);
  for (auto _ : state) {
    // Rows and columns count from 1, so both limits are included.
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int col = 1; col <= Screen::kCols; ++col) benchmark::DoNotOptimize(screen.look(row, col));
    }
  }
  // An item is one cell, which makes the reported rate cells per second.
  state.SetItemsProcessed(state.iterations() * Screen::kRows * Screen::kCols);
}
BENCHMARK(lookOfEveryCell)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvora::bench
