// Pictures made by the real program: the title and the prediction screen of
// the example race and the chart screen's pages over a small log against
// golden PNGs, dot for dot; the PNG form itself; a picture that cannot be
// written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart_fixture.h"
#include "headless_runner.h"
#include "temp_dir.h"
#include "picture/png_file.h"
#include "picture/screenshot.h"
#include "race_script.h"
#include "render/font.h"
#include "render/palette.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// The first dot where the pictures differ, with its text cell, or "".
std::string firstDifference(const picture::RgbPicture& actual, const picture::RgbPicture& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    std::ostringstream out;
    out << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
        << expected.height;
    return out.str();
  }
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const render::Rgb a = actual.at(x, y);
      const render::Rgb e = expected.at(x, y);
      if (a == e) continue;
      std::ostringstream out;
      out << "dot (" << x << ", " << y << ") in the cell at row " << y / 16 + 1 << ", column "
          << x / 8 + 1 << ": rgb " << int{a.r} << "," << int{a.g} << "," << int{a.b} << ", expected "
          << int{e.r} << "," << int{e.g} << "," << int{e.b};
      return out.str();
    }
  }
  return "";
}

// Runs the program headless with the keys and compares its picture with the
// golden one. KELVORA_UPDATE_GOLDEN=1 writes the golden picture instead.
void expectPicture(const std::string& keys, const std::string& golden,
                   const std::vector<std::string>& extra = {},
                   const std::function<void(const fs::path&)>& prepare = {},
                   const std::vector<std::string>& subcommand = {}) {
  std::vector<std::string> args = {"--screenshot", "shot.png"};
  args.insert(args.end(), extra.begin(), extra.end());
  const HeadlessRun run = runHeadless(keys, args, prepare, subcommand);
  ASSERT_EQ(run.status, 3) << readFile(run.dir / "stderr.txt");
  const fs::path actualPath = run.dir / "shot.png";
  const fs::path goldenPath = fs::path(KELVORA_GOLDEN_DIR) / golden;
  if (const char* update = std::getenv("KELVORA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    fs::copy_file(actualPath, goldenPath, fs::copy_options::overwrite_existing);
  }
  const picture::RgbPicture actual = picture::readPng(actualPath.string());
  const picture::RgbPicture expected = picture::readPng(goldenPath.string());
  const std::string difference = firstDifference(actual, expected);
  if (!difference.empty()) {
    const fs::path kept = fs::path(KELVORA_BUILD_DIR) / ("actual-" + golden);
    fs::copy_file(actualPath, kept, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << golden << " differs at " << difference << "; the actual picture is " << kept;
  }
}

TEST(Pictures, TitleScreenMatchesItsGolden) { expectPicture("", "title.png"); }

TEST(Pictures, PredictionScreenOfTheExampleRaceMatchesItsGolden) {
  expectPicture(" " + raceKeys(exampleRace()) + "y", "prediction.png");
}

TEST(Pictures, SixteenColoursShowTheDarkerCyanPanel) {
  expectPicture(" " + raceKeys(exampleRace()) + "y", "prediction-16.png", {"--colours", "16"});
}

// Page 1 as the screen opens, the others by their keys; the input ends there.
TEST(Pictures, ChartPagesOfASmallLogMatchTheirGoldens) {
  const auto writeLog = [](const fs::path& dir) {
    std::ofstream(dir / "chart.dat", std::ios::binary) << chartFixtureLog();
  };
  for (const std::string page : {"1", "2", "3"}) {
    SCOPED_TRACE("page " + page);
    expectPicture(page == "1" ? "" : page, "chart-" + page + ".png", {}, writeLog,
                  {"report", "--chart", "--log", "chart.dat"});
  }
}

// "abc" at the race number: the message and the new prompt in white on the
// black left of the panel; every other dot is as the race number's screen
// shows it before anything is typed, but for the answer itself.
TEST(Pictures, ARefusedRaceNumberShowsItsMessageAndPromptInWhite) {
  expectPicture(" abc\r", "race-number-refused.png");
  const HeadlessRun before = runHeadless(" ", {"--screenshot", "shot.png"});
  const picture::RgbPicture asked = picture::readPng((before.dir / "shot.png").string());
  const picture::RgbPicture refused =
      picture::readPng((fs::path(KELVORA_GOLDEN_DIR) / "race-number-refused.png").string());
  auto changedByTheRefusal = [](int x, int y) {
    const int row = y / 16 + 1, col = x / 8 + 1;
    return row == 11 || row == 12 || (row == 10 && col >= 56 && col <= 58);
  };
  int differing = 0, white = 0;
  for (int y = 0; y < asked.height; ++y) {
    for (int x = 0; x < asked.width; ++x) {
      if (changedByTheRefusal(x, y)) {
        white += refused.at(x, y) == render::Rgb{255, 255, 255} && x < 17 * 8;
      } else {
        differing += !(refused.at(x, y) == asked.at(x, y));
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(white, 200) << "the message's white dots left of the panel";
}

// The font is found by its files' names under fontconfig's folders, however
// deep, without fontconfig building its index of them (which reads every
// font, and which each user rebuilds where the system's is stale): its cache
// folder stays empty.
TEST(Pictures, TheFontIsFoundByNameWithoutIndexingTheFontFolders) {
  const fs::path system = "/usr/share/fonts/X11/misc";
  if (!fs::exists(system / render::Font::kWideFile)) GTEST_SKIP() << "no Shinonome font in " << system;
  const TempDir place;
  const fs::path fonts = place.path() / "fonts", cache = place.path() / "cache";
  fs::create_directories(fonts / "deep/er");
  fs::create_directories(fonts / "other");
  for (const char* file : {render::Font::kWideFile, render::Font::kNarrowFile}) {
    fs::create_symlink(system / file, fonts / "deep/er" / file);
  }
  fs::create_symlink(system / "shnm6x12r.pcf.gz", fonts / "other/shnm6x12r.pcf.gz");
  const fs::path config = place.path() / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                        << "<fontconfig><dir>" << fonts.string() << "</dir><cachedir>" << cache.string()
                        << "</cachedir></fontconfig>\n";
  ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
  expectPicture("", "title.png");
  ::unsetenv("FONTCONFIG_FILE");
  EXPECT_TRUE(!fs::exists(cache) || fs::is_empty(cache)) << "fontconfig indexed the font folders";
}

TEST(Pictures, AreSmallIndexedPngs) {
  const HeadlessRun run = runHeadless("", {"--screenshot", "shot.png"});
  const std::string bytes = readFile(run.dir / "shot.png");
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_EQ(bytes[24], 4) << "bit depth";   // sixteen palette entries fit four bits
  EXPECT_EQ(bytes[25], 3) << "colour type";  // indexed
  EXPECT_LT(bytes.size(), 8000u);
}

TEST(Pictures, APictureThatCannotBeWrittenIsOneLineAndAFailure) {
  const HeadlessRun run = runHeadless("", {"--screenshot", "no-such-folder/shot.png"});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = readLines(run.dir / "stderr.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no-such-folder/shot.png"), std::string::npos) << lines[0];
}

TEST(Pictures, ScreenshotNeedsHeadless) {
  const int raw = std::system("'" KELVORA_BINARY "' --screenshot x.png >/dev/null 2>&1");
  EXPECT_EQ(WEXITSTATUS(raw), 2);
}

// Pictures of one second (F12 pressed twice) each get a name of their own,
// and no file that is there is ever written over, the program's or not.
TEST(Pictures, NewPicturesOfOneSecondNeverOverwriteAFile) {
  const TempDir temp;
  const fs::path saved = fs::current_path();
  fs::current_path(temp.path());
  const render::Font font;
  console::Screen screen;
  screen.printText("F12");
  const std::time_t when = 827000000;  // one second of March 1996
  const std::string first = picture::saveNewScreenshot(screen, font, render::ColourMode::Eight, when);
  ASSERT_EQ(first.rfind("kelvora-1996", 0), 0u) << first;
  ASSERT_EQ(first.substr(first.size() - 4), ".png");
  const std::string stem = first.substr(0, first.size() - 4);
  {
    std::ofstream(first, std::ios::trunc) << "edited by hand";
    std::ofstream(stem + "-2.png") << "someone else's";
  }
  EXPECT_EQ(picture::saveNewScreenshot(screen, font, render::ColourMode::Eight, when), stem + "-3.png");
  EXPECT_EQ(picture::saveNewScreenshot(screen, font, render::ColourMode::Eight, when), stem + "-4.png");
  EXPECT_EQ(readFile(first), "edited by hand");
  EXPECT_EQ(readFile(stem + "-2.png"), "someone else's");
  EXPECT_EQ(picture::readPng(stem + "-4.png").width, 640);
  fs::current_path(saved);
}

}  // namespace
}  // namespace kelvora::test
