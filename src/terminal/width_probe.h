// Learns how wide the terminal shows a line-drawing character and a half
// block: it prints each and asks where the cursor went (a cursor position
// report), before the session takes the terminal over.
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "terminal/glyph_fit.h"

namespace kelvora::terminal {

// A terminal that does not answer within patience stays Unknown.
AmbiguousWidths probeAmbiguousWidths(int inFd, int outFd, std::chrono::milliseconds patience);

// The columns of every complete cursor position report (ESC [ row ; col R)
// in the bytes, in order; other bytes are skipped.
std::vector<int> reportedColumns(std::string_view bytes);

}  // namespace kelvora::terminal
