#include "batch/race_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/number_text.h"
#include "console/text_width.h"
#include "racelog/race_record.h"

namespace kelvora::batch {
namespace {

using console::Figure;
using console::kNumberTextRoom;

// A row of the runners' numbers, each right-aligned in width columns, or
// after one blank when it is wider; made in one piece. A number's text is
// ASCII, as wide as long.
struct Cells {
  std::array<char, (racebase::kMaxHorses + 1) * kNumberTextRoom> text;
  std::array<size_t, racebase::kMaxHorses + 1> ends{};  // ends[k + 1]: where cell k ends
  size_t count = 0;

  void add(Figure value) {
    ends[count + 1] = static_cast<size_t>(console::putBareNumber(text.data() + ends[count], value) - text.data());
    ++count;
  }
  size_t size(size_t k) const { return ends[k + 1] - ends[k]; }
};

void appendColumns(std::string& out, const Cells& cells, size_t width) {
  // A cell and its blanks take at most a number's room and one more; each
  // is copied whole into a row with room for that, and the row cut after.
  char row[racebase::kMaxHorses * (kNumberTextRoom + 1) + 2 * kNumberTextRoom];
  char* at = row;
  for (size_t k = 0; k < cells.count; ++k) {
    const size_t size = cells.size(k);
    const size_t pad = width > size ? width - size : 1;
    std::memset(at, ' ', kNumberTextRoom);
    std::memcpy(at + pad, cells.text.data() + cells.ends[k], kNumberTextRoom);
    at += pad + size;
  }
  out.append(row, at);
}

}  // namespace

void appendRaceText(std::string& out, const racebase::RaceState& race, const racebase::BetPlan& plan,
                    std::string_view date) {
  Cells numbers, indices, ranks;
  size_t width = 4;
  const int runners = racebase::runnerBound(race.header);
  for (int h = 1; h <= runners; ++h) {
    numbers.add(static_cast<Figure>(h));
    indices.add(race.horse(h).horseIndex);
    ranks.add(race.ranking.rankOfHorse[static_cast<size_t>(h)]);
    width = std::max(width, indices.size(indices.count - 1) + 1);
  }
  racelog::appendTitleText(out, race.header, date);
  out += "\n  馬番  ";
  appendColumns(out, numbers, width);
  out += "\n  指数  ";
  appendColumns(out, indices, width);
  out += "\n  順位  ";
  appendColumns(out, ranks, width);
  out += "\n  買い目";
  if (plan.pairs.empty()) out += "  予想できません";
  for (const racebase::BetPair& pair : plan.pairs) {
    out += "  ";
    console::appendBareNumber(out, pair.first);
    out += '-';
    console::appendBareNumber(out, pair.second);
  }
  out += "\n  連対率  ";
  out += console::toHalfWidth(plan.quinellaRate);
  out += "%\n";
}

}  // namespace kelvora::batch
