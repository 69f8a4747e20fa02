#include "console/cell_paper.h"

#include <algorithm>
#include <array>

namespace kelvora::console {
namespace {

using Counts = std::array<int, 8>;

std::uint8_t mostCounted(const Counts& counts) {
  return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

}  // namespace

CellPaper cellPaper(const Screen& screen, int row, int col) {
  const int x0 = (col - 1) * Screen::kCellWidth;
  const int y0 = (row - 1) * Screen::kCellHeight;
  const int half = Screen::kCellHeight / 2;
  Counts upper{};
  Counts lower{};
  for (int y = 0; y < Screen::kCellHeight; ++y) {
    Counts& counts = y < half ? upper : lower;
    for (int x = x0; x < x0 + Screen::kCellWidth; ++x) ++counts[screen.dot({x, y0 + y}) & 7];
  }
  Counts whole{};
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = upper[i] + lower[i];
  CellPaper out{mostCounted(whole), mostCounted(upper), mostCounted(lower)};
  const CellLook look = screen.look(row, col);
  if (look.filled) out.paper = look.fillColour;
  return out;
}

}  // namespace kelvora::console
