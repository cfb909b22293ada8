// Panning by the cursor keys and the Pan dialog's arrow buttons.
#include "view/pan.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/graphics.h"
#include "ui/popup.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace view {
namespace {

using Rect = ui::ScreenRect;

// An arrow button of the Pan dialog, in screen pixels. The half towards
// the middle of the dialog pans by a quarter of the window and shows a
// single arrow; the outer half pans by the whole window and shows a double
// one: a double chevron across, the arrow twice along the vertical.
struct ArrowButton {
  Rect button;
  Rect nearHalf;
  Rect farHalf;
  char nearGlyph;
  char farGlyph;
  int farRepeatDy;  // the far glyph's second copy this far towards the tip
  uint8_t nearScan;
  uint8_t farScan;
};

// Glyphs of the font's code page.
constexpr char kArrowUp = 0x18, kArrowDown = 0x19, kArrowRight = 0x1A, kArrowLeft = 0x1B;
constexpr char kChevronsLeft = static_cast<char>(0xAE), kChevronsRight = static_cast<char>(0xAF);
constexpr int kRepeatPx = 3;

constexpr std::array<ArrowButton, 4> kButtons{{
    {{537, 43, 556, 73},
     {537, 58, 556, 73},
     {537, 43, 556, 57},
     kArrowUp,
     kArrowUp,
     -kRepeatPx,
     ScanUp,
     ScanCtrlUp},
    {{537, 98, 556, 128},
     {537, 98, 556, 113},
     {537, 114, 556, 128},
     kArrowDown,
     kArrowDown,
     kRepeatPx,
     ScanDown,
     ScanCtrlDown},
    {{504, 76, 534, 95},
     {519, 76, 534, 95},
     {504, 76, 518, 95},
     kArrowLeft,
     kChevronsLeft,
     0,
     ScanLeft,
     ScanCtrlLeft},
    {{559, 76, 590, 95},
     {559, 76, 574, 95},
     {575, 76, 590, 95},
     kArrowRight,
     kChevronsRight,
     0,
     ScanRight,
     ScanCtrlRight},
}};

// A glyph, or two copies `repeatDy` apart, in the middle of `half`, drawn
// in the button's popup, whose viewport is the button's rectangle.
void drawGlyph(const Rect& button, const Rect& half, char glyph, int repeatDy) {
  const std::string text(1, glyph);
  const int height = 8 + std::abs(repeatDy);
  const int x = half.x1 - button.x1 + (half.x2 - half.x1 + 1 - 8) / 2;
  const int top = half.y1 - button.y1 + (half.y2 - half.y1 + 1 - height) / 2;
  const int y = repeatDy < 0 ? top - repeatDy : top;
  gfx::outTextXY(x, y, text);
  if (repeatDy != 0) gfx::outTextXY(x, y + repeatDy, text);
}

void openButtons() {
  for (const ArrowButton& b : kButtons) {
    ui::OpenPopup(b.button.x1, b.button.y1, b.button.x2, b.button.y2);
    ui::MouseHide();
    gfx::setColour(gfx::WHITE);
    drawGlyph(b.button, b.nearHalf, b.nearGlyph, 0);
    drawGlyph(b.button, b.farHalf, b.farGlyph, b.farRepeatDy);
    ui::MouseShow();
  }
}

void closeButtons() {
  for (size_t i = 0; i < kButtons.size(); ++i) ui::ClosePopup();
}

// The panning key of a click on a button, or 0 beside them.
uint8_t scanAt(int x, int y) {
  for (const ArrowButton& b : kButtons) {
    if (b.nearHalf.contains(x, y)) return b.nearScan;
    if (b.farHalf.contains(x, y)) return b.farScan;
  }
  return 0;
}

// The redraw covers the buttons: they are taken down first and put up
// again over the new picture, so that they save what it shows under them.
void panUnderButtons(const ui::KeyRecord& key) {
  closeButtons();
  Pan(key);
  openButtons();
}

}  // namespace

bool isPanKey(const ui::KeyRecord& key) {
  if (key.code != ui::KEY_GREY && key.code != ui::KEY_EXTENDED) return false;
  switch (key.scan) {
    case ScanUp:
    case ScanDown:
    case ScanLeft:
    case ScanRight:
    case ScanCtrlUp:
    case ScanCtrlDown:
    case ScanCtrlLeft:
    case ScanCtrlRight:
      return true;
    default:
      return false;
  }
}

void Pan(const ui::KeyRecord& key) {
  if (!isPanKey(key)) return;
  ViewState& v = viewState();
  VisibleWindow& window = v.visibleWindow;
  const float width = std::fabs(window.maxX - window.minX);
  const float height = std::fabs(window.maxY - window.minY);
  float dx = 0.0f, dy = 0.0f;
  switch (key.scan) {
    case ScanUp:
      dy = height / 4.0f;
      break;
    case ScanDown:
      dy = -height / 4.0f;
      break;
    case ScanLeft:
      dx = -width / 4.0f;
      break;
    case ScanRight:
      dx = width / 4.0f;
      break;
    case ScanCtrlUp:
      dy = height;
      break;
    case ScanCtrlDown:
      dy = -height;
      break;
    case ScanCtrlLeft:
      dx = -width;
      break;
    default:  // ScanCtrlRight
      dx = width;
      break;
  }
  window.minX += dx;
  window.maxX += dx;
  window.minY += dy;
  window.maxY += dy;
  v.windowMode = true;
  redrawView();
  // Unzoomed, the panned view lasts until the next redraw fits the drawing.
  if (v.zoomDepth == 0) v.windowMode = false;
  ui::currentKey().code = 0;
}

void PanDialog() {
  openButtons();
  while (true) {
    ui::WaitForKeyOrClick();
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
      const ui::KeyRecord key = ui::currentKey();
      if (key.code == ui::KEY_ESC) break;
      if (isPanKey(key)) panUnderButtons(key);
      continue;
    }
    const uint8_t scan = scanAt(ui::releaseX(), ui::releaseY());
    ui::releaseX() = -1;
    ui::releaseY() = -1;
    if (scan == 0) break;
    panUnderButtons({ui::KEY_GREY, scan});
  }
  closeButtons();
  ui::currentKey().code = ui::KEY_ESC;
}

}  // namespace view
