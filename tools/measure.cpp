// Measure: a start and an end point picked in the drawing area with the
// mouse or the cursor keys, under a crosshair drawn in exclusive-or (and a
// rubber line from the start with the length so far for the end), then the
// distance and its error in a window, and the marks taken away again.
#include "tools/measure.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "app/main_loop.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "tools/accelerators.h"
#include "tools/tool_window.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace tools {
namespace {

struct State {
  // A measurement is running: Alt-M read by its picks is not served again.
  bool measuring = false;
};
State state;

using drawing::Point;
using view::AreaLeft;
using view::AreaTop;

// The small cross that marks the start while the end is picked.
constexpr int kStartCrossHalfWidth = 7;
constexpr int kStartCrossHalfHeight = 5;

// The live length at the bottom of the side panel (screen pixels, y from
// the screen's bottom row).
constexpr int kLengthBoxLeft = 3;
constexpr int kLengthBoxRight = 76;
constexpr int kLengthBoxTopFromBottom = 20;
constexpr int kLengthBoxClearTopFromBottom = 21;  // the label's row too
constexpr int kLengthBoxBottomFromBottom = 4;
constexpr int kLengthTextX = 4;
constexpr int kLengthLabelFromBottom = 21;
constexpr int kLengthValueFromBottom = 12;
constexpr int kLengthWidth = 7;

// The result window (screen pixels) and its texts.
constexpr int kResultLeft = 121;
constexpr int kResultTop = 51;
constexpr int kResultRight = 281;
constexpr int kResultBottom = 116;
constexpr int kResultWidth = kResultRight - kResultLeft;
constexpr int kTextX = 3;
constexpr int kDistanceY = 3;
constexpr int kErrorY = 13;
constexpr int kHeadingY = 29;
constexpr int kXRowY = 39;
constexpr int kYRowY = 49;
constexpr int kCoordinateWidth = 6;
constexpr char kPlusMinus = '\xF1';

// The grey cursor keys and how far each moves the point.
struct CursorStep {
  uint8_t scan;
  int dx, dy;
};
constexpr CursorStep kCursorSteps[] = {
    {72, 0, -1},  {80, 0, 1},  {75, -1, 0},  {77, 1, 0},   // Up, Down, Left, Right
    {141, 0, -8}, {145, 0, 8}, {115, -8, 0}, {116, 8, 0},  // with Ctrl
};

// What is drawn at the point being picked: the crosshair alone (the
// start), or with the rubber line from the start and the live length.
enum class Marks : uint8_t { Crosshair, WithRubberLine };

struct PointPick {
  Point point;  // drawing-area pixels
  Point start;
  Marks marks;
};

int pixelOf(float value) {
  return view::roundToPixel(value);
}

// `value` with four decimals in `width` characters, cut to that width.
std::string fixedText(float value, int width) {
  return ui::formatReal(value, width, 4).substr(0, static_cast<std::size_t>(width));
}

void drawLine(Point from, Point to) {
  gfx::line(pixelOf(from.x), pixelOf(from.y), pixelOf(to.x), pixelOf(to.y));
}

void drawCrosshair(Point p) {
  const int x = pixelOf(p.x), y = pixelOf(p.y);
  gfx::line(0, y, gfx::maxX() - AreaLeft, y);
  gfx::line(x, 0, x, gfx::maxY() - AreaTop);
}

void drawStartCross(Point p) {
  const int x = pixelOf(p.x), y = pixelOf(p.y);
  gfx::line(x - kStartCrossHalfWidth, y, x + kStartCrossHalfWidth, y);
  gfx::line(x, y - kStartCrossHalfHeight, x, y + kStartCrossHalfHeight);
}

// The length from the start to `p` in the box at the bottom left of the
// screen, over whatever length it showed.
void showLiveLength(Point start, Point p) {
  const gfx::ViewportSettings area = gfx::viewSettings();
  const int maxY = gfx::maxY();
  gfx::setViewport(0, 0, gfx::maxX(), maxY, true);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kLengthBoxLeft, maxY - kLengthBoxTopFromBottom, kLengthBoxRight,
           maxY - kLengthBoxBottomFromBottom);
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kLengthTextX, maxY - kLengthLabelFromBottom, " Length:");
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kLengthTextX, maxY - kLengthValueFromBottom,
                 fixedText(measureBetween(start, p).distance, kLengthWidth));
  gfx::setColour(gfx::WHITE);
  gfx::setViewport(area.x1, area.y1, area.x2, area.y2, area.clip);
}

// The marks of the pick at its point. The lines are exclusive-or: drawn a
// second time at the same point they go; the length box is written anew.
void drawMarks(const PointPick& pick) {
  ui::MouseHide();
  drawCrosshair(pick.point);
  if (pick.marks == Marks::WithRubberLine) {
    drawLine(pick.start, pick.point);
    showLiveLength(pick.start, pick.point);
  }
  ui::MouseShow();
}

void moveMarks(PointPick& pick, Point to) {
  drawMarks(pick);
  pick.point = to;
  drawMarks(pick);
}

// The pointer's position; unchanged without a mouse.
struct Pointer {
  int x = -1, y = -1;
  friend bool operator==(const Pointer&, const Pointer&) = default;
};
Pointer pointerNow(Pointer last) {
  ui::MouseButtonDown(last.x, last.y);
  return last;
}

enum class PickEnd : uint8_t { Going, Done };

// A key read during the pick: Enter and Esc take the point where it is,
// the grey cursor keys move it (and the pointer with it), any other key is
// refused.
PickEnd takeKey(PointPick& pick, Pointer& pointer) {
  // A window the key reader opens draws in copy mode and puts back what it
  // changed; the tool diameter's entry is drawn in copy mode too.
  gfx::setWriteMode(gfx::WriteMode::Copy);
  ui::ReadCommandKey();
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setColour(gfx::WHITE);
  view::setAreaViewport();
  ui::KeyRecord& key = ui::currentKey();
  if (key.code == ui::KEY_ENTER || key.code == ui::KEY_ESC) {
    drawMarks(pick);
    return PickEnd::Done;
  }
  if (key.code == ui::KEY_GREY) {
    for (const CursorStep& step : kCursorSteps) {
      if (step.scan != key.scan) continue;
      moveMarks(pick, {pick.point.x + static_cast<float>(step.dx),
                       pick.point.y + static_cast<float>(step.dy)});
      ui::MouseMoveTo(pixelOf(pick.point.x) + AreaLeft, pixelOf(pick.point.y) + AreaTop);
      pointer = pointerNow(pointer);
      key.code = 0;
      return PickEnd::Going;
    }
  }
  // A window closed with the mouse leaves nothing to do.
  if (key.code != ui::KEY_HANDLED) ui::RefusalBeep();
  return PickEnd::Going;
}

// With a button down the point stays until the release (or a key).
bool releasedBeforeKey() {
  while (!ui::KeyWaiting()) {
    int x = 0, y = 0;
    if (ui::MouseReleased(x, y)) return true;
    input::waitForInput();
  }
  return false;
}

// The point follows the pointer while no button is down, and the cursor
// keys move it, until a release, Enter or Esc takes it. The marks are
// taken away at the end; the rubber line and crosshair of the end point
// are drawn once more, to stay while the result shows.
void pickPoint(PointPick& pick) {
  const int maxX = gfx::maxX(), maxY = gfx::maxY();
  ui::MouseSetLimits(AreaLeft + 1, AreaTop + 1, maxX, maxY);
  Pointer pointer = pointerNow({});
  bool done = false;
  while (!done) {
    if (ui::KeyWaiting()) {
      done = takeKey(pick, pointer) == PickEnd::Done;
      continue;
    }
    Pointer now = pointer;
    const bool down = ui::MouseButtonDown(now.x, now.y);
    if (!down && now != pointer) {
      pointer = now;
      moveMarks(pick, {static_cast<float>(now.x - AreaLeft), static_cast<float>(now.y - AreaTop)});
    }
    int releaseX = 0, releaseY = 0;
    if ((down && releasedBeforeKey()) || (!down && ui::MouseReleased(releaseX, releaseY))) {
      drawMarks(pick);
      done = true;
      continue;
    }
    if (!down) input::waitForInput();
  }
  if (pick.marks == Marks::WithRubberLine) drawMarks(pick);
  ui::MouseSetLimits(0, 0, maxX, maxY);
}

void drawResult(const Measurement& m) {
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kTextX, kYRowY, "Y: ");
  gfx::outTextXY(kTextX, kXRowY, "X: ");
  gfx::outTextXY(kTextX, kHeadingY, "             End");
  gfx::outTextXY(kTextX, kHeadingY, "  Start");
  gfx::outTextXY(kTextX, kXRowY, "          X: ");
  gfx::outTextXY(kTextX, kYRowY, "          Y: ");
  // Each figure is written white after its label and again in yellow after
  // as many blanks, so that only the label stays white.
  const std::string distance = ui::formatReal(m.distance);
  ui::CenterText(kResultWidth, kDistanceY, "Distance:" + distance);
  const std::string error = ui::formatReal(m.error);
  ui::CenterText(kResultWidth, kErrorY, "Error   : " + error);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kResultWidth, kDistanceY, std::string(9, ' ') + distance);
  ui::CenterText(kResultWidth, kErrorY, std::string(9, ' ') + kPlusMinus + error);
  gfx::setColour(gfx::LIGHTGRAY);
  gfx::line(0, 25, 200, 25);
  gfx::line(78, 29, 78, 62);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kTextX, kXRowY, "   " + fixedText(m.start.x, kCoordinateWidth));
  gfx::outTextXY(kTextX, kYRowY, "   " + fixedText(m.start.y, kCoordinateWidth));
  gfx::outTextXY(kTextX, kXRowY, std::string(13, ' ') + fixedText(m.end.x, kCoordinateWidth));
  gfx::outTextXY(kTextX, kYRowY, std::string(13, ' ') + fixedText(m.end.y, kCoordinateWidth));
  ui::MouseShow();
}

// The window with the result, until a key or a release; the key that
// closes it is used up, as the key reader does after the other windows.
void showResult(const Measurement& m) {
  ui::OpenPopup(kResultLeft, kResultTop, kResultRight, kResultBottom);
  drawResult(m);
  if (WaitForKeyOrRelease() == ClosedBy::Key) ui::DiscardKey();
  ui::ClosePopup();
}

// Every mark still drawn is drawn again in exclusive-or, and the length box
// is cleared: the screen is as it was before the measurement.
void removeMarks(Point start, Point end) {
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setColour(gfx::WHITE);
  view::setAreaViewport();
  ui::MouseHide();
  drawCrosshair(end);
  drawLine(start, end);
  drawStartCross(start);
  const int maxY = gfx::maxY();
  gfx::setViewport(0, 0, gfx::maxX(), maxY, true);
  gfx::setWriteMode(gfx::WriteMode::Copy);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kLengthBoxLeft, maxY - kLengthBoxClearTopFromBottom, kLengthBoxRight,
           maxY - kLengthBoxBottomFromBottom);
  ui::MouseShow();
}

void runMeasure() {
  const KeepDrawingState keep;
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setColour(gfx::WHITE);
  view::setAreaViewport();
  // The start is picked from the middle of the drawing area.
  PointPick start{{static_cast<float>(gfx::maxX() - AreaLeft) / 2.0f,
                   static_cast<float>(gfx::maxY() - AreaTop) / 2.0f},
                  {},
                  Marks::Crosshair};
  ui::MouseMoveTo(pixelOf(start.point.x) + AreaLeft, pixelOf(start.point.y) + AreaTop);
  drawMarks(start);
  pickPoint(start);
  // The end is picked from one pixel right of and above the start, with the
  // start's small cross standing.
  PointPick end{{start.point.x + 1.0f, start.point.y - 1.0f}, start.point, Marks::WithRubberLine};
  ui::MouseHide();
  drawStartCross(start.point);
  ui::MouseShow();
  drawMarks(end);
  pickPoint(end);
  gfx::setWriteMode(gfx::WriteMode::Copy);
  showResult(measureBetween(start.point, end.point));
  removeMarks(start.point, end.point);
}

}  // namespace

Measurement measureBetween(Point startPx, Point endPx) {
  const view::ViewState& v = view::viewState();
  Measurement m;
  m.start = view::toWorld(startPx.x, startPx.y);
  m.end = view::toWorld(endPx.x, endPx.y);
  const float dx = m.end.x - m.start.x, dy = m.end.y - m.start.y;
  m.distance = std::sqrt(dx * dx + dy * dy);
  const float across = 1.0f / (v.zoom * v.aspectRatio), down = 1.0f / v.zoom;
  m.error = std::sqrt(across * across + down * down);
  return m;
}

bool Measure() {
  if (state.measuring) return false;
  if (!app::drawingLoaded()) {
    // Refused; the key reader ends its read, the caller has nothing to do.
    ui::currentKey().code = ui::KEY_HANDLED;
    ui::RefusalBeep();
    return true;
  }
  state.measuring = true;
  runMeasure();
  state.measuring = false;
  ui::currentKey().code = ui::KEY_HANDLED;
  return true;
}

void initMeasure() {
  state = State{};
}

}  // namespace tools
