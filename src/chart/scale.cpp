#include "chart/scale.h"

#include <algorithm>

namespace kelvora::chart {
namespace {

// value (at least 0) up to a multiple of step.
long long roundedUp(long long value, long long step) { return (value + step - 1) / step * step; }

}  // namespace

int Scale::y(long long value) const {
  if (high <= low) return bottom;
  const long long height = bottom - top;
  const long long range = high - low;
  // Half a range added before the division: to the nearest dot row.
  return top + static_cast<int>(((high - value) * height * 2 + range) / (range * 2));
}

Scale scaleFor(long long highest, long long lowest, long long step, int top, int bottom) {
  return {roundedUp(std::max(highest, 0LL), step), -roundedUp(std::max(-lowest, 0LL), step), top, bottom};
}

}  // namespace kelvora::chart
