// What the window does for one keystroke, piece by piece: the copy of the
// screen it keeps for the blink, the frame rendered, the rows that changed
// found, and those rows drawn into window pixels at scale 2; and, for a
// screen drawn anew, the whole frame drawn.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/screen.h"
#include "render/font.h"
#include "render/renderer.h"
#include "sdl/frame_pixels.h"

namespace {

using kelvora::console::Screen;
using kelvora::render::Frame;
using namespace kelvora::sdl;

// An entry screen: the panel, a few lines of text, the number being typed.
Screen entryScreen() {
  Screen screen;
  screen.fillBox({135, 69}, {500, 269}, 7);
  screen.fillBox({130, 64}, {495, 264}, 11);
  screen.frameBox({130, 64}, {495, 264}, 0);
  screen.setColour(0);
  for (int row = 6; row <= 14; row += 2) {
    screen.moveCursor(row, 20);
    screen.printText("第何レースですか（半角英数）? ");
  }
  screen.setColour(11);
  screen.moveCursor(25, 1);
  screen.printText(" Kelvora　Ver4.2");
  screen.printBlanks(64);
  return screen;
}

void BM_CopyScreen(benchmark::State& state) {
  const Screen screen = entryScreen();
  Screen copy;
  for (auto _ : state) {
    copy = screen;
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_CopyScreen)->Unit(benchmark::kMicrosecond);

void BM_RenderEntryFrame(benchmark::State& state) {
  const kelvora::render::Font font;
  const Screen screen = entryScreen();
  Frame frame;
  for (auto _ : state) {
    kelvora::render::renderInto(frame, screen, font);
    benchmark::DoNotOptimize(frame.dots.data());
  }
}
BENCHMARK(BM_RenderEntryFrame)->Unit(benchmark::kMicrosecond);

// A key typed: one more character on one row.
struct KeyTyped {
  Frame before;
  Frame after;
  KeyTyped() {
    const kelvora::render::Font font;
    Screen screen = entryScreen();
    screen.moveCursor(10, 50);
    kelvora::render::renderInto(before, screen, font);
    screen.printText("1");
    kelvora::render::renderInto(after, screen, font);
  }
};

void BM_ChangedRows(benchmark::State& state) {
  const KeyTyped key;
  for (auto _ : state) benchmark::DoNotOptimize(changedRows(key.before, key.after));
}
BENCHMARK(BM_ChangedRows)->Unit(benchmark::kMicrosecond);

struct Window {
  static constexpr Size kSize{1280, 800};
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kSize.width * kSize.height);
  Pixels target{pixels.data(), kSize.width * 4, kSize};
  Placement at = placeFrame(kSize);
  PixelColours colours{};
};

void BM_DrawChangedRowsAtScale2(benchmark::State& state) {
  const KeyTyped key;
  Window window;
  const std::vector<DotRows> rows = changedRows(key.before, key.after);
  for (auto _ : state) {
    for (const DotRows& run : rows) drawRows(key.after, run, window.at, window.colours, window.target);
    benchmark::DoNotOptimize(window.pixels.data());
  }
}
BENCHMARK(BM_DrawChangedRowsAtScale2)->Unit(benchmark::kMicrosecond);

void BM_DrawWholeFrameAtScale2(benchmark::State& state) {
  const KeyTyped key;
  Window window;
  for (auto _ : state) {
    drawRows(key.after, {0, Frame::kHeight}, window.at, window.colours, window.target);
    benchmark::DoNotOptimize(window.pixels.data());
  }
}
BENCHMARK(BM_DrawWholeFrameAtScale2)->Unit(benchmark::kMicrosecond);

}  // namespace
