// The view of the drawing: how many pixels a drawing unit takes, where the
// drawing sits in the drawing area, and the mapping between drawing units
// and the pixels of the area, with the fitting of the view to the whole
// drawing or to a chosen window.
#pragma once

#include <cstdint>

#include "drawing/format.h"
#include "platform/graphics.h"

namespace view {

// The drawing area is the screen rectangle (81, 21)-(maxX, maxY); while the
// drawing is plotted it is the clipped viewport.
inline constexpr int AreaLeft = 81;
inline constexpr int AreaTop = 21;

// What the drawing area shows of the drawing, in drawing units, in the
// order the zoom code keeps it. During a rubber-band box the same four
// values hold the box in area pixels (right, bottom, left, top edges).
struct VisibleWindow {
  float maxX = 0.0f;
  float minY = 0.0f;
  float minX = 0.0f;
  float maxY = 0.0f;
  friend bool operator==(const VisibleWindow&, const VisibleWindow&) = default;
};

// What the tool outline and the tool picture show along the path.
inline constexpr uint8_t ShowPath = 0;       // outlines every 10 pixels along cuts
inline constexpr uint8_t ShowEndpoints = 1;  // one outline at each cut's end
inline constexpr uint8_t ShowNone = 2;       // no outlines

struct ViewState {
  float zoom = 1.0f;         // pixels per drawing unit, vertically
  float aspectRatio = 1.0f;  // horizontal stretch: 1.45 on EGA, 1 otherwise
  float viewX = 0.0f;        // drawing-unit offsets added before scaling
  float viewY = 0.0f;
  VisibleWindow visibleWindow;
  bool windowMode = false;  // fitView takes visibleWindow, not the drawing's extents
  uint8_t zoomDepth = 0;    // zoom steps in force, 0..10
  float fitWidth = 0.0f;    // what the last fitView had to show
  float fitHeight = 0.0f;
  // Cached when a redraw starts and valid until the next one.
  float zoomX = 0.0f;        // zoom * aspectRatio
  int16_t baseline = 0;      // maxY - 21: the area's bottom row
  int16_t toolRadiusPx = 0;  // round(tool diameter * zoom / 2)
  uint8_t showMode = ShowNone;
  bool penUpPending = false;  // view mode without move lines: the next point starts anew
  uint8_t prevPen = 0;        // pen of the last point drawn along the path
  bool redrawing = false;     // a redraw is running
};

ViewState& viewState();

// The stretch for a graphics driver: 1.45 for the EGA drivers, else 1.
float aspectRatioForDriver(int driver);

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A drawing point to area pixels: x by (x + viewX) * zoom * aspectRatio,
// y up from the bottom row by (y + viewY) * zoom, both rounded to the
// nearest whole number (halves away from zero). Coordinates too large for
// the screen are held at a billion pixels, which the graphics clip.
ScreenPoint toScreen(double x, double y);
// The same for the view `v` (viewState()), here in the header so that the
// plotting loops, which map every point and every chord of a redraw, keep
// it inline.
inline ScreenPoint toScreen(const ViewState& v, double x, double y);

// The rounding of toScreen: to the nearest whole number, halves away from
// zero, held within a billion pixels so that a point far off the screen
// (zoomed in, or a damaged file) stays a whole number the graphics can
// clip; NaN lands there too.
inline int roundToPixel(double value) {
  constexpr double kPixelLimit = 1e9;
  if (!(value > -kPixelLimit)) return static_cast<int>(-kPixelLimit);
  if (value > kPixelLimit) return static_cast<int>(kPixelLimit);
  return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

inline ScreenPoint toScreen(const ViewState& v, double x, double y) {
  // A redraw takes its cached factors; elsewhere they are worked out, the
  // same single-precision product and bottom row.
  const double factorX = v.redrawing ? v.zoomX : static_cast<float>(v.zoom * v.aspectRatio);
  const int baseline = v.redrawing ? v.baseline : gfx::maxY() - AreaTop;
  return {roundToPixel((x + v.viewX) * factorX), baseline - roundToPixel((y + v.viewY) * v.zoom)};
}
// Area pixels back to drawing units.
drawing::Point toWorld(double sx, double sy);
// visibleWindow := the drawing-unit corners of the drawing area.
void windowFromArea();
// visibleWindow, filled in area pixels by a rubber-band box, into drawing
// units in place.
void rectToWorld();
// zoom, viewX, viewY, fitWidth and fitHeight for the whole drawing (its
// drawn extents with the origin), or for visibleWindow in windowMode.
void fitView();
// zoomX, baseline and toolRadiusPx for the view as it stands and the
// working header's tool diameter.
void cacheRedrawFactors();

// Resets the view: no zoom, show mode "none".
void initViewState();

}  // namespace view
