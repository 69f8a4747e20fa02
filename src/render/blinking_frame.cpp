/*
 * Holds one screen as two pictures, one per blink phase, so that a phase change costs a swap of
 * dot rows and no drawing. shown() notes the blinking rows and clears made_, make() draws both
 * pictures, and follow() exchanges their blinking rows as time passes.
 */
#include "render/blinking_frame.h"

#include <algorithm>

namespace kelvora::render {

using std::chrono::nanoseconds;

void BlinkingFrame::shown(const console::Screen& model, nanoseconds now) {
  blinking_ = blinkingRows(model);
  phase_ = blinkPhaseAt(now);
  phaseEnds_ = nextBlinkChange(now);
  made_ = false;
}

void BlinkingFrame::make(const console::Screen& model, const Font& font) {
  renderInto(frame_, model, font, {phase_, /*cursor=*/true});
  if (blinking_ != 0) {
    const BlinkPhase other = phase_ == BlinkPhase::Shown ? BlinkPhase::Hidden : BlinkPhase::Shown;
    renderRows(otherPhase_, model, font, blinking_, {other, /*cursor=*/true});
  }
  made_ = true;
}

void BlinkingFrame::still(const console::Screen& model, const Font& font) {
  blinking_ = 0;
  phase_ = BlinkPhase::Shown;
  phaseEnds_ = nanoseconds::max();
  renderInto(frame_, model, font, {BlinkPhase::Shown, /*cursor=*/false});
  made_ = true;
}

bool BlinkingFrame::follow(nanoseconds now) {
  if (blinking_ == 0 || now < phaseEnds_) return false;
  // The deadline moves on even if the phase turns out the same: shown at 0.1 s and next asked at
  // 1.1 s, two changes have passed and cancel out.
  phaseEnds_ = nextBlinkChange(now);
  const BlinkPhase phase = blinkPhaseAt(now);
  if (phase == phase_) return false;
  phase_ = phase;
  if (made_) {
    for (int row = 1; row <= console::Screen::kRows; ++row) {
      if ((blinking_ & textRow(row)) == 0) continue;
      const auto from = static_cast<std::ptrdiff_t>((row - 1) * console::Screen::kCellHeight * Frame::kWidth);
      const auto to = from + console::Screen::kCellHeight * Frame::kWidth;
      // A swap, not a copy, leaves the outgoing phase in otherPhase_ for the next change.
      std::swap_ranges(frame_.dots.begin() + from, frame_.dots.begin() + to, otherPhase_.dots.begin() + from);
    }
  }
  return true;
}

void BlinkingFrame::resume(nanoseconds now) {
  if (blinking_ != 0 && blinkPhaseAt(now) != phase_) {
    phase_ = blinkPhaseAt(now);
    made_ = false;
  }
  phaseEnds_ = nextBlinkChange(now);
}

nanoseconds BlinkingFrame::nextChange() const { return blinking_ != 0 ? phaseEnds_ : nanoseconds::max(); }

}  // namespace kelvora::render
