// For front ends that paint each text cell in one paper colour (a terminal):
// the colour a cell shows behind its character, and the plane's colours in
// its upper and lower halves for those that can show half cells.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace kelvora::console {

struct CellPaper {
  std::uint8_t paper = 0;  // a filled cell's colour, else the plane's majority
  // The plane's majority colours of the upper and lower eight dot rows (the
  // plane's, also under a filled cell).
  std::uint8_t upper = 0;
  std::uint8_t lower = 0;
};

// Colours count as an eight-colour display shows them (a code above 7 by its
// low three bits); a tie goes to the lower colour.
CellPaper cellPaper(const Screen& screen, int row, int col);

}  // namespace kelvora::console
