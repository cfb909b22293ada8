// Plotting point and arc records, the tool outline and the marks.
#include "view/plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "drawing/stream.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/input.h"
#include "view/projection.h"
#include "view/redraw.h"
#include "view/tool_picture.h"
#include "view/view_state.h"

namespace view {
namespace {

struct State {
  // Scratch space for an arc's own box (the box rules work on a header).
  drawing::DrawingHeader arcBox;
};
State state;

// The show-path walks: a step about every 10 pixels along cuts, every 20
// along moves.
constexpr double kCutStepPx = 10.0;
constexpr double kMoveStepPx = 20.0;
// A walk longer than this is cut to the part near the area first, so that a
// cut to a point far off the screen costs no more than one across it.
constexpr double kLongWalkPx = 4096.0;
// Arcs: chords of about 3.5 pixels, but no more than 65536 to a full turn,
// so that an absurd radius cannot hold the program (such chords still lie
// within a small fraction of a pixel of the arc on the screen).
constexpr double kChordPx = 3.5;
constexpr double kSmallestStepDegrees = 360.0 / 65536.0;
constexpr double kSmallestSweepDegrees = 0.001;

constexpr double kDegrees = std::numbers::pi / 180.0;

bool animating() {
  return ui::animateTool() && viewState().redrawing;
}

double depthOf(uint8_t pen) {
  const auto& depths = drawing::header().nciBlock.colourDepth;
  return pen < depths.size() ? depths[pen] : 0.0;
}

// The part [first, last] of the segment from (x0, y0) to (x1, y1) that lies
// within the viewport widened by `margin`; false when none does.
bool partNearArea(double x0, double y0, double x1, double y1, double margin, double& first,
                  double& last) {
  const gfx::ViewportSettings v = gfx::viewSettings();
  const double low[2] = {-margin, -margin};
  const double high[2] = {v.x2 - v.x1 + margin, v.y2 - v.y1 + margin};
  const double start[2] = {x0, y0};
  const double delta[2] = {x1 - x0, y1 - y0};
  first = 0.0;
  last = 1.0;
  for (int axis = 0; axis < 2; ++axis) {
    if (delta[axis] == 0.0) {
      if (start[axis] < low[axis] || start[axis] > high[axis]) return false;
      continue;
    }
    double enter = (low[axis] - start[axis]) / delta[axis];
    double leave = (high[axis] - start[axis]) / delta[axis];
    if (enter > leave) std::swap(enter, leave);
    first = std::max(first, enter);
    last = std::min(last, leave);
  }
  return first <= last;
}

// The walk of pathLine and pathMove from the current position to (tx, ty):
// at t = 0, step, 2 step ... up to 1, `visit` gets the rounded point.
template <class Visit>
void walk(int tx, int ty, double stepPx, double marginPx, Visit&& visit) {
  const double cx = gfx::getX(), cy = gfx::getY();
  const double dx = tx - cx, dy = ty - cy;
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return;
  const double step = 1.0 / (length / stepPx);
  double first = 0.0, last = 1.0;
  if (length > kLongWalkPx && !partNearArea(cx, cy, tx, ty, marginPx, first, last)) return;
  // The steps stay on the grid of the whole walk, so that cutting it to the
  // part near the area changes no point that is drawn.
  const double firstStep = std::ceil(first / step - 1e-9);
  for (double k = std::max(firstStep, 0.0);; k += 1.0) {
    const double t = k * step;
    if (t > last + 1e-12 || t > 1.0) break;
    visit(static_cast<int>(std::lround(cx + dx * t)), static_cast<int>(std::lround(cy + dy * t)));
  }
}

double toolMarginPx() {
  const ViewState& v = viewState();
  return std::fabs(v.toolRadiusPx * v.aspectRatio) + 2.0;
}

// How far a tool outline reaches from its centre on either axis, in
// pixels: its larger radius (see drawToolCircle) and a pixel more.
int64_t toolReachPx() {
  const ViewState& v = viewState();
  const int64_t xRadius = std::llabs(std::lround(v.toolRadiusPx * v.aspectRatio));
  return std::max<int64_t>(xRadius, std::abs(v.toolRadiusPx)) + 1;
}

// Whether the box of (x0, y0) and (x1, y1), in area pixels, widened by
// `reach` on every side, meets the viewport.
bool boxNearArea(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t reach) {
  const gfx::ViewportSettings v = gfx::viewSettings();
  return std::max(x0, x1) + reach >= 0 && std::min(x0, x1) - reach <= v.x2 - v.x1 &&
         std::max(y0, y1) + reach >= 0 && std::min(y0, y1) - reach <= v.y2 - v.y1;
}

// An arc point on the screen, projected at `depth` in the view mode.
ScreenPoint arcPointOnScreen(const ViewState& v, double x, double y, bool projected, double z) {
  if (!projected) return toScreen(v, x, y);
  const drawing::Point p = projectPoint(x, y, z);
  return toScreen(v, p.x, p.y);
}

// Whether an arc may show in a zoomed view of a drawing wider than it: its
// own box must reach into the visible window on one axis.
bool arcMayShow(const drawing::ArcRecord& arc) {
  const ViewState& v = viewState();
  const drawing::ExtentsBox& drawn = drawing::header().drawnBox;
  if (v.zoomDepth == 0 || !(drawn.maxX - drawn.minX > v.fitWidth)) return true;
  drawing::DrawingHeader& scratch = state.arcBox;
  scratch.drawnBox = drawing::EmptyBox1e35;
  scratch.fullBox = drawing::EmptyBox1e35;
  drawing::addArcToBoxes(scratch, arc);
  // fullBox takes every arc, whatever its pen.
  const drawing::ExtentsBox& box = scratch.fullBox;
  const VisibleWindow& w = v.visibleWindow;
  auto between = [](float value, float low, float high) { return low < value && value < high; };
  return between(box.minX, w.minX, w.maxX) || between(box.maxX, w.minX, w.maxX) ||
         between(box.minY, w.minY, w.maxY) || between(box.maxY, w.minY, w.maxY);
}

void plotPoint(const drawing::PointRecord& point) {
  ViewState& v = viewState();
  const settings::WorkingSettings& working = settings::working();
  const bool moveLines = working.showMoveLines;
  const ScreenPoint target = toScreen(v, point.x, point.y);
  if (point.pen == drawing::MovePen) {
    if (moveLines) {
      gfx::setLineStyle(gfx::LineStyle::User, MoveLinePattern, 1);
      if (v.showMode == ShowPath) {
        pathLine(target.x, target.y);
      } else {
        gfx::lineTo(target.x, target.y);
      }
      gfx::setLineStyle(gfx::LineStyle::Solid, 0xFFFF, 1);
    } else if (v.showMode == ShowPath) {
      pathMove(target.x, target.y);
    } else {
      gfx::moveTo(target.x, target.y);
    }
  } else if (!v.penUpPending) {
    if (v.showMode == ShowPath) {
      pathLine(target.x, target.y);
    } else {
      gfx::lineTo(target.x, target.y);
    }
  } else {
    if (v.showMode == ShowPath) {
      pathMove(target.x, target.y);
    } else {
      gfx::moveTo(target.x, target.y);
    }
    v.penUpPending = false;
  }
  if (animating()) flashTool(gfx::getX(), gfx::getY());
  if (point.pen > drawing::MovePen) {
    if (v.showMode <= ShowEndpoints && toolOutlineInView(point.x, point.y)) drawToolCircle();
    if (working.showEndpoints) markEndpoint();
  }
  drawing::PointRecord& previous = prevRecordEnd();
  if (showJaggies() && previous.pen == point.pen &&
      std::hypot(static_cast<double>(point.x) - previous.x,
                 static_cast<double>(point.y) - previous.y) < settings::record().jaggieLength) {
    markJaggie(point.x, point.y);
    ++jaggieCount();
  }
  previous = point;
  if (!moveLines && point.pen == drawing::MovePen && viewMode()) v.penUpPending = true;
}

void plotArcRecord(const drawing::ArcRecord& arc) {
  const ViewState& v = viewState();
  plotArc(arc);
  double endX = arc.end.x, endY = arc.end.y;
  if (viewMode()) {
    const drawing::Point p = projectPoint(endX, endY, -depthOf(arc.pen));
    endX = p.x;
    endY = p.y;
  }
  if (v.showMode <= ShowEndpoints && toolOutlineInView(endX, endY)) drawToolCircle();
  if (settings::working().showEndpoints) {
    const ScreenPoint end = toScreen(v, endX, endY);
    gfx::moveTo(end.x, end.y);
    markEndpoint();
  }
  prevRecordEnd() = {arc.end.x, arc.end.y, arc.pen};
}

}  // namespace

void plotRecord() {
  const uint8_t tag = drawing::currentTag();
  if (tag == drawing::PointTag) {
    plotPoint(drawing::currentPoint());
  } else if (tag == drawing::ArcTag) {
    plotArcRecord(drawing::currentArc());
  }
}

void plotArc(const drawing::ArcRecord& arc) {
  const ViewState& v = viewState();
  const bool projected = viewMode();
  const double depth = projected ? -depthOf(arc.pen) : 0.0;
  if (!projected && !arcMayShow(arc)) {
    const ScreenPoint end = toScreen(v, arc.end.x, arc.end.y);
    gfx::moveTo(end.x, end.y);
    return;
  }
  const double cx = arc.centre.x, cy = arc.centre.y;
  double a0 = drawing::angleOf(arc.start.x - cx, arc.start.y - cy);
  double a1 = drawing::angleOf(arc.end.x - cx, arc.end.y - cy);
  if (arc.counterClockwise == 0) std::swap(a0, a1);
  double sweep = a0 > a1 ? 360.0 - a0 + a1 : a1 - a0;
  if (sweep == 0.0) sweep = 360.0;  // start and end coincide: a full circle

  const double radiusPx =
      static_cast<double>(drawing::currentArcRadius()) * drawing::header().scaleX * v.zoom;
  double step = std::fabs(sweep * kChordPx / ((sweep / 360.0) * 2.0 * std::numbers::pi * radiusPx));
  if (!(step >= kSmallestStepDegrees)) step = kSmallestStepDegrees;

  const ScreenPoint start = arcPointOnScreen(v, arc.start.x, arc.start.y, projected, depth);
  gfx::moveTo(start.x, start.y);
  const double turn = (arc.counterClockwise == 1 ? -step : step) * kDegrees;
  const double c = std::cos(turn), n = std::sin(turn);
  if (ui::animateTool()) flashTool(gfx::getX(), gfx::getY());

  if (sweep > kSmallestSweepDegrees) {
    double vx = arc.start.x - cx, vy = arc.start.y - cy;
    int chords = 0;
    while (sweep - step >= 0.0) {
      ++chords;
      const double rx = vx * c + vy * n;
      vy = -vx * n + vy * c;
      vx = rx;
      const ScreenPoint p = arcPointOnScreen(v, cx + vx, cy + vy, projected, depth);
      gfx::lineTo(p.x, p.y);
      if (v.showMode == ShowPath && chords == 3) {
        drawToolCircle();
        chords = 0;
        if (ui::animateTool()) flashTool(gfx::getX(), gfx::getY());
      }
      sweep -= step;
    }
  }
  const ScreenPoint end = arcPointOnScreen(v, arc.end.x, arc.end.y, projected, depth);
  gfx::lineTo(end.x, end.y);
  if (projected && ui::animateTool()) flashTool(gfx::getX(), gfx::getY());
}

void pathLine(int tx, int ty) {
  ViewState& v = viewState();
  const bool outlines = gfx::colour() != gfx::YELLOW && v.prevPen != drawing::MovePen;
  const bool flash = animating();
  // Every point the walk visits lies in the box of the two ends, and an
  // outline reaches no further than its radii from its point: when that
  // box, so widened, misses the area, the walk draws nothing that shows and
  // is left out, with the divisions it would take.
  if (!flash && !boxNearArea(gfx::getX(), gfx::getY(), tx, ty, outlines ? toolReachPx() : 0)) {
    gfx::lineTo(tx, ty);
    v.prevPen = drawing::currentPoint().pen;
    return;
  }
  walk(tx, ty, kCutStepPx, toolMarginPx(), [&](int x, int y) {
    gfx::lineTo(x, y);
    if (flash) flashTool(x, y);
    if (outlines) drawToolCircle();
  });
  gfx::lineTo(tx, ty);
  v.prevPen = drawing::currentPoint().pen;
}

void pathMove(int tx, int ty) {
  ViewState& v = viewState();
  // Without a picture to flash the walk would only move.
  if (animating() && !v.penUpPending) {
    walk(tx, ty, kMoveStepPx, toolMarginPx(), [](int x, int y) {
      gfx::moveTo(x, y);
      flashTool(x, y);
    });
  }
  gfx::moveTo(tx, ty);
  v.prevPen = drawing::currentPoint().pen;
}

void drawToolCircle() {
  const ViewState& v = viewState();
  const int xRadius = static_cast<int>(std::lround(v.toolRadiusPx * v.aspectRatio));
  int yRadius = v.toolRadiusPx;
  if (viewMode())
    yRadius =
        static_cast<int>(std::lround(std::fabs(v.toolRadiusPx * std::cos(viewAngles().tilt))));
  const int previous = gfx::colour();
  gfx::setColour(gfx::WHITE);
  gfx::ellipse(gfx::getX(), gfx::getY(), 0, 360, xRadius, yRadius);
  gfx::setColour(previous);
}

void markEndpoint() {
  const int x = gfx::getX(), y = gfx::getY();
  gfx::putPixel(x + 1, y, gfx::WHITE);
  gfx::putPixel(x, y + 1, gfx::WHITE);
  gfx::putPixel(x - 1, y, gfx::WHITE);
  gfx::putPixel(x, y - 1, gfx::WHITE);
  gfx::moveTo(x, y);
}

void markJaggie(double x, double y) {
  const ScreenPoint p = toScreen(x, y);
  gfx::putPixel(p.x + 1, p.y, gfx::LIGHTRED);
  gfx::putPixel(p.x, p.y + 1, gfx::LIGHTRED);
  gfx::putPixel(p.x - 1, p.y, gfx::LIGHTRED);
  gfx::putPixel(p.x, p.y - 1, gfx::LIGHTRED);
}

bool toolOutlineInView(double x, double y) {
  const ViewState& v = viewState();
  if (v.zoomDepth == 0 || viewMode()) return true;
  const drawing::ExtentsBox& drawn = drawing::header().drawnBox;
  if (!(drawn.maxX - drawn.minX > v.fitWidth)) return true;
  const VisibleWindow& w = v.visibleWindow;
  return w.minX < x && x < w.maxX && w.minY < y && y < w.maxY;
}

void setAreaViewport() {
  gfx::setViewport(AreaLeft, AreaTop, gfx::maxX(), gfx::maxY(), true);
}

float areaWidth() {
  return static_cast<float>(gfx::maxX() - AreaLeft);
}

float areaHeight() {
  return static_cast<float>(gfx::maxY() - AreaTop);
}

void confinePointerToArea() {
  ui::MouseSetLimits(AreaLeft, AreaTop, gfx::maxX(), gfx::maxY());
}

void freePointer() {
  ui::MouseSetLimits(0, 0, gfx::maxX(), gfx::maxY());
}

int toPixel(float value) {
  return static_cast<int>(std::lround(value));
}

void initPlot() {
  state = State{};
}

}  // namespace view
