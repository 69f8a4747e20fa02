// The prediction step on a scripted console: what the log holds at each
// moment the screen is shown, and the step's tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/cell_paper.h"
#include "console/console.h"
#include "fake_platform.h"
#include "headless_runner.h"
#include "prediction/predict_race.h"
#include "review/ranking.h"

namespace kelvora::prediction {
namespace {

struct Seen {
  long logLines;
  std::string pairRow;
};

TEST(PredictRace, TheRecordReachesTheLogWholeOnceTheRateShows) {
  const test::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  const std::filesystem::path path = dir / "KELVORA4.DAT";
  racelog::LogFile log(path.string());
  log.open();

  racebase::RaceState race;
  race.header = {11, 2, 7};
  for (int h = 1; h <= 7; ++h) race.horse(h).horseIndex = static_cast<float>(10 * h);
  race.favourites = {0, 7, 6, 5};  // ranks 1, 2 and 3
  review::rankByIndex(race);

  test::FakePlatform platform;
  std::vector<Seen> seen;
  platform.onPresent = [&](const console::Screen& screen) {
    const std::string bytes = test::readFile(path);
    seen.push_back({static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n')), screen.rowText(7)});
  };
  console::Console con(platform);
  predictRace(con, race, log);

  // The screen is first shown while the tones sound: the box drawn, no pair
  // yet, and nothing of the record on the disk; it goes there whole at the
  // end of the step.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().logLines, 0);
  EXPECT_EQ(seen.front().pairRow, "");
  const std::string bytes = test::readFile(path);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 8);
  EXPECT_EQ(con.screen().rowText(7), std::string(36, ' ') + " 7 －  6");
  EXPECT_EQ(race.bets.quinellaRate, "６０");

  std::vector<int> hertz;
  for (const auto& tone : platform.tones()) hertz.push_back(tone.hertz);
  EXPECT_EQ(hertz, (std::vector<int>{1200, 800, 1000}));
  // The box stands behind the pairs: cyan under row 7, column 40.
  EXPECT_EQ(console::cellPaper(con.screen(), 7, 40).paper, 3);
  EXPECT_EQ(con.screen().look(7, 40).ink, 0);
}

}  // namespace
}  // namespace kelvora::prediction
