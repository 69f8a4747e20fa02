// The height of a bar chart: values from a low to a high end over dot rows
// from the bottom to the top, so that the tallest bar reaches the top and
// the deepest the bottom.
#pragma once

namespace kelvora::chart {

struct Scale {
  long long high = 0;  // the value at the top
  long long low = 0;   // the value at the bottom
  int top = 0;         // dot rows, top < bottom
  int bottom = 0;

  // The dot row of a value between low and high, rounded to the nearest;
  // every value at the bottom when the range is empty (all zero).
  int y(long long value) const;
};

// The least range that holds the highest and the lowest value and zero,
// each end a multiple of step (1 for the exact values), over the dot rows
// from top to bottom.
Scale scaleFor(long long highest, long long lowest, long long step, int top, int bottom);

}  // namespace kelvora::chart
