// A whole race pasted into the terminal in one burst, read through libvterm:
// the program goes at the pace of its tones, and while it waits for one the
// screen it has drawn is on the terminal, so each screen shows in turn.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/utf8.h"
#include "headless_runner.h"
#include "race_script.h"
#include "vterm_session.h"

namespace kelvora::test {
namespace {

using Clock = std::chrono::steady_clock;

// How soon after the burst the race number screen must stand. A program that
// holds its paints shows the title for the whole race, 20 s and more; the
// sanitizers' build on a busy machine takes a few times as long for the
// same steps as the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::chrono::milliseconds kFirstScreenWithin{1500};
#else
constexpr std::chrono::milliseconds kFirstScreenWithin{500};
#endif

const std::string kKeyPrompt = "Ｈｉｔ　Ａｎｙ　Ｋｅｙ";

// Seven runners: the first with a race of figures, the rest rested.
RaceScript sevenRunners() {
  RaceScript race = restingRace(7);
  race.horses[0][0] = run('2', "12", "3", "4");
  return race;
}

// A text that only its own screen shows, one for each screen that stands
// while a tone plays, in the order the race shows them.
std::vector<std::string> screensInTurn(int runners) {
  std::vector<std::string> screens = {"第何レースですか", "レース・クラスを入力して下さい", "出馬数を入力して下さい"};
  for (int horse = 1; horse <= runners; ++horse) {
    for (int past = 1; past <= 3; ++past) {
      screens.push_back("馬番 " + std::to_string(horse) + " の " + std::to_string(past) + " 走前のデータ入力");
    }
  }
  for (int rank = 1; rank <= 3; ++rank) screens.push_back(" " + std::to_string(rank) + " 番人気の馬番は");
  screens.push_back("ずばり買い目の「馬番」は");
  screens.push_back("毎度御利用、ありがとうございました。");
  return screens;
}

TEST(TerminalBurst, APastedRaceShowsEveryScreenInTurnAsTheTonesPlay) {
  const RaceScript race = sevenRunners();
  const std::string keys = " " + raceKeys(race) + "yn";
  const std::vector<std::string> screens = screensInTurn(7);

  size_t seen = 0;  // how many of the screens have shown, in order
  std::optional<Clock::time_point> firstShown;
  SessionOptions options;
  options.watch = [&](const VtermSession& s) {
    if (seen == screens.size()) return;
    const std::string dump = s.dump();
    if (dump.find(screens[seen]) == std::string::npos) return;
    // The race number screen counts once the title has gone from it.
    if (seen == 0) {
      if (dump.find(kKeyPrompt) != std::string::npos) return;
      firstShown = Clock::now();
    }
    ++seen;
  };
  VtermSession s(options);
  ASSERT_TRUE(s.waitFor([&] { return s.dump().find(kKeyPrompt) != std::string::npos; })) << s.dump();

  const Clock::time_point burst = Clock::now();
  s.type(console::decodeUtf8(keys));
  EXPECT_EQ(s.waitForExit(30s), 0) << s.dump();

  ASSERT_TRUE(firstShown.has_value()) << "the race number screen never showed";
  EXPECT_LT(*firstShown - burst, kFirstScreenWithin);
  EXPECT_EQ(seen, screens.size()) << "the last screen seen in turn: "
                                  << (seen == 0 ? "none" : screens[seen - 1]);
  const std::string whole = runHeadless(keys).log;
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(readFile(s.dir() / "KELVORA4.DAT"), whole);
}

}  // namespace
}  // namespace kelvora::test
