// The main screen's frame and status corner.
#include "ui/main_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/format.h"
#include "platform/graphics.h"
#include "ui/input.h"

namespace ui {
namespace {

// The status corner, measured from the right edge of the screen (maxX): the
// texts start 149 pixels in; the counter's digits and the progress bar share
// the box (maxX - 45, 2)-(maxX - 3, 10).
constexpr int kCornerTextFromRight = 149;
constexpr int kCounterY = 3;
constexpr int kBarFromRight = 45;
constexpr int kBarEndFromRight = 3;
constexpr int kBarTop = 2;
constexpr int kBarBottom = 10;
constexpr int kBarLengthPx = 40;
// The first update of a pass (done below 1000) clears the box first; later
// ones only lengthen the bar.
constexpr int32_t kProgressClearBelow = 1000;

// Nothing of the status corner outlives a call; the frame's display state
// joins this record.
struct State {};
State state;

// Draws with the whole screen as viewport, and puts back the viewport, the
// current position and the colour the caller had.
class WholeScreen {
 public:
  WholeScreen()
      : viewport_(gfx::viewSettings()), x_(gfx::getX()), y_(gfx::getY()), colour_(gfx::colour()) {
    gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  }
  ~WholeScreen() {
    gfx::setViewport(viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2, viewport_.clip);
    gfx::moveTo(x_, y_);
    gfx::setColour(colour_);
  }
  WholeScreen(const WholeScreen&) = delete;
  WholeScreen& operator=(const WholeScreen&) = delete;

 private:
  gfx::ViewportSettings viewport_;
  int x_;
  int y_;
  int colour_;
};

void clearCounterBox() {
  const int maxX = gfx::maxX();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(maxX - kBarFromRight, kBarTop, maxX - kBarEndFromRight, kBarBottom);
}

// The count right-aligned in six characters; longer counts take more.
std::string sixDigits(int32_t count) {
  char text[16];
  std::snprintf(text, sizeof text, "%6d", static_cast<int>(count));
  return text;
}

}  // namespace

// --- Status corner ---

void ShowEntityCount(int32_t count) {
  if (!gfx::graphicsOpen()) return;
  MouseHide();
  {
    const WholeScreen screen;
    const int x = gfx::maxX() - kCornerTextFromRight;
    clearCounterBox();
    gfx::setColour(gfx::WHITE);
    gfx::outTextXY(x, kCounterY, "   entities:");
    gfx::setColour(gfx::LIGHTCYAN);
    gfx::outTextXY(x, kCounterY, std::string(12, ' ') + sixDigits(count));
  }
  MouseShow();
}

void ShowProgress(int32_t done) {
  // Passes also run without a screen (tools, tests); they show no progress.
  if (!gfx::graphicsOpen()) return;
  MouseHide();
  {
    const WholeScreen screen;
    int32_t total = drawing::header().recordCount;
    if (total == 0) {
      total = 1;
      done = 0;
    }
    if (done < kProgressClearBelow) clearCounterBox();
    // A count the bar cannot show (more done than the total, or a negative
    // total from a damaged header) is held inside its box.
    const long length = std::clamp(
        std::lround(static_cast<double>(done) / static_cast<double>(total) * kBarLengthPx), 0L,
        static_cast<long>(kBarLengthPx));
    if (length > 0) {
      const int left = gfx::maxX() - kBarFromRight;
      gfx::setFillStyle(gfx::FillStyle::Solid, gfx::LIGHTCYAN);
      gfx::bar(left, kBarTop, left + static_cast<int>(length), kBarBottom);
    }
  }
  MouseShow();
}

void initMainScreen() {
  state = State{};
}

}  // namespace ui
