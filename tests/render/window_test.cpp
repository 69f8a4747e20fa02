// The window front end under SDL's offscreen video driver, asked for by the
// test: a whole race typed as SDL events leaves the same log as the
// headless run, and the window shows exactly the renderer's frame; the
// chart screen's pages, turned by SDL events, show exactly the headless
// pictures; a window that cannot be seen is not drawn on. Without a
// display the program refuses the window in one line.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "audio/tone_sink.h"
#include "chart/chart_screen.h"
#include "chart_fixture.h"
#include "console/console.h"
#include "console/text_width.h"
#include "headless_runner.h"
#include "picture/png_file.h"
#include "race_script.h"
#include "racelog/log_reader.h"
#include "raceflow/program.h"
#include "render/palette.h"
#include "render/renderer.h"
#include "sdl/sdl_window_device.h"
#include "temp_dir.h"
#include "window/window_platform.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

struct InFolder {
  fs::path saved = fs::current_path();
  TempDir temp;
  fs::path dir = temp.path();
  InFolder() { fs::current_path(dir); }
  ~InFolder() { fs::current_path(saved); }
};

// Each character as the text input SDL delivers, "\n" as the Return key.
void typeAsSdlEvents(const std::string& keys) {
  for (char32_t ch : console::decodeUtf8(keys)) {
    SDL_Event event{};
    if (ch == U'\n') {
      event.type = SDL_KEYDOWN;
      event.key.keysym.sym = SDLK_RETURN;
      event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    } else {
      event.type = SDL_TEXTINPUT;
      const std::string text = console::encodeUtf8(ch);
      std::snprintf(event.text.text, sizeof event.text.text, "%s", text.c_str());
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
}

void pushWindowEvent(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(what);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The offscreen driver, no GL: the window's own surface.
class OffscreenWindow : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void TearDown() override { SDL_Quit(); }

  // The window at scale 1 as the program opens it, with the device kept at
  // hand to look at its pixels.
  std::unique_ptr<window::WindowPlatform> openPlatform(std::optional<console::Date> date = std::nullopt) {
    auto device = std::make_unique<sdl::SdlWindowDevice>(
        window::WindowSettings{1, render::ColourMode::Eight, /*allowOffscreen=*/true});
    char error[256] = "";
    EXPECT_TRUE(device->open(error, sizeof error)) << error;
    device_ = device.get();
    return std::make_unique<window::WindowPlatform>(std::move(device), audio::openToneSink(audio::SoundMode::Off),
                                                    date);
  }

  // The window's pixels as the renderer's frame of the model would have
  // them, in one blink phase or the other, whole.
  void expectShows(const console::Screen& model) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = device_->shownPixels(width, height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    const render::Palette palette = render::paletteFor(render::ColourMode::Eight);
    // The first pixel that differs from the frame in that phase, or -1.
    const auto firstDifference = [&](render::BlinkPhase phase) {
      const render::Frame expected = render::renderScreen(model, font_, {phase, true});
      for (int at = 0; at < 640 * 400; ++at) {
        const render::Rgb c = palette[expected.dots[static_cast<size_t>(at)]];
        const std::uint32_t want = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        if ((pixels[static_cast<size_t>(at)] | 0xFF000000u) != want) return at;
      }
      return -1;
    };
    if (firstDifference(render::BlinkPhase::Shown) < 0) return;
    const int at = firstDifference(render::BlinkPhase::Hidden);
    EXPECT_LT(at, 0) << "window pixel (" << at % 640 << ", " << at / 640 << ") in the cell at row " << at / 640 / 16 + 1
                     << ", column " << at % 640 / 8 + 1;
  }

  sdl::SdlWindowDevice* device_ = nullptr;
  const render::Font font_;
};

// Passes everything through to the window and takes a look at the window
// the first time the another-race question is shown.
class Watcher final : public console::Platform {
 public:
  Watcher(console::Platform& inner, std::function<void(const console::Screen&)> look)
      : inner_(inner), look_(std::move(look)) {}

  void present(const console::Screen& model) override { inner_.present(model); }
  console::Key readKey(int timeoutMs) override {
    if (screen != nullptr && lookAtEveryKey) {
      look_(*screen);
    } else if (!seen && screen != nullptr &&
               screen->rowText(23).find("他のレースを予想しますか") != std::string::npos) {
      look_(*screen);
      seen = true;
    }
    return inner_.readKey(timeoutMs);
  }
  void startTone(int hertz, int ticks) override { inner_.startTone(hertz, ticks); }
  console::Nanos now() override { return inner_.now(); }
  void sleepUntil(console::Nanos time) override { inner_.sleepUntil(time); }
  console::Date today() override { return inner_.today(); }
  void holdSignals(bool hold) override { inner_.holdSignals(hold); }

  const console::Screen* screen = nullptr;
  bool seen = false;
  bool lookAtEveryKey = false;  // instead of once at the another-race question

 private:
  console::Platform& inner_;
  std::function<void(const console::Screen&)> look_;
};

TEST_F(OffscreenWindow, WholeRaceFromSdlEventsLogsAsHeadlessAndShowsTheRenderersFrame) {
  const std::string keys = " " + raceKeys(exampleRace()) + "y" + "n";
  const HeadlessRun headless = runHeadless(keys);
  ASSERT_EQ(headless.status, 0);
  InFolder folder;
  {
    const std::unique_ptr<window::WindowPlatform> platform = openPlatform(console::Date{1996, 3, 10});
    typeAsSdlEvents(keys);
    // The window shows every present; the screen is looked at as each one
    // is made.
    Watcher watcher(*platform, [&](const console::Screen& model) {
      device_->present(model, platform->now());
      expectShows(model);
    });
    console::Console console(watcher);
    watcher.screen = &console.screen();
    std::vector<std::string> afterwards;
    raceflow::runProgram(console, afterwards);
    EXPECT_TRUE(watcher.seen);
  }
  EXPECT_EQ(readFile(folder.dir / "KELVORA4.DAT"), headless.log);
  EXPECT_FALSE(headless.log.empty());
}

// The chart screen over the pictures' small log: each page, shown in the
// window as its key is waited for, is the golden picture of the headless
// run dot for dot; the last key closes it.
TEST_F(OffscreenWindow, ChartPagesShowTheHeadlessPictures) {
  const std::string log = chartFixtureLog();
  racelog::LogReader reader(log);
  const chart::ChartFigures figures = chart::readChartFigures(reader);
  const std::unique_ptr<window::WindowPlatform> platform = openPlatform();
  typeAsSdlEvents("23x");
  std::vector<std::string> seen;
  Watcher watcher(*platform, [&](const console::Screen& model) {
    const std::string page = model.rowText(2).substr(model.rowText(2).find("/3") - 1, 1);
    if (!seen.empty() && seen.back() == page) return;
    seen.push_back(page);
    device_->present(model, platform->now());
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = device_->shownPixels(width, height);
    const picture::RgbPicture golden =
        picture::readPng((fs::path(KELVORA_GOLDEN_DIR) / ("chart-" + page + ".png")).string());
    ASSERT_EQ(width, golden.width);
    ASSERT_EQ(height, golden.height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const render::Rgb c = golden.at(x, y);
        const std::uint32_t want = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        ASSERT_EQ(pixels[static_cast<size_t>(y * width + x)] | 0xFF000000u, want)
            << "page " << page << ": window pixel (" << x << ", " << y << ")";
      }
    }
  });
  watcher.lookAtEveryKey = true;
  console::Console console(watcher);
  watcher.screen = &console.screen();
  chart::runChartScreen(console, figures);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(OffscreenWindow, ClosingTheWindowEndsTheRunAsTheTerminalGoneDoes) {
  InFolder folder;
  const std::unique_ptr<window::WindowPlatform> platform = openPlatform();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  console::Console console(*platform);
  std::vector<std::string> afterwards;
  EXPECT_THROW(raceflow::runProgram(console, afterwards), console::InputEnded);
}

// Minimised, the window is not drawn on and nothing wakes the program for
// the blink; restored, it shows the screen as it stands by then.
TEST_F(OffscreenWindow, AWindowThatCannotBeSeenIsNotDrawnOn) {
  const std::unique_ptr<window::WindowPlatform> platform = openPlatform();
  console::Screen screen;
  screen.setColour(22);  // blinking yellow
  screen.printText("Ｈｉｔ　Ａｎｙ　Ｋｅｙ");
  platform->present(screen);
  expectShows(screen);
  ASSERT_NE(device_->dueAt(), console::Nanos::max()) << "a blinking screen wakes the program for the blink";

  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(platform->readKey(0), console::Key::none());
  EXPECT_EQ(device_->dueAt(), console::Nanos::max());
  const console::Screen before = screen;
  screen.moveCursor(3, 1);
  screen.printText("more text");
  platform->present(screen);
  expectShows(before);

  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(platform->readKey(0), console::Key::none());
  expectShows(screen);
  EXPECT_NE(device_->dueAt(), console::Nanos::max());
}

TEST(Window, WithoutADisplayTheProgramPointsToTheTerminal) {
  struct Case {
    const char* environment;
    const char* names;
  };
  for (const Case& c : {Case{"-u DISPLAY -u WAYLAND_DISPLAY", "no display"},
                        Case{"-u WAYLAND_DISPLAY DISPLAY=:kelvora-none", "cannot open the display \":kelvora-none\""}}) {
    const TempDir temp;
    const fs::path& dir = temp.path();
    const std::string command = "cd '" + dir.string() + "' && env -u SDL_VIDEODRIVER -u KELVORA_ALLOW_OFFSCREEN_VIDEO " +
                                c.environment + " '" KELVORA_BINARY "' --window --sound auto </dev/null >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    const std::vector<std::string> lines = readLines(dir / "err.txt");
    EXPECT_EQ(WEXITSTATUS(raw), 2) << c.environment;
    ASSERT_EQ(lines.size(), 1u) << c.environment << ": " << readFile(dir / "err.txt");
    EXPECT_NE(lines[0].find(c.names), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("run without --window to use the terminal"), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace kelvora::test
