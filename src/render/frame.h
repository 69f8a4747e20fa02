// A picture of the whole screen: 640x400 dots, each a colour code 0 to 15 as
// the graphics plane uses them. The palette gives the codes their colours.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace kelvora::render {

struct Frame {
  static constexpr int kWidth = console::Screen::kWidth;
  static constexpr int kHeight = console::Screen::kHeight;

  std::vector<std::uint8_t> dots = std::vector<std::uint8_t>(kWidth * kHeight, 0);

  std::uint8_t at(int x, int y) const { return dots[static_cast<size_t>(y * kWidth + x)]; }
  std::uint8_t& at(int x, int y) { return dots[static_cast<size_t>(y * kWidth + x)]; }
  bool operator==(const Frame&) const = default;
};

// Blinking characters and the cursor share one phase.
enum class BlinkPhase { Shown, Hidden };

// The one blink rate: half a second shown, half a second hidden.
inline constexpr std::chrono::milliseconds kBlinkHalfPeriod{500};

// The phase at a moment of a steady clock, and when it next changes.
BlinkPhase blinkPhaseAt(std::chrono::nanoseconds time);
std::chrono::nanoseconds nextBlinkChange(std::chrono::nanoseconds time);

}  // namespace kelvora::render
