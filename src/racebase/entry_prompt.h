// The entry prompt every figure of a race is asked with: the prompt tone,
// the prompt and its answer, asked again until the answer passes its range
// test, and the acceptance tone. A refused answer has no message; the user
// hears the prompt tone again.
#pragma once

#include "console/console.h"

namespace kelvora::racebase {

constexpr int kPromptHertz = 300;
constexpr int kPromptTicks = 2;
constexpr int kAcceptHertz = 600;
constexpr int kAcceptTicks = 1;

struct EntryPrompt {
  // clearText before every showing, before its tone.
  bool clearFirst = false;
  // One more prompt tone right after a refusal (the favourites entry).
  bool refusalTone = false;
};

// ask() shows the prompt and returns the answer (a number read or a key's
// text); accepts(answer) is the range test.
template <typename Ask, typename Accepts>
auto askEntry(console::Console& con, Ask ask, Accepts accepts, EntryPrompt how = {}) {
  for (;;) {
    if (how.clearFirst) con.clearText();
    con.playTone(kPromptHertz, kPromptTicks);
    const auto answer = ask();
    if (accepts(answer)) {
      con.playTone(kAcceptHertz, kAcceptTicks);
      return answer;
    }
    if (how.refusalTone) con.playTone(kPromptHertz, kPromptTicks);
  }
}

}  // namespace kelvora::racebase
