// The graphics plane against a plain dot array: boxes, repeated drawings
// (which the screen may hold back or skip), drawings that break off, clears,
// and reads at any moment in between.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "console/cell_paper.h"
#include "console/screen.h"

namespace kelvora::console {
namespace {

// Kept as a value so that the same drawing can be repeated later; the corners may be in any order.
struct Box {
  bool frame;
  Dot from, to;
  int colour;
};

// Every dot as the boxes set it, one by one.
class PlainPlane {
 public:
  // Both corners belong to the box once sorted. A frame sets just the outermost dots, so one that
  // is a single dot wide or high is set completely.
  void draw(const Box& b) {
    const int x1 = std::min(b.from.x, b.to.x), x2 = std::max(b.from.x, b.to.x);
    const int y1 = std::min(b.from.y, b.to.y), y2 = std::max(b.from.y, b.to.y);
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (!b.frame || x == x1 || x == x2 || y == y1 || y == y2) set(x, y, b.colour);
      }
    }
  }
  // The size has to stay, since dot and set index without a check.
  void clear() { dots_.assign(dots_.size(), 0); }
  bool differsFrom(const PlainPlane& other) const { return dots_ != other.dots_; }
  int dot(int x, int y) const { return dots_[static_cast<size_t>(y * Screen::kWidth + x)]; }
  // The colour most dots of the area show by their low three bits; a tie
  // goes to the lower colour.
  int majority(int x0, int y0, int height) const {
    // Colours that differ only above the low three bits are counted together: 11 & 7 is 3, so 11
    // adds to the count of 3.
    std::array<int, 8> counts{};
    for (int y = y0; y < y0 + height; ++y) {
      for (int x = x0; x < x0 + Screen::kCellWidth; ++x) ++counts[static_cast<size_t>(dot(x, y) & 7)];
    }
    int best = 0;
    for (int c = 1; c < 8; ++c) {
      if (counts[static_cast<size_t>(c)] > counts[static_cast<size_t>(best)]) best = c;
    }
    return best;
  }

 private:
  void set(int x, int y, int colour) { dots_[static_cast<size_t>(y * Screen::kWidth + x)] = static_cast<std::uint8_t>(colour); }
  std::vector<std::uint8_t> dots_ = std::vector<std::uint8_t>(Screen::kWidth * Screen::kHeight, 0);
};

// Each wrong dot is counted but only the first five are reported, as one misplaced box could
// otherwise give thousands of messages. These failures don't end the function, so the cells are
// still checked.
void expectSamePlane(const Screen& screen, const PlainPlane& plain) {
  int wrongDots = 0;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (screen.dot({x, y}) != plain.dot(x, y) && ++wrongDots <= 5) {
        ADD_FAILURE() << "dot " << x << "," << y << " is " << int{screen.dot({x, y})} << ", not " << plain.dot(x, y);
      }
    }
  }
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const CellPaper look = cellPaper(screen, row, col);
      // Cells count from 1 and dots from 0, so cell 1,1 begins at dot 0,0. The paper is judged
      // over all 16 dot rows, upper and lower over 8 each.
      const int x0 = (col - 1) * Screen::kCellWidth, y0 = (row - 1) * Screen::kCellHeight;
      ASSERT_EQ(look.paper, plain.majority(x0, y0, 16)) << "cell " << row << "," << col;
      ASSERT_EQ(look.upper, plain.majority(x0, y0, 8)) << "cell " << row << "," << col;
      ASSERT_EQ(look.lower, plain.majority(x0, y0 + 8, 8)) << "cell " << row << "," << col;
    }
  }
}

TEST(ScreenPlane, BoxesRepeatedOrNotShowWhatDrawingEveryDotShows) {
  std::mt19937 random(20240611);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const int colours[] = {0, 3, 7, 11};
  Screen screen;
  PlainPlane plain;
  std::vector<Box> recent;
  // The expected plane is built as a copy first, so that the states before and after the box can
  // be compared.
  auto draw = [&](const Box& b) {
    // Read now and then, also in the middle of a repeated drawing.
    const bool read = pick(0, 3) == 0;
    // Asking for the version is itself a read before the box is drawn, so it is done only when
    // this box was chosen for reading.
    const std::uint64_t version = read ? screen.version() : 0;
    PlainPlane after = plain;
    after.draw(b);
    if (b.frame) {
      screen.frameBox(b.from, b.to, b.colour);
    } else {
      screen.fillBox(b.from, b.to, b.colour);
    }
    if (read) {
      const int x = pick(0, Screen::kWidth - 1), y = pick(0, Screen::kHeight - 1);
      EXPECT_EQ(screen.dot({x, y}), after.dot(x, y));
      // A box that changes no dot, such as the same one drawn twice running, is not required to
      // raise the version.
      if (after.differsFrom(plain)) {
        EXPECT_GT(screen.version(), version);
      }
    }
    plain = after;
    recent.push_back(b);
  };
  for (int step = 0; step < 400; ++step) {
    const int what = pick(0, 9);
    // With nothing to repeat, every choice lands here. Only 0 draws a frame; the others fill.
    if (what <= 3 || recent.empty()) {
      const Dot a{pick(0, 639), pick(0, 399)}, b{pick(0, 639), pick(0, 399)};
      draw({what == 0, a, b, colours[pick(0, 3)]});
    } else if (what <= 7) {
      // The latest few boxes again, whole or breaking off after some.
      const int length = pick(1, std::min<int>(4, static_cast<int>(recent.size())));
      // A copy is needed because draw appends to recent, which may move its elements while the run
      // is being drawn.
      const std::vector<Box> run(recent.end() - length, recent.end());
      // One time in three the run may stop early, though the pick can still come out at the full
      // length.
      const int drawn = pick(0, 2) == 0 ? pick(1, length) : length;
      for (int i = 0; i < drawn; ++i) draw(run[static_cast<size_t>(i)]);
    } else if (what == 8) {
      screen.clearPlane();
      plain.clear();
      // Repeats must come from boxes drawn after the clear, so the next step starts with a new
      // one.
      recent.clear();
    } else {
      expectSamePlane(screen, plain);
    }
  }
  expectSamePlane(screen, plain);
}

// A clear and then the same boxes again, as a screen drawn anew over its own
// picture: whole, breaking off, with other boxes after, read in the middle.
TEST(ScreenPlane, ClearedAndDrawnAgainShowsWhatDrawingEveryDotShows) {
  std::mt19937 random(20240612);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const int colours[] = {0, 3, 7, 11};
  Screen screen;
  PlainPlane plain;
  // Holds the boxes drawn since the last clear, in order, which is what a redraw has to repeat.
  std::vector<Box> sinceEmpty;
  auto draw = [&](const Box& b) {
    if (b.frame) {
      screen.frameBox(b.from, b.to, b.colour);
    } else {
      screen.fillBox(b.from, b.to, b.colour);
    }
    plain.draw(b);
    sinceEmpty.push_back(b);
  };
  auto anyBox = [&] {
    const Dot a{pick(0, 639), pick(0, 399)}, b{pick(0, 639), pick(0, 399)};
    return Box{pick(0, 3) == 0, a, b, colours[pick(0, 3)]};
  };
  for (int step = 0; step < 300; ++step) {
    // 0 to 2 add a box, 3 and 4 clear and draw again, and 5 compares everything; 4 also compares
    // after its redraw.
    const int what = pick(0, 5);
    if (what <= 2 || sinceEmpty.empty()) {
      draw(anyBox());
      continue;
    }
    if (what == 5) {
      expectSamePlane(screen, plain);
      continue;
    }
    // Copied before the clear, because sinceEmpty is emptied below and then filled again by draw.
    const std::vector<Box> again = sinceEmpty;
    // A new PlainPlane is all zero, so this tells whether any dot was set; it must be taken before
    // the clear.
    const bool hadInk = PlainPlane().differsFrom(plain);
    const std::uint64_t before = screen.version();
    const std::uint64_t planeBefore = screen.planeVersion();
    screen.clearPlane();
    plain.clear();
    sinceEmpty.clear();
    const size_t drawn = pick(0, 1) == 0 ? again.size() : static_cast<size_t>(pick(0, static_cast<int>(again.size())));
    // The range goes past the last index so that some redraws run without a read: with three
    // boxes, 3 to 6 never match.
    const size_t readAt = static_cast<size_t>(pick(0, static_cast<int>(again.size()) + 3));
    for (size_t i = 0; i < drawn; ++i) {
      // The dot is read before box i is drawn, so it must show just the boxes redrawn so far.
      if (i == readAt && pick(0, 1) == 0) {
        const int x = pick(0, Screen::kWidth - 1), y = pick(0, Screen::kHeight - 1);
        EXPECT_EQ(screen.dot({x, y}), plain.dot(x, y));
      }
      const PlainPlane previous = plain;
      const std::uint64_t version = i == readAt ? screen.version() : 0;
      draw(again[i]);
      if (i == readAt && plain.differsFrom(previous)) {
        EXPECT_GT(screen.version(), version);
      }
    }
    if (pick(0, 2) == 0) draw(anyBox());
    // Even a redraw that ends in the very same picture must leave higher versions than before the
    // clear. Nothing is asked when the plane was already blank.
    if (hadInk) {
      EXPECT_GT(screen.version(), before);
      EXPECT_GT(screen.planeVersion(), planeBefore);
    }
    if (what == 4) expectSamePlane(screen, plain);
  }
  expectSamePlane(screen, plain);
}

}  // namespace
}  // namespace kelvora::console
