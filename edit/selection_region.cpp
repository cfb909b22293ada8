// Picking a selection region with the mouse and testing records against it.
#include "edit/selection_region.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/graphics.h"
#include "platform/input.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace edit {
namespace {

using view::AreaLeft;
using view::AreaTop;

using view::toPixel;
using Rect = ui::ScreenRect;

// The marks, in drawing-area pixels: "All" at the top of a column of
// swatches, one for each colour in use.
constexpr int kLabelX = 4, kLabelY = 24;
constexpr int kSwatchLeft = 4, kSwatchRight = 12;
constexpr int kSwatchColumnTop = 32, kSwatchColumnBottom = 110;
int swatchTop(int colour) {
  return 10 * colour + 22;
}
int swatchBottom(int colour) {
  return 10 * colour + 30;
}
// The command's prompt, in drawing-area pixels.
constexpr int kPromptX = 8, kPromptY = 8;
// What a release hits, in screen pixels.
constexpr Rect kAllLabel = {85, 45, 109, 53};
Rect swatchOnScreen(int colour) {
  return {85, 10 * colour + 43, 93, 10 * colour + 51};
}

// The screen menu's Zoom item, shown pressed while a zoom runs from here.
constexpr Rect kZoomItem = {259, 4, 307, 16};
constexpr uint8_t kScanAltZ = 44;

constexpr double kNoCrossing = 1e35;

// The cutting colours.
constexpr int kLastColour = drawing::ColourCount - 1;

bool colourInUse(int colour) {
  return drawing::header().colourUsed[static_cast<size_t>(colour)] != 0;
}

int lastVertex(uint8_t count) {
  return std::min<int>(count, PolygonVertexSlots - 1);
}

// An edge between two vertices in area pixels, in the current colour and
// write mode, always from the earlier vertex to the later one so that the
// same pixels are hit every time.
void drawPixelEdge(drawing::Point from, drawing::Point to) {
  ui::MouseHide();
  gfx::line(toPixel(from.x), toPixel(from.y), toPixel(to.x), toPixel(to.y));
  ui::MouseShow();
}

// The same for vertices in drawing units.
void drawWorldEdge(drawing::Point from, drawing::Point to) {
  const view::ScreenPoint a = view::toScreen(from.x, from.y);
  const view::ScreenPoint b = view::toScreen(to.x, to.y);
  ui::MouseHide();
  gfx::line(a.x, a.y, b.x, b.y);
  ui::MouseShow();
}

void drawMarks() {
  ui::MouseHide();
  for (int i = 1; i <= kLastColour; ++i) {
    if (!colourInUse(i)) continue;
    gfx::setFillStyle(gfx::FillStyle::Solid, view::penScreenColour(static_cast<uint8_t>(i)));
    gfx::bar(kSwatchLeft, swatchTop(i), kSwatchRight, swatchBottom(i));
  }
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kLabelX, kLabelY, "All");
  ui::MouseShow();
}

// How the pick went.
enum class Pick : uint8_t {
  Chosen,       // a region (perhaps of kind None)
  Cancelled,    // Esc
  ViewChanged,  // zoomed or unzoomed
  OtherKey,     // any other key: nothing chosen
};

Pick onKey() {
  ui::ReadCommandKey();
  const ui::KeyRecord key = ui::currentKey();
  if (key.code == ui::KEY_ESC) return Pick::Cancelled;
  if (key.code == 'Z') {
    ui::PressButton(kZoomItem.x1, kZoomItem.y1, kZoomItem.x2, kZoomItem.y2);
    view::Zoom();
    ui::ReleaseButton(kZoomItem.x1, kZoomItem.y1, kZoomItem.x2, kZoomItem.y2);
    return Pick::ViewChanged;
  }
  if (key.code == ui::KEY_EXTENDED && key.scan == kScanAltZ) {
    view::Unzoom();
    return Pick::ViewChanged;
  }
  return Pick::OtherKey;
}

void takeWindow(SelectionRegion& region, const view::PixelBox& box) {
  view::VisibleWindow& w = view::viewState().visibleWindow;
  w = {static_cast<float>(box.right), static_cast<float>(box.bottom), static_cast<float>(box.left),
       static_cast<float>(box.top)};
  view::rectToWorld();
  region.window = {std::min(w.minX, w.maxX), std::min(w.minY, w.maxY), std::max(w.minX, w.maxX),
                   std::max(w.minY, w.maxY)};
  region.kind = SelectionKind::Window;
}

// A click on the swatch column: "All", a colour in use, or nothing.
void takeSwatch(SelectionRegion& region) {
  const int x = ui::releaseX(), y = ui::releaseY();
  if (ui::ClickIn(kAllLabel.x1, kAllLabel.y1, kAllLabel.x2, kAllLabel.y2, ui::KEY_NONE)) {
    region.kind = SelectionKind::All;
    return;
  }
  for (int i = 1; i <= kLastColour; ++i) {
    if (colourInUse(i) && swatchOnScreen(i).contains(x, y)) {
      region.kind = SelectionKind::Colour;
      region.colour = static_cast<uint8_t>(i);
    }
  }
}

// The free end of the rubber band for the pointer at screen (x, y): the
// pointer in area pixels, or the first vertex when it is that close.
drawing::Point freeEnd(int x, int y, drawing::Point first) {
  const float areaX = static_cast<float>(x - AreaLeft), areaY = static_cast<float>(y - AreaTop);
  if (std::hypot(areaX - first.x, areaY - first.y) < SnapRadius) return first;
  return {areaX, areaY};
}

struct VertexStep {
  drawing::Point point;  // the rubber band's free end when the step ended
  bool escaped = false;
};

// A rubber-band line from `from` to the pointer until a click or Enter
// fixes its free end, or Esc ends the polygon. The line stays drawn.
VertexStep vertexStep(drawing::Point from, drawing::Point first) {
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setColour(gfx::WHITE);
  int x = 0, y = 0;
  ui::MouseButtonDown(x, y);
  drawing::Point end = freeEnd(x, y, first);
  drawPixelEdge(from, end);
  while (true) {
    ui::MouseButtonDown(x, y);
    const drawing::Point next = freeEnd(x, y, first);
    if (next != end) {
      drawPixelEdge(from, end);
      end = next;
      drawPixelEdge(from, end);
    }
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
      const uint8_t code = ui::currentKey().code;
      if (code == ui::KEY_ENTER) return {end, false};
      if (code == ui::KEY_ESC) return {end, true};
      // A window the key reader opened may have left another mode.
      gfx::setWriteMode(gfx::WriteMode::Xor);
      gfx::setColour(gfx::WHITE);
      continue;
    }
    int releaseX = 0, releaseY = 0;
    if (ui::MouseReleased(releaseX, releaseY)) return {end, false};
    input::waitForInput();
  }
}

// The rubber-band edges are taken away and the outline drawn again from
// the vertices in drawing units. After Esc both passes draw in black, in
// exclusive-or, so the rubber-band lines stay until the marks are erased.
void finishPolygon(SelectionRegion& region, bool escaped) {
  const int last = lastVertex(region.count);
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setColour(escaped ? gfx::BLACK : gfx::WHITE);
  for (int i = 1; i <= last; ++i) {
    drawPixelEdge(region.vertices[static_cast<size_t>(i - 1)],
                  region.vertices[static_cast<size_t>(i)]);
  }
  for (int i = 0; i <= last; ++i) {
    drawing::Point& v = region.vertices[static_cast<size_t>(i)];
    v = view::toWorld(v.x, v.y);
  }
  for (int i = 1; i <= last; ++i) {
    drawWorldEdge(region.vertices[static_cast<size_t>(i - 1)],
                  region.vertices[static_cast<size_t>(i)]);
  }
}

// Vertex by vertex from the corner of the box until a vertex lands on the
// first one, Esc, or the last click there is room for.
Pick takePolygon(SelectionRegion& region, const view::PixelBox& box) {
  auto& v = region.vertices;
  v[0] = {static_cast<float>(box.left), static_cast<float>(box.bottom)};
  region.count = 0;
  bool escaped = false;
  while (true) {
    const VertexStep step = vertexStep(v[region.count], v[0]);
    escaped = step.escaped;
    const bool closed = !escaped && std::fabs(step.point.x - v[0].x) < SnapRadius &&
                        std::fabs(step.point.y - v[0].y) < SnapRadius;
    if (closed && region.count == 0) {
      // The first vertex clicked again: no polygon, and no line left.
      drawPixelEdge(v[0], step.point);
      break;
    }
    ++region.count;
    v[region.count] = step.point;
    region.kind = SelectionKind::Polygon;
    if (closed) break;
    if (region.count == MaxPolygonClicks) {
      // Closed by itself: the closing edge is drawn as a rubber band would
      // have drawn it, so that it goes away with the others.
      v[region.count + 1u] = v[0];
      drawPixelEdge(v[region.count], v[0]);
      ++region.count;
      break;
    }
    if (escaped) break;
  }
  if (region.kind == SelectionKind::Polygon) finishPolygon(region, escaped);
  return escaped ? Pick::Cancelled : Pick::Chosen;
}

Pick fromBox(SelectionRegion& region, const view::PixelBox& box) {
  if (box.right - box.left > SnapRadius && box.bottom - box.top > SnapRadius) {
    takeWindow(region, box);
    return Pick::Chosen;
  }
  const bool inColumn = between(box.right, kSwatchLeft, kSwatchRight) &&
                        between(box.top, kSwatchColumnTop, kSwatchColumnBottom);
  if (inColumn || kAllLabel.contains(ui::releaseX(), ui::releaseY())) {
    takeSwatch(region);
    return Pick::Chosen;
  }
  return takePolygon(region, box);
}

// Waits for a key, a press (a drag follows) or a click delivered whole.
Pick choose(SelectionRegion& region) {
  while (true) {
    int x = 0, y = 0;
    if (ui::KeyWaiting()) return onKey();
    if (ui::MouseButtonDown(x, y)) {
      view::PixelBox box;
      if (view::DragRubberBand(x, y, box) == view::DragEnd::Cancelled) return Pick::Cancelled;
      return fromBox(region, box);
    }
    if (ui::MouseReleased(x, y)) {
      // Pressed and released between two looks: a click where it was released.
      ui::releaseX() = x;
      ui::releaseY() = y;
      const int areaX = x - AreaLeft, areaY = y - AreaTop;
      return fromBox(region, {areaX, areaY, areaX, areaY});
    }
    input::waitForInput();
  }
}

uint8_t resultCode(Pick pick) {
  switch (pick) {
    case Pick::Cancelled:
      return ui::KEY_ESC;
    case Pick::ViewChanged:
    case Pick::OtherKey:
      return 'Z';
    default:
      return ui::KEY_ENTER;
  }
}

}  // namespace

void drawRegionPrompt(std::string_view prompt, int colour) {
  const gfx::ViewportSettings saved = gfx::viewSettings();
  ui::MouseHide();
  view::setAreaViewport();
  gfx::setColour(colour);
  gfx::outTextXY(kPromptX, kPromptY, prompt);
  gfx::setViewport(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
  ui::MouseShow();
}

bool between(double v, double a, double b) {
  if (a >= b) return b <= v && v <= a;
  return a <= v && v <= b;
}

SelectionRegion::SelectionRegion(const SelectionRegion& other)
    : window(other.window),
      vertices(other.vertices),
      colour(other.colour),
      count(other.count),
      kind(other.kind),
      ownsMarks_(false) {}

SelectionRegion::SelectionRegion(SelectionRegion&& other) noexcept : SelectionRegion(other) {
  ownsMarks_ = std::exchange(other.ownsMarks_, false);
}

SelectionRegion::~SelectionRegion() {
  if (ownsMarks_) eraseMarks();
}

void SelectionRegion::pickRegion() {
  view::ViewState& view = view::viewState();
  const view::VisibleWindow savedWindow = view.visibleWindow;
  const gfx::ViewportSettings savedViewport = gfx::viewSettings();
  const int savedColour = gfx::colour();
  const gfx::WriteMode savedMode = gfx::writeMode();

  kind = SelectionKind::None;
  for (int i = 1; i <= MaxPolygonClicks; ++i) vertices[static_cast<size_t>(i)] = {};
  view::setAreaViewport();
  gfx::setWriteMode(gfx::WriteMode::Copy);
  view::confinePointerToArea();
  drawMarks();
  ui::DiscardReleases();

  const Pick pick = choose(*this);

  // The rubber-band box used visibleWindow for its pixels; a zoom made
  // here set it to the window it now shows, which stays.
  if (pick != Pick::ViewChanged) view.visibleWindow = savedWindow;
  gfx::setWriteMode(savedMode);
  gfx::setColour(savedColour);
  gfx::setViewport(savedViewport.x1, savedViewport.y1, savedViewport.x2, savedViewport.y2,
                   savedViewport.clip);
  view::freePointer();
  ui::currentKey().code = resultCode(pick);
}

bool SelectionRegion::containsPoint(double x, double y, int pointColour) const {
  switch (kind) {
    case SelectionKind::Window:
      return between(x, window.xmin, window.xmax) && between(y, window.ymin, window.ymax);
    case SelectionKind::All:
      return true;
    case SelectionKind::Colour:
      return static_cast<uint8_t>(pointColour) == colour;
    case SelectionKind::Polygon:
      break;
    default:
      return false;
  }
  // A ray from the point to the right: inside when it crosses an odd number
  // of edges. Edge ends count on both edges that meet there.
  int crossings = 0;
  const int last = lastVertex(count);
  for (int i = 1; i <= last; ++i) {
    const drawing::Point a = vertices[static_cast<size_t>(i)];
    const drawing::Point b = vertices[static_cast<size_t>(i - 1)];
    if (a == b || a.y == b.y) continue;  // no length, or horizontal
    double crossX = a.x;
    if (a.x != b.x) {
      const double slope = (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
      crossX = (y - a.y) / slope + a.x;
    }
    if (crossX < kNoCrossing && between(crossX, x, x + RayLength) && between(crossX, a.x, b.x) &&
        between(y, a.y, b.y)) {
      ++crossings;
    }
  }
  return crossings % 2 == 1;
}

bool SelectionRegion::containsLine(const drawing::PointRecord& previous,
                                   const drawing::PointRecord& current) const {
  return containsPoint(previous.x, previous.y, previous.pen) &&
         containsPoint(current.x, current.y, current.pen);
}

bool SelectionRegion::containsArc(const drawing::ArcRecord& arc) const {
  if (!containsPoint(arc.start.x, arc.start.y, arc.pen) ||
      !containsPoint(arc.end.x, arc.end.y, arc.pen)) {
    return false;
  }
  const double startX = static_cast<double>(arc.start.x) - arc.centre.x;
  const double startY = static_cast<double>(arc.start.y) - arc.centre.y;
  double from = drawing::angleOf(startX, startY);
  double to = drawing::angleOf(static_cast<double>(arc.end.x) - arc.centre.x,
                               static_cast<double>(arc.end.y) - arc.centre.y);
  if (arc.counterClockwise == 0) std::swap(from, to);
  double sweep = from <= to ? to - from : 360.0 - from + to;
  if (sweep == 0.0) sweep = 360.0;  // start and end together: the whole circle
  const double turn = arc.counterClockwise != 0 ? 1.0 : -1.0;
  for (int k = 1; ArcSampleStep * k < sweep; ++k) {
    const double angle = turn * ArcSampleStep * k * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = arc.centre.x + startX * c - startY * s;
    const double y = arc.centre.y + startX * s + startY * c;
    if (!containsPoint(x, y, arc.pen)) return false;
  }
  return true;
}

void SelectionRegion::eraseMarks() const {
  if (!gfx::graphicsOpen()) return;
  const gfx::ViewportSettings savedViewport = gfx::viewSettings();
  const int savedColour = gfx::colour();
  const gfx::WriteMode savedMode = gfx::writeMode();
  ui::MouseHide();
  view::setAreaViewport();
  gfx::setWriteMode(gfx::WriteMode::Copy);
  gfx::setColour(gfx::BLACK);
  if (kind == SelectionKind::Polygon) {
    const int last = lastVertex(count);
    for (int i = 1; i <= last; ++i) {
      drawWorldEdge(vertices[static_cast<size_t>(i - 1)], vertices[static_cast<size_t>(i)]);
    }
  }
  gfx::outTextXY(kLabelX, kLabelY, "All");
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::BLACK);
  for (int i = 1; i <= kLastColour; ++i) {
    const bool chosen = kind == SelectionKind::Colour && colour == i;
    if (kind == SelectionKind::All || colourInUse(i) || chosen) {
      gfx::bar(kSwatchLeft, swatchTop(i), kSwatchRight, swatchBottom(i));
    }
  }
  gfx::setWriteMode(savedMode);
  gfx::setColour(savedColour);
  gfx::setViewport(savedViewport.x1, savedViewport.y1, savedViewport.x2, savedViewport.y2,
                   savedViewport.clip);
  ui::MouseShow();
}

}  // namespace edit
