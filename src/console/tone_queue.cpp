#include "console/tone_queue.h"

#include <array>
#include <cmath>

namespace kelvora::console {
namespace {

// ticks * 10^9 / 18.2 in double, rounded half away from zero as llround
// rounds it. Worked out once for the short tones the program plays.
constexpr long long tickNanos(int ticks) {
  const double exact = static_cast<double>(ticks) * 1e9 / 18.2;
  const auto whole = static_cast<long long>(exact);  // toward zero
  const double rest = exact - static_cast<double>(whole);
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

constexpr int kTabledTicks = 32;
constexpr std::array<long long, kTabledTicks> kTickNanos = [] {
  std::array<long long, kTabledTicks> table{};
  for (int t = 0; t < kTabledTicks; ++t) table[static_cast<size_t>(t)] = tickNanos(t);
  return table;
}();

}  // namespace

Nanos ticksToNanos(int ticks) {
  if (ticks >= 0 && ticks < kTabledTicks) return Nanos(kTickNanos[static_cast<size_t>(ticks)]);
  return Nanos(std::llround(static_cast<double>(ticks) * 1e9 / 18.2));
}

void ToneQueue::drain() {
  if (platform_.now() < busyUntil_) platform_.sleepUntil(busyUntil_);
}

}  // namespace kelvora::console
