// The view state, the mapping between drawing units and area pixels and the
// fitting of the view.
#include "view/view_state.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics.h"

namespace view {
namespace {

struct State {
  ViewState view;
};
State state;

// A width or height to show that is no positive number (an empty box, a
// damaged header) counts as 0.
float usableExtent(float extent) {
  return extent > 0.0f && std::isfinite(extent) ? extent : 0.0f;
}

// The width to show on one axis: the range from `lower` to `upper` widened
// to take in 0.
float widthWithOrigin(float lower, float upper) {
  if (lower < 0.0f && upper < 0.0f) return -lower;
  if (lower < 0.0f) return upper - lower;
  return upper;
}

void fitWindow(ViewState& v) {
  const float areaWidth = static_cast<float>(gfx::maxX() - AreaLeft);
  v.fitWidth = std::fabs(v.visibleWindow.maxX - v.visibleWindow.minX);
  v.fitHeight = std::fabs(v.visibleWindow.maxY - v.visibleWindow.minY);
  const float zoom = areaWidth / (v.aspectRatio * v.fitWidth);
  // A window without width keeps the zoom there was.
  if (zoom > 0.0f && std::isfinite(zoom)) v.zoom = zoom;
  v.viewX = -v.visibleWindow.minX;
  v.viewY = -v.visibleWindow.minY;
}

void fitDrawing(ViewState& v) {
  const drawing::ExtentsBox box = drawing::drawnBoxInDrawingUnits(drawing::header());
  const float lowerX = box.minX;
  const float upperX = box.maxX;
  const float lowerY = box.minY;
  const float upperY = box.maxY;
  float width = usableExtent(widthWithOrigin(lowerX, upperX));
  float height = usableExtent(widthWithOrigin(lowerY, upperY));
  // Nothing to fit (no drawn record, or everything at the origin): one
  // drawing unit each way, so the zoom stays a number.
  if (width == 0.0f && height == 0.0f) {
    width = 1.0f;
    height = 1.0f;
  }
  v.fitWidth = width;
  v.fitHeight = height;

  const float areaWidth = static_cast<float>(gfx::maxX() - AreaLeft);
  const float areaHeight = static_cast<float>(gfx::maxY() - AreaTop);
  const float byWidth = areaWidth / (v.aspectRatio * width);
  if (byWidth < areaHeight / height) {
    v.zoom = byWidth;
    v.viewX = 0.0f;
    v.viewY = (areaHeight / v.zoom) / 2.0f - height / 2.0f;
  } else {
    v.zoom = areaHeight / height;
    v.viewX = (areaWidth / v.zoom) / 2.0f - v.aspectRatio * width / 2.0f;
    v.viewY = 0.0f;
  }
  // The origin is always in view.
  if (lowerX < 0.0f) v.viewX -= lowerX;
  if (lowerY < 0.0f) v.viewY -= lowerY;
}

}  // namespace

ViewState& viewState() {
  return state.view;
}

float aspectRatioForDriver(int driver) {
  const bool ega = driver == gfx::EGA || driver == gfx::EGA64 || driver == gfx::EGAMONO;
  return ega ? 1.45f : 1.0f;
}

ScreenPoint toScreen(double x, double y) {
  return toScreen(state.view, x, y);
}

drawing::Point toWorld(double sx, double sy) {
  const ViewState& v = state.view;
  const double factorX = static_cast<float>(v.zoom * v.aspectRatio);
  const double bottom = gfx::maxY() - AreaTop;
  return {static_cast<float>(sx / factorX - v.viewX),
          static_cast<float>((bottom - sy) / v.zoom - v.viewY)};
}

void windowFromArea() {
  ViewState& v = state.view;
  const float factorX = v.zoom * v.aspectRatio;
  v.visibleWindow.minX = -v.viewX;
  v.visibleWindow.minY = -v.viewY;
  v.visibleWindow.maxX = static_cast<float>(gfx::maxX() - AreaLeft) / factorX - v.viewX;
  v.visibleWindow.maxY = static_cast<float>(gfx::maxY() - AreaTop) / v.zoom - v.viewY;
}

void rectToWorld() {
  VisibleWindow& w = state.view.visibleWindow;
  const drawing::Point topRight = toWorld(w.maxX, w.maxY);
  const drawing::Point bottomLeft = toWorld(w.minX, w.minY);
  w.maxX = topRight.x;
  w.maxY = topRight.y;
  w.minX = bottomLeft.x;
  w.minY = bottomLeft.y;
}

void fitView() {
  ViewState& v = state.view;
  if (v.windowMode) {
    fitWindow(v);
  } else {
    fitDrawing(v);
  }
}

void cacheRedrawFactors() {
  ViewState& v = state.view;
  v.zoomX = v.zoom * v.aspectRatio;
  v.baseline = static_cast<int16_t>(gfx::maxY() - AreaTop);
  const double radius =
      std::clamp(static_cast<double>(drawing::header().nciBlock.toolDiameter) * v.zoom / 2.0,
                 -32768.0, 32767.0);
  v.toolRadiusPx = static_cast<int16_t>(std::isnan(radius) ? 0 : roundToPixel(radius));
}

void initViewState() {
  state = State{};
}

}  // namespace view
