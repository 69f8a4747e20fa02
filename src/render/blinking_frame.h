// A screen's frame as a front end shows it while its characters and cursor
// blink: made in the phase of the moment the screen was shown, with the rows
// that blink made in the other phase as well, so that a change of phase
// swaps those rows in without looking at the screen again, and so never
// shows a screen the console has not shown yet.
#pragma once

#include <chrono>

#include "console/screen.h"
#include "render/font.h"
#include "render/frame.h"
#include "render/renderer.h"

namespace kelvora::render {

class BlinkingFrame {
 public:
  // The model was shown at now: its phase is that of now, and its frame is
  // to be made (make) before it is drawn.
  void shown(const console::Screen& model, std::chrono::nanoseconds now);
  // The frame of the model last shown (the same model) in the phase, and
  // its blinking rows in the other phase.
  void make(const console::Screen& model, const Font& font);
  bool made() const { return made_; }
  // The frame is made again before it is next drawn (what was made is lost).
  void makeAgain() { made_ = false; }
  // The model with no cursor and nothing blinking, as the last screen stays.
  void still(const console::Screen& model, const Font& font);

  // At now: whether the phase changed since the model was shown or since
  // the last change; the blinking rows of the frame are then in the new one.
  bool follow(std::chrono::nanoseconds now);
  // Seen again after a time unseen: the phase of now, the frame to be made
  // again when that is another.
  void resume(std::chrono::nanoseconds now);

  const Frame& frame() const { return frame_; }
  // The rows that change with the phase; 0 when nothing blinks.
  TextRows blinking() const { return blinking_; }
  // When the phase next changes, for a frame that blinks; max() otherwise.
  std::chrono::nanoseconds nextChange() const;

 private:
  Frame frame_;
  Frame otherPhase_;  // the blinking rows in the other phase
  bool made_ = false;
  TextRows blinking_ = 0;
  BlinkPhase phase_ = BlinkPhase::Shown;
  std::chrono::nanoseconds phaseEnds_ = std::chrono::nanoseconds::max();
};

}  // namespace kelvora::render
