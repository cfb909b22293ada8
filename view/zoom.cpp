// The zoom dialog with its box, handles and magnification readout, the
// stack of windows the zoom steps saved, unzoom, and the rubber-band box.
#include "view/zoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/graphics.h"
#include "platform/input.h"
#include "ui/input.h"
#include "view/pan.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace view {
namespace {

struct State {
  // Slot n holds the window in force before zoom step n (slot 0 unused).
  std::array<VisibleWindow, MaxZoomDepth + 1> zoomStack{};
  void (*redrawHook)() = nullptr;
};
State state;

// The starting box leaves a tenth of the area free on every side; unzoom
// at depth 0 takes an eighth more on every side.
constexpr float kStartFraction = 0.9f;
constexpr float kUnzoomFraction = 1.125f;

// The centre handle's cross reaches this far to each side.
constexpr int kCrossHalfWidthPx = 7;
constexpr int kCrossHalfHeightPx = 5;

// The magnification readout in the side panel's bottom bar; a release on
// the bottom of the side panel accepts the box.
constexpr int kReadoutLeft = 3, kReadoutRight = 76;
constexpr int kReadoutTopFromBottom = 20, kReadoutBottomFromBottom = 4;
constexpr int kReadoutTextX = 4, kReadoutTextFromBottom = 12;
constexpr size_t kReadoutDigits = 6;
constexpr int kAcceptRight = 81, kAcceptTopFromBottom = 24;

// Ctrl with the '-' of the main keyboard, and with the grey '+' and '-'.
constexpr uint8_t kCodeCtrlMinus = 31;
constexpr uint8_t kScanMinus = 12;
constexpr uint8_t kScanCtrlGreyPlus = 0x90;
constexpr uint8_t kScanCtrlGreyMinus = 0x8E;

// The zoom box in area pixels, kept in fractions of a pixel as it grows by
// W / H at a time.
struct ZoomBox {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
  float centreX() const { return (left + right) / 2.0f; }
  float centreY() const { return (top + bottom) / 2.0f; }
};

void drawHandle(int x, int y) {
  gfx::rectangle(x - ZoomHandleHalfPx, y - ZoomHandleHalfPx, x + ZoomHandleHalfPx,
                 y + ZoomHandleHalfPx);
}

// The box with its corner and centre handles and the centre cross, in
// exclusive-or white: drawn again, it is gone. The mode is set each time,
// as a window opened from the key reader may have changed it.
void drawZoomBox(const ZoomBox& box) {
  ui::MouseHide();
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setColour(gfx::WHITE);
  const int left = toPixel(box.left), top = toPixel(box.top);
  const int right = toPixel(box.right), bottom = toPixel(box.bottom);
  gfx::rectangle(left, top, right, bottom);
  drawHandle(left, top);
  drawHandle(right, top);
  drawHandle(left, bottom);
  drawHandle(right, bottom);
  const int x = toPixel(box.centreX()), y = toPixel(box.centreY());
  drawHandle(x, y);
  gfx::line(x - kCrossHalfWidthPx, y, x + kCrossHalfWidthPx, y);
  gfx::line(x, y - kCrossHalfHeightPx, x, y + kCrossHalfHeightPx);
  ui::MouseShow();
}

struct Dialog {
  float areaWidth = 0.0f;  // W and H: the box keeps their proportions
  float areaHeight = 0.0f;
  float windowWidth = 0.0f;  // the shown window's x extent, drawing units
  ZoomBox box;
  bool boxShown = false;
  float ratio() const { return areaWidth / areaHeight; }
};

enum class DialogEnd : uint8_t { Open, Accepted, Cancelled };

void clearReadoutBar() {
  ui::MouseHide();
  const gfx::ViewportSettings saved = gfx::viewSettings();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kReadoutLeft, gfx::maxY() - kReadoutTopFromBottom, kReadoutRight,
           gfx::maxY() - kReadoutBottomFromBottom);
  gfx::setViewport(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
  ui::MouseShow();
}

// How much larger the box shows the drawing than the window does now, in
// per cent with two decimals, cut to six characters.
std::string magnificationText(const Dialog& d) {
  const ViewState& v = viewState();
  const float boxUnits = d.box.width() / (v.zoom * v.aspectRatio);
  const float percent = d.windowWidth / boxUnits * 100.0f;
  std::array<char, 64> digits{};
  std::snprintf(digits.data(), digits.size(), "%.2f", static_cast<double>(percent));
  std::string text(digits.data());
  if (text.size() > kReadoutDigits) text.resize(kReadoutDigits);
  return " " + text + "%";
}

void showReadout(const Dialog& d) {
  clearReadoutBar();
  ui::MouseHide();
  const gfx::ViewportSettings saved = gfx::viewSettings();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::setWriteMode(gfx::WriteMode::Copy);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kReadoutTextX, gfx::maxY() - kReadoutTextFromBottom, magnificationText(d));
  gfx::setColour(gfx::WHITE);
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setViewport(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
  ui::MouseShow();
}

void changeBox(Dialog& d, const ZoomBox& next) {
  if (d.boxShown) drawZoomBox(d.box);
  d.box = next;
  drawZoomBox(d.box);
  d.boxShown = true;
  showReadout(d);
}

// Growing and shrinking keep the centre: `step` on each side vertically,
// step * W / H horizontally.
void growBox(Dialog& d, float step) {
  const float across = step * d.ratio();
  changeBox(d, {d.box.left - across, d.box.top - step, d.box.right + across, d.box.bottom + step});
}

// Shrinks only while the box is wider than eight steps across and higher
// than eight steps.
void shrinkBox(Dialog& d, float step) {
  const float across = step * d.ratio();
  if (!(d.box.width() > 8.0f * across && d.box.height() > 8.0f * step)) return;
  changeBox(d, {d.box.left + across, d.box.top + step, d.box.right - across, d.box.bottom - step});
}

void moveBox(Dialog& d, float dx, float dy) {
  changeBox(d, {d.box.left + dx, d.box.top + dy, d.box.right + dx, d.box.bottom + dy});
}

// The cursor keys move the box; false for any other key.
bool moveByKey(Dialog& d, const ui::KeyRecord& key) {
  if (key.code != ui::KEY_GREY && key.code != ui::KEY_EXTENDED) return false;
  constexpr float small = ZoomSmallStepPx, large = ZoomLargeStepPx;
  switch (key.scan) {
    case ScanUp:
      moveBox(d, 0.0f, -small);
      return true;
    case ScanDown:
      moveBox(d, 0.0f, small);
      return true;
    case ScanLeft:
      moveBox(d, -small, 0.0f);
      return true;
    case ScanRight:
      moveBox(d, small, 0.0f);
      return true;
    case ScanCtrlUp:
      moveBox(d, 0.0f, -large);
      return true;
    case ScanCtrlDown:
      moveBox(d, 0.0f, large);
      return true;
    case ScanCtrlLeft:
      moveBox(d, -large, 0.0f);
      return true;
    case ScanCtrlRight:
      moveBox(d, large, 0.0f);
      return true;
    default:
      return false;
  }
}

DialogEnd onKey(Dialog& d) {
  const ui::KeyRecord key = ui::currentKey();
  if (key.code == ui::KEY_ENTER) return DialogEnd::Accepted;
  if (key.code == ui::KEY_ESC) return DialogEnd::Cancelled;
  if (key.code == '+') {
    growBox(d, ZoomSmallStepPx);
  } else if (key.code == '-') {
    shrinkBox(d, ZoomSmallStepPx);
  } else if (key.code == kCodeCtrlMinus && key.scan == kScanMinus) {
    shrinkBox(d, ZoomLargeStepPx);
  } else if (key.code == ui::KEY_EXTENDED && key.scan == kScanCtrlGreyPlus) {
    growBox(d, ZoomLargeStepPx);
  } else if (key.code == ui::KEY_EXTENDED && key.scan == kScanCtrlGreyMinus) {
    shrinkBox(d, ZoomLargeStepPx);
  } else if (!moveByKey(d, key)) {
    ui::RefusalBeep();
  }
  return DialogEnd::Open;
}

// Waits for the button to come up and answers where it was released.
void waitForRelease(int& x, int& y) {
  while (ui::MouseButtonDown(x, y)) input::waitForInput();
  ui::MouseReleased(x, y);
}

// The bottom of the side panel, under the readout.
bool inAcceptCorner(int x, int y) {
  return x >= 0 && x <= kAcceptRight && y >= gfx::maxY() - kAcceptTopFromBottom && y <= gfx::maxY();
}

struct Corner {
  bool right;
  bool bottom;
};
constexpr std::array<Corner, 4> kCorners{
    {{false, false}, {true, false}, {false, true}, {true, true}}};

float cornerX(const ZoomBox& box, Corner c) {
  return c.right ? box.right : box.left;
}
float cornerY(const ZoomBox& box, Corner c) {
  return c.bottom ? box.bottom : box.top;
}

bool nearHandle(int x, int y, float handleX, float handleY) {
  return std::abs(x - toPixel(handleX)) <= ZoomHandleHalfPx &&
         std::abs(y - toPixel(handleY)) <= ZoomHandleHalfPx;
}

// The dragged corner follows the pointer on whichever axis changes the box
// more, the other axis follows in the area's proportions, and the opposite
// corner mirrors it about the fixed centre. A box below the smallest size
// is not taken.
void dragCorner(Dialog& d, Corner corner, int pressX, int pressY) {
  confinePointerToArea();
  const float startX = cornerX(d.box, corner), startY = cornerY(d.box, corner);
  const float centreX = d.box.centreX(), centreY = d.box.centreY();
  const float signX = corner.right ? 1.0f : -1.0f;
  const float signY = corner.bottom ? 1.0f : -1.0f;
  int x = pressX, y = pressY, lastX = pressX, lastY = pressY;
  while (ui::MouseButtonDown(x, y)) {
    if (x != lastX || y != lastY) {
      lastX = x;
      lastY = y;
      const float targetX = startX + static_cast<float>(x - pressX);
      const float targetY = startY + static_cast<float>(y - pressY);
      const float halfNow = d.box.width() / 2.0f;
      const float byX = signX * (targetX - centreX);
      const float byY = signY * (targetY - centreY) * d.ratio();
      const float half = std::fabs(byX - halfNow) >= std::fabs(byY - halfNow) ? byX : byY;
      const float halfHeight = half / d.ratio();
      if (2.0f * half >= ZoomSmallestBoxPx && 2.0f * halfHeight >= ZoomSmallestBoxPx) {
        changeBox(d, {centreX - half, centreY - halfHeight, centreX + half, centreY + halfHeight});
      }
    }
    input::waitForInput();
  }
  ui::MouseReleased(x, y);
  freePointer();
}

void dragCentre(Dialog& d, int pressX, int pressY) {
  confinePointerToArea();
  int x = pressX, y = pressY, lastX = pressX, lastY = pressY;
  while (ui::MouseButtonDown(x, y)) {
    if (x != lastX || y != lastY) {
      moveBox(d, static_cast<float>(x - lastX), static_cast<float>(y - lastY));
      lastX = x;
      lastY = y;
    }
    input::waitForInput();
  }
  ui::MouseReleased(x, y);
  freePointer();
}

// A press beside or above the area cancels; one on the bottom of the side
// panel is a click there, which accepts when it is also released there.
DialogEnd pressOutside(int x, int y) {
  if (!inAcceptCorner(x, y)) return DialogEnd::Cancelled;
  waitForRelease(x, y);
  return inAcceptCorner(x, y) ? DialogEnd::Accepted : DialogEnd::Cancelled;
}

// A box drawn anew with the pointer is taken at once; one without width or
// height cancels.
DialogEnd drawNewBox(Dialog& d, int pressX, int pressY) {
  if (d.boxShown) drawZoomBox(d.box);
  d.boxShown = false;
  PixelBox drawn;
  const DragEnd end = DragRubberBand(pressX, pressY, drawn);
  freePointer();
  if (end == DragEnd::Cancelled) return DialogEnd::Cancelled;
  if (drawn.left == drawn.right || drawn.top == drawn.bottom) return DialogEnd::Cancelled;
  d.box = {static_cast<float>(drawn.left), static_cast<float>(drawn.top),
           static_cast<float>(drawn.right), static_cast<float>(drawn.bottom)};
  return DialogEnd::Accepted;
}

DialogEnd onPress(Dialog& d, int x, int y) {
  const int areaX = x - AreaLeft, areaY = y - AreaTop;
  for (const Corner corner : kCorners) {
    if (nearHandle(areaX, areaY, cornerX(d.box, corner), cornerY(d.box, corner))) {
      dragCorner(d, corner, x, y);
      return DialogEnd::Open;
    }
  }
  if (nearHandle(areaX, areaY, d.box.centreX(), d.box.centreY())) {
    dragCentre(d, x, y);
    return DialogEnd::Open;
  }
  if (x < AreaLeft || y < AreaTop) return pressOutside(x, y);
  return drawNewBox(d, x, y);
}

// The dialog: answers whether a box was accepted. Either way visibleWindow
// ends up holding the box in drawing units.
bool runZoomDialog() {
  ViewState& v = viewState();
  windowFromArea();
  Dialog d;
  d.areaWidth = areaWidth();
  d.areaHeight = areaHeight();
  d.windowWidth = std::fabs(v.visibleWindow.maxX - v.visibleWindow.minX);
  const float w = d.areaWidth, h = d.areaHeight;
  d.box = {w - kStartFraction * w, h - kStartFraction * h, kStartFraction * w, kStartFraction * h};

  setAreaViewport();
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setColour(gfx::WHITE);
  freePointer();
  ui::DiscardReleases();
  changeBox(d, d.box);

  DialogEnd end = DialogEnd::Open;
  while (end == DialogEnd::Open) {
    int x = 0, y = 0;
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
      end = onKey(d);
    } else if (ui::MouseButtonDown(x, y)) {
      end = onPress(d, x, y);
    } else if (ui::MouseReleased(x, y)) {
      if (inAcceptCorner(x, y)) end = DialogEnd::Accepted;
    } else {
      input::waitForInput();
    }
  }

  if (d.boxShown) drawZoomBox(d.box);
  clearReadoutBar();
  gfx::setWriteMode(gfx::WriteMode::Copy);
  ui::currentKey().code = end == DialogEnd::Accepted ? 0 : ui::KEY_ESC;
  v.visibleWindow = {d.box.right, d.box.bottom, d.box.left, d.box.top};
  rectToWorld();
  return end == DialogEnd::Accepted;
}

void drawBand(int x1, int y1, int x2, int y2) {
  ui::MouseHide();
  gfx::rectangle(x1, y1, x2, y2);
  ui::MouseShow();
}

}  // namespace

void Zoom() {
  ViewState& v = viewState();
  v.windowMode = true;
  ++v.zoomDepth;
  if (v.zoomDepth > MaxZoomDepth) {
    ui::RefusalBeep();
    --v.zoomDepth;
    return;
  }
  state.zoomStack[v.zoomDepth] = v.visibleWindow;
  if (!runZoomDialog()) {
    v.visibleWindow = state.zoomStack[v.zoomDepth];
    --v.zoomDepth;
    return;
  }
  setAreaViewport();
  redrawView();
}

void Unzoom() {
  ViewState& v = viewState();
  if (v.zoomDepth > 0) {
    v.zoomDepth = std::min<uint8_t>(v.zoomDepth, MaxZoomDepth);
    v.visibleWindow = state.zoomStack[v.zoomDepth];
    --v.zoomDepth;
    if (v.zoomDepth == 0) v.windowMode = false;
  } else {
    const float w = areaWidth(), h = areaHeight();
    v.visibleWindow = {kUnzoomFraction * w, kUnzoomFraction * h, w - kUnzoomFraction * w,
                       h - kUnzoomFraction * h};
    rectToWorld();
    cacheRedrawFactors();
    v.windowMode = true;
  }
  redrawView();
}

void ResetZoom() {
  viewState().windowMode = false;
  viewState().zoomDepth = 0;
}

DragEnd DragRubberBand(int pressX, int pressY, PixelBox& box) {
  const gfx::WriteMode savedMode = gfx::writeMode();
  const int savedColour = gfx::colour();
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::setColour(gfx::WHITE);
  confinePointerToArea();

  const int startX = pressX - AreaLeft, startY = pressY - AreaTop;
  int endX = startX, endY = startY;
  drawBand(startX, startY, endX, endY);
  DragEnd result = DragEnd::Released;
  int x = pressX, y = pressY;
  while (ui::MouseButtonDown(x, y)) {
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
      if (ui::currentKey().code == ui::KEY_ESC) {
        result = DragEnd::Cancelled;
        break;
      }
      // A window the key reader opened may have left another mode.
      gfx::setWriteMode(gfx::WriteMode::Xor);
      gfx::setColour(gfx::WHITE);
    }
    if (x - AreaLeft != endX || y - AreaTop != endY) {
      drawBand(startX, startY, endX, endY);
      endX = x - AreaLeft;
      endY = y - AreaTop;
      drawBand(startX, startY, endX, endY);
    }
    input::waitForInput();
  }
  drawBand(startX, startY, endX, endY);

  if (result == DragEnd::Released) {
    int releaseX = endX + AreaLeft, releaseY = endY + AreaTop;
    ui::MouseReleased(releaseX, releaseY);
    ui::releaseX() = releaseX;
    ui::releaseY() = releaseY;
    endX = releaseX - AreaLeft;
    endY = releaseY - AreaTop;
  }
  box = {std::min(startX, endX), std::min(startY, endY), std::max(startX, endX),
         std::max(startY, endY)};
  gfx::setWriteMode(savedMode);
  gfx::setColour(savedColour);
  return result;
}

ScopedViewRedraw::ScopedViewRedraw(void (*redraw)()) : previous_(state.redrawHook) {
  state.redrawHook = redraw;
}

ScopedViewRedraw::~ScopedViewRedraw() {
  state.redrawHook = previous_;
}

void redrawView() {
  if (state.redrawHook != nullptr) {
    state.redrawHook();
  } else {
    Redraw();
  }
}

void initZoom() {
  state = State{};
}

}  // namespace view
