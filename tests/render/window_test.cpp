// The window front end under SDL's offscreen video driver, asked for by the
// test: a whole race typed as SDL events leaves the same log as the
// headless run, and the window shows exactly the renderer's frame. Without
// a display the program refuses the window in one line.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "console/console.h"
#include "console/text_width.h"
#include "headless_runner.h"
#include "temp_dir.h"
#include "race_script.h"
#include "raceflow/program.h"
#include "render/palette.h"
#include "render/renderer.h"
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

// Passes everything through to the window and takes a look at the window
// the first time the another-race question is shown.
class Watcher final : public console::Platform {
 public:
  explicit Watcher(window::WindowPlatform& inner, const render::Font& font) : inner_(inner), font_(font) {}

  void present(const console::Screen& model) override { inner_.present(model); }
  // Keys typed ahead mean the console need not present before it reads the
  // answer: the question's screen is presented here to be looked at.
  console::Key readKey(int timeoutMs) override {
    if (!seen_ && screen_ != nullptr &&
        screen_->rowText(23).find("他のレースを予想しますか") != std::string::npos) {
      look(*screen_);
    }
    return inner_.readKey(timeoutMs);
  }
  void look(const console::Screen& model) {
    inner_.present(model);
    seen_ = true;
    int width = 0, height = 0;
    pixels_ = inner_.readPixels(width, height);
    width_ = width;
    height_ = height;
    expected_ = render::renderScreen(model, font_, {inner_.shownPhase(), true});
  }
  void startTone(int hertz, int ticks) override { inner_.startTone(hertz, ticks); }
  console::Nanos now() override { return inner_.now(); }
  void sleepUntil(console::Nanos time) override { inner_.sleepUntil(time); }
  console::Date today() override { return inner_.today(); }

  const console::Screen* screen_ = nullptr;
  bool seen_ = false;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0, height_ = 0;
  render::Frame expected_;

 private:
  window::WindowPlatform& inner_;
  const render::Font& font_;
};

TEST(Window, WholeRaceFromSdlEventsLogsAsHeadlessAndShowsTheRenderersFrame) {
  const std::string keys = " " + raceKeys(exampleRace()) + "y" + "n";
  const HeadlessRun headless = runHeadless(keys);
  fs::remove_all(headless.dir);
  ASSERT_EQ(headless.status, 0);

  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // No GL libraries: the software renderer on a plain window surface.
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  const render::Font font;
  InFolder folder;
  int status = -1;
  {
    window::WindowPlatform platform({1, render::ColourMode::Eight, console::Date{1996, 3, 10}, true}, font);
    typeAsSdlEvents(keys);
    Watcher watcher(platform, font);
    console::Console console(watcher);
    watcher.screen_ = &console.screen();
    status = raceflow::runProgram(console);

    ASSERT_TRUE(watcher.seen_);
    ASSERT_EQ(watcher.width_, 640);
    ASSERT_EQ(watcher.height_, 400);
    const render::Palette palette = render::paletteFor(render::ColourMode::Eight);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 640; ++x) {
        const render::Rgb c = palette[watcher.expected_.at(x, y)];
        const std::uint32_t want = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        ASSERT_EQ(watcher.pixels_[static_cast<size_t>(y * 640 + x)] | 0xFF000000u, want)
            << "window pixel (" << x << ", " << y << ") in the cell at row " << y / 16 + 1
            << ", column " << x / 8 + 1;
      }
    }
  }
  SDL_Quit();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readFile(folder.dir / "KELVORA4.DAT"), headless.log);
  EXPECT_FALSE(headless.log.empty());
}

TEST(Window, ClosingTheWindowEndsTheRun) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // No GL libraries: the software renderer on a plain window surface.
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  const render::Font font;
  InFolder folder;
  {
    window::WindowPlatform platform({1, render::ColourMode::Eight, std::nullopt, true}, font);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    console::Console console(platform);
    EXPECT_THROW(raceflow::runProgram(console), console::InputEnded);
  }
  SDL_Quit();
}

TEST(Window, WithoutADisplayTheProgramPointsToTheTerminal) {
  const TempDir temp;
  const fs::path& dir = temp.path();
  const std::string command = "cd '" + dir.string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                              "-u KELVORA_ALLOW_OFFSCREEN_VIDEO '" KELVORA_BINARY
                              "' --window --sound off </dev/null >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  const std::vector<std::string> lines = readLines(dir / "err.txt");
  fs::remove_all(dir);
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("terminal"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace kelvora::test
