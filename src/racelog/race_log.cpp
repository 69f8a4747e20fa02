#include "racelog/race_log.h"

#include <cmath>

#include "console/number_text.h"
#include "console/text_width.h"
#include "raceflow/labels.h"

namespace kelvora::racelog {
namespace {

using console::bareNumberText;
using console::Figure;
using console::numberText;

std::string textItem(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Lines 2 and 3 exist only for a whole runner count from 7 to 18.
bool hasWholeRunnerCount(Figure runnerCount) {
  return runnerCount >= 7 && runnerCount <= 18 && std::floor(runnerCount) == runnerCount;
}

std::string_view logClassName(Figure raceClass) {
  const auto index = static_cast<size_t>(raceflow::recordNumber(raceClass));
  return index < raceflow::kLogClassNames.size() ? raceflow::kLogClassNames[index] : "";
}

}  // namespace

std::vector<std::string> raceFigureLines(const raceflow::RaceState& race, std::string_view date) {
  const raceflow::RaceHeader& header = race.header;
  std::vector<std::string> lines;
  lines.push_back(textItem(std::string(date) + numberText(header.raceNumber) + "ﾚｰｽ " +
                           std::string(logClassName(header.raceClass))));
  if (hasWholeRunnerCount(header.runnerCount)) {
    const int runners = static_cast<int>(header.runnerCount);
    std::string numbers = textItem("馬　番");
    std::string indices = textItem("指　数");
    for (int h = 1; h <= runners; ++h) {
      numbers += "," + bareNumberText(static_cast<Figure>(h));
      indices += "," + bareNumberText(race.horse(h).horseIndex);
    }
    lines.push_back(numbers);
    lines.push_back(indices);
  }
  return lines;
}

std::string betPairsLine(const raceflow::BetPlan& plan) {
  std::string line = textItem("買い目");
  for (const raceflow::BetPair& pair : plan.pairs) {
    line += "," + textItem(numberText(pair.first) + " -" + numberText(pair.second));
  }
  return line;
}

std::vector<std::string> raceCloseLines(std::string_view quinellaRate) {
  return {textItem("連対率") + "," + textItem(console::toHalfWidth(quinellaRate) + "%"),
          textItem("結　果"), textItem("配　当"), textItem("収　支")};
}

void logRaceFigures(LogFile& log, const raceflow::RaceState& race, std::string_view date) {
  log.beginRecord();
  for (const std::string& line : raceFigureLines(race, date)) log.writeLine(line);
}

void logBetPairs(LogFile& log, const raceflow::BetPlan& plan) { log.writeLine(betPairsLine(plan)); }

void logRaceClose(LogFile& log, std::string_view quinellaRate) {
  for (const std::string& line : raceCloseLines(quinellaRate)) log.writeLine(line);
  log.endRecord();
}

}  // namespace kelvora::racelog
