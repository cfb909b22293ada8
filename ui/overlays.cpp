// The boundary rectangle with its readout, and the axis cross.
#include "ui/overlays.h"

#include <optional>
#include <string>

#include "drawing/format.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/number_text.h"
#include "view/plot.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace ui {
namespace {

// The side panel's readout box and its two lines.
constexpr int kReadoutLeft = 2;
constexpr int kReadoutRight = 77;
constexpr int kReadoutTopFromBottom = 20;
constexpr int kReadoutBottomFromBottom = 4;
constexpr int kReadoutX = 4;
constexpr int kReadoutSecondFromBottom = 12;
// A readout number longer than this loses its 8th character.
constexpr std::size_t kReadoutWidth = 7;

// How far the axes of the projected view reach, in drawing units.
constexpr double kAxisReach = 10000.0;

struct State {
  int boundariesMode = BoundariesOff;
  // The viewport CycleBoundaries found, or the file selector noted; none
  // until either has run.
  std::optional<gfx::ViewportSettings> savedViewport;
};
State state;

void setWholeScreen() {
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
}

void setDrawingArea() {
  gfx::setViewport(DrawingAreaLeft, DrawingAreaTop, gfx::maxX(), gfx::maxY(), true);
}

// A box of the header in drawing units: fullBox as it stands, drawnBox
// through the header's scale and offset.
drawing::ExtentsBox mappedDrawnBox() {
  const drawing::DrawingHeader& header = drawing::header();
  const drawing::ExtentsBox& box = header.drawnBox;
  return {box.minX * header.scaleX + header.offsetX, box.minY * header.scaleY + header.offsetY,
          box.maxX * header.scaleX + header.offsetX, box.maxY * header.scaleY + header.offsetY};
}

// The rectangle of a box in drawing units, in the drawing area, in the
// current colour and line style.
void drawBoxRectangle(const drawing::ExtentsBox& box) {
  setDrawingArea();
  const view::ScreenPoint lower = view::toScreen(box.minX, box.minY);
  const view::ScreenPoint upper = view::toScreen(box.maxX, box.maxY);
  gfx::rectangle(lower.x, upper.y, upper.x, lower.y);
  setWholeScreen();
}

// The size of the drawn geometry together with the origin on one axis.
float sizeWithOrigin(float lower, float upper) {
  if (upper < 0.0f) return -lower;
  if (lower < 0.0f) return upper - lower;
  return upper;
}

std::string readoutText(std::string_view name, float value) {
  std::string number = formatReal(value, 7, 4);
  if (number.size() > kReadoutWidth) number.erase(kReadoutWidth, 1);
  return std::string(name) + number;
}

void drawReadout(float x, float y) {
  const int maxY = gfx::maxY();
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kReadoutX, maxY - kReadoutTopFromBottom, readoutText("X=", x));
  gfx::outTextXY(kReadoutX, maxY - kReadoutSecondFromBottom, readoutText("Y=", y));
}

// The axes of the projected view from the projected origin: solid towards
// the positive ends, in the move-line pattern towards the negative ones.
void drawProjectedAxes() {
  const drawing::Point o = view::projectPoint(0.0, 0.0, 0.0);
  const view::ScreenPoint origin = view::toScreen(o.x, o.y);
  const double ends[3][3] = {{kAxisReach, 0, 0}, {0, kAxisReach, 0}, {0, 0, kAxisReach}};
  for (const double sign : {1.0, -1.0}) {
    if (sign > 0) {
      gfx::setLineStyle(gfx::LineStyle::Solid, 0, 1);
    } else {
      gfx::setLineStyle(gfx::LineStyle::User, view::MoveLinePattern, 1);
    }
    for (const auto& end : ends) {
      const drawing::Point p = view::projectPoint(sign * end[0], sign * end[1], sign * end[2]);
      const view::ScreenPoint to = view::toScreen(p.x, p.y);
      gfx::line(origin.x, origin.y, to.x, to.y);
    }
  }
}

}  // namespace

int& boundariesMode() {
  return state.boundariesMode;
}

void CycleBoundaries() {
  MouseHide();
  setBackgroundColor(gfx::BLACK);
  state.savedViewport = gfx::viewSettings();
  const int mode = (state.boundariesMode + 1) % 3;
  state.boundariesMode = mode;

  setWholeScreen();
  gfx::setWriteMode(gfx::WriteMode::Copy);
  gfx::setColour(backgroundColor());
  gfx::setLineStyle(gfx::LineStyle::Dotted, 0, 1);
  // The rectangle of the mode before is drawn again in black.
  const drawing::DrawingHeader& header = drawing::header();
  if (mode == BoundariesOff) drawBoxRectangle(mappedDrawnBox());
  if (mode == BoundariesDrawn) drawBoxRectangle(header.fullBox);

  const int maxY = gfx::maxY();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kReadoutLeft, maxY - kReadoutTopFromBottom, kReadoutRight,
           maxY - kReadoutBottomFromBottom);

  const drawing::ExtentsBox drawn = mappedDrawnBox();
  if (mode == BoundariesFull) {
    gfx::setColour(gfx::WHITE);
    drawBoxRectangle(header.fullBox);
    drawReadout(sizeWithOrigin(drawn.minX, drawn.maxX), sizeWithOrigin(drawn.minY, drawn.maxY));
  } else if (mode == BoundariesDrawn) {
    gfx::setColour(gfx::WHITE);
    drawBoxRectangle(drawn);
    const drawing::ExtentsBox& box = header.drawnBox;
    drawReadout((box.maxX - box.minX) * header.scaleX, (box.maxY - box.minY) * header.scaleY);
  }

  gfx::setLineStyle(gfx::LineStyle::Solid, 0, 1);
  const gfx::ViewportSettings& v = *state.savedViewport;
  gfx::setViewport(v.x1, v.y1, v.x2, v.y2, v.clip);
  setBackgroundColor(gfx::DARKGRAY);
  MouseShow();
}

void ToggleAxis() {
  MouseHide();
  setBackgroundColor(gfx::BLACK);
  setDrawingArea();
  bool& showAxis = settings::working().showAxis;
  showAxis = !showAxis;
  if (view::viewMode()) {
    gfx::setColour(showAxis ? gfx::LIGHTGRAY : backgroundColor());
    drawProjectedAxes();
  } else {
    gfx::setColour(showAxis ? gfx::WHITE : backgroundColor());
    // Where the drawing origin lies in the area.
    const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
    gfx::line(origin.x, 0, origin.x, gfx::maxY());
    gfx::line(0, origin.y, gfx::maxX(), origin.y);
  }
  gfx::setLineStyle(gfx::LineStyle::Solid, 0, 1);
  gfx::setWriteMode(gfx::WriteMode::Copy);
  setBackgroundColor(gfx::DARKGRAY);
  MouseShow();
}

void RefreshOverlays() {
  MouseHide();
  setBackgroundColor(gfx::BLACK);
  view::fitView();
  // Inside a redraw the mapping still holds the factors of the redraw
  // before; the overlays are drawn with those of the view just fitted,
  // which the redraw takes next.
  if (view::viewState().redrawing) view::cacheRedrawFactors();
  if (state.boundariesMode != BoundariesOff) {
    --state.boundariesMode;
    CycleBoundaries();
  }
  bool& showAxis = settings::working().showAxis;
  if (showAxis) {
    showAxis = false;
    ToggleAxis();
  }
  setBackgroundColor(gfx::DARKGRAY);
  MouseShow();
}

gfx::ViewportSettings overlaySavedViewport() {
  if (state.savedViewport) return *state.savedViewport;
  return {0, 0, gfx::maxX(), gfx::maxY(), true};
}

void noteSavedViewport(const gfx::ViewportSettings& viewport) {
  state.savedViewport = viewport;
}

void initOverlays() {
  state = State{};
}

}  // namespace ui
