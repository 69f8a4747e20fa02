// How long one frame takes to render and one picture to write: a busy
// screen (the title with its panel and logo) in the 16-dot font.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "console/screen.h"
#include "picture/png_file.h"
#include "render/font.h"
#include "render/renderer.h"

namespace {

using kelvora::console::Screen;

// The order of drawing matters: the box in colour 7 goes first, and the one in colour 11, shifted
// 5 dots left and up, covers all of it but a strip on the right and at the bottom. The frame comes
// last, or the fill would paint over it.
Screen busyScreen() {
  Screen screen;
  screen.fillBox({25, 69}, {625, 269}, 7);
  screen.fillBox({20, 64}, {620, 264}, 11);
  screen.frameBox({20, 64}, {620, 264}, 0);
  screen.setColour(7);
  screen.moveCursor(3, 25);
  screen.printText("　　【 競馬予想支援ソフト】　　");
  for (int row = 6; row <= 16; ++row) {
    // Neighbouring rows differ in colour: the six even rows from 6 to 16 take 4, the five odd ones
    // 1.
    screen.setColour(row % 2 == 0 ? 4 : 1);
    screen.moveCursor(row, 4);
    screen.printText("┏━━┓┃┃┗━━┛┣━━┫┳┻╋━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━");
  }
  screen.setColour(22);
  screen.moveCursor(23, 29);
  screen.printText("Ｈｉｔ　Ａｎｙ　Ｋｅｙ");
  screen.setColour(11);
  screen.moveCursor(25, 1);
  screen.printText(" Kelvora　Ver4.2");
  screen.printBlanks(64);
  return screen;
}

// Font, screen and frame are made before the loop, so the time is that of renderInto alone,
// drawing into the same frame again and again.
void BM_RenderFrame(benchmark::State& state) {
  const kelvora::render::Font font;
  const Screen screen = busyScreen();
  kelvora::render::Frame frame;
  for (auto _ : state) {
    kelvora::render::renderInto(frame, screen, font);
    benchmark::DoNotOptimize(frame.dots.data());
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// The frame is rendered once, outside the timing. Each pass makes and frees its own string, so
// that cost is counted; the length of the last one is kept to be reported as the bytes counter.
void BM_EncodePng(benchmark::State& state) {
  const kelvora::render::Font font;
  const kelvora::render::Frame frame = kelvora::render::renderScreen(busyScreen(), font);
  const auto palette = kelvora::render::paletteFor(kelvora::render::ColourMode::Eight);
  size_t size = 0;
  for (auto _ : state) {
    const std::string bytes = kelvora::picture::encodePng(frame, palette);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMicrosecond);

// All passes write to one path, so after the first the file is already there. The time includes
// the file system that holds the temporary folder.
void BM_WritePngFile(benchmark::State& state) {
  const kelvora::render::Font font;
  const kelvora::render::Frame frame = kelvora::render::renderScreen(busyScreen(), font);
  const auto palette = kelvora::render::paletteFor(kelvora::render::ColourMode::Eight);
  const std::string path =
      (std::filesystem::temp_directory_path() / "kelvora-bench-picture.png").string();
  for (auto _ : state) kelvora::picture::writePng(path, frame, palette);
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePngFile)->Unit(benchmark::kMicrosecond);

}  // namespace
