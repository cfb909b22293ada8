// The Screen menu with its View submenu, the preset views and the
// orientation turned with the mouse.
#include "view/screen_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/pan.h"
#include "view/redraw.h"
#include "view/view_mode.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace view {
namespace {

// --- The Screen menu ---

// The popup, and the columns a release picks its rows in (screen pixels).
constexpr int kMenuLeft = 327, kMenuTop = 40, kMenuRight = 511, kMenuBottom = 193;
constexpr int kRowsRight = 479;
constexpr int kMenuWidth = kMenuRight - kMenuLeft;
constexpr int kItemX = 3;
constexpr std::array<int, 3> kSeparators = {53, 83, 133};  // popup y
constexpr int kEnterLineY = 143;
constexpr int kEnterTop = 183, kEnterBottom = 193;

struct Item {
  std::string_view text;
  int hot;  // character number of the hot letter, from 1
  int y;    // in the popup; the item's screen rows are kMenuTop + y .. + 10
  uint8_t key;
};
constexpr std::array<Item, 11> kItems{{
    {"Zoom", 1, 3, 'Z'},
    {"Unzoom", 1, 13, 'U'},
    {"Redraw", 1, 23, 'R'},
    {"Incremental redraw", 1, 33, 'I'},
    {"Show jaggies", 1, 43, 'S'},
    {"Pan", 1, 63, 'P'},
    {"View", 1, 73, 'V'},
    {"Animate tool", 1, 93, 'A'},
    {"show paTh", 8, 103, 'T'},
    {"show Endpoints", 6, 113, 'E'},
    {"show None", 6, 123, 'N'},
}};

// The check boxes of Animate tool and of the three show modes (popup
// pixels), each 10 rows below the one before.
constexpr int kBoxLeft = 121, kBoxRight = 131, kFirstBoxTop = 91, kBoxStep = 10;
enum CheckBox : int { AnimateBox = 0, PathBox = 1, EndpointsBox = 2, NoneBox = 3 };

void drawCheckMark(int box, bool on) {
  const int top = kFirstBoxTop + box * kBoxStep;
  ui::MouseHide();
  gfx::setColour(on ? gfx::YELLOW : ui::backgroundColor());
  gfx::outTextXY(kBoxLeft + 2, top + 2, "X");
  ui::MouseShow();
}

void drawCheckBoxes() {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (int box = AnimateBox; box <= NoneBox; ++box) {
    const int top = kFirstBoxTop + box * kBoxStep;
    gfx::rectangle(kBoxLeft, top, kBoxRight, top + kBoxStep);
  }
  ui::MouseShow();
  drawCheckMark(AnimateBox, ui::animateTool());
  const uint8_t mode = viewState().showMode;
  drawCheckMark(PathBox, mode == ShowPath);
  drawCheckMark(EndpointsBox, mode == ShowEndpoints);
  drawCheckMark(NoneBox, mode == ShowNone);
}

void drawScreenMenu() {
  ui::OpenPopup(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  for (const Item& item : kItems) {
    // View is not available in the view mode.
    const bool available = item.key != 'V' || !viewMode();
    ui::DrawButton(kItemX, item.y, item.text, available ? item.hot : 0);
  }
  for (const int y : kSeparators) ui::DrawSeparator(y);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kMenuWidth, kEnterLineY, "Press       to accept");
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kMenuWidth, kEnterLineY, "      ENTER          ");
  ui::MouseShow();
  drawCheckBoxes();
}

bool clickOnScreenMenu() {
  for (const Item& item : kItems) {
    const int top = kMenuTop + item.y;
    if (ui::ClickIn(kMenuLeft, top, kRowsRight, top + 10, item.key)) return true;
  }
  return ui::ClickIn(kMenuLeft, kEnterTop, kRowsRight, kEnterBottom, ui::KEY_ENTER);
}

void chooseShowMode(uint8_t mode) {
  viewState().showMode = mode;
  drawCheckMark(PathBox, mode == ShowPath);
  drawCheckMark(EndpointsBox, mode == ShowEndpoints);
  drawCheckMark(NoneBox, mode == ShowNone);
}

// The command of a key that closes the menu; false for the others.
bool runClosingCommand(uint8_t key) {
  switch (key) {
    case 'Z':
      Zoom();
      ui::DrawMenuBar();
      return true;
    case 'U':
      Unzoom();
      return true;
    case 'R':
      ResizeRedraw();
      return true;
    case 'I':
      IncrementalRedraw();
      return true;
    case 'S':
      ShowJaggiesRedraw();
      return true;
    case 'P':
      PanDialog();
      return true;
    case 'V':
      ViewMenu();
      return true;
    case ui::KEY_ENTER:
      Redraw();
      return true;
    default:
      return false;
  }
}

// --- The View submenu ---

constexpr int kViewLeft = 327, kViewTop = 122, kViewRight = 511, kViewBottom = 154;
constexpr int kViewRowsTop = 124;

struct ViewItem {
  std::string_view text;
  int y;  // in the popup; the screen rows are kViewRowsTop + y - 3 .. + 10
  uint8_t key;
};
constexpr std::array<ViewItem, 3> kViewItems{{
    {"Isometric", 3, 'I'},
    {"Mouse", 13, 'M'},
    {"Side", 23, 'S'},
}};

bool clickOnViewMenu() {
  for (const ViewItem& item : kViewItems) {
    const int top = kViewRowsTop + item.y - kViewItems.front().y;
    if (ui::ClickIn(kViewLeft, top, kRowsRight, top + 10, item.key)) return true;
  }
  return false;
}

// --- The axis symbol of the mouse orientation ---

constexpr int kAxisLengthPx = 40;
constexpr int kLetterWidth = 4, kLetterHeight = 6;
constexpr double kDegrees = std::numbers::pi / 180.0;

struct Stroke {
  int x1, y1, x2, y2;
};
// The letters as strokes in a 4 x 6 cell.
constexpr std::array<Stroke, 2> kLetterX{{{0, 0, 4, 6}, {4, 0, 0, 6}}};
constexpr std::array<Stroke, 3> kLetterY{{{0, 0, 2, 3}, {4, 0, 2, 3}, {2, 3, 2, 6}}};
constexpr std::array<Stroke, 3> kLetterZ{{{0, 0, 4, 0}, {4, 0, 0, 6}, {0, 6, 4, 6}}};

template <std::size_t N>
void drawLetter(const std::array<Stroke, N>& strokes, int x, int y) {
  for (const Stroke& s : strokes) gfx::line(x + s.x1, y + s.y1, x + s.x2, y + s.y2);
}

// The three axes from the symbol's centre to their projected unit
// directions, each with its letter: white when it points towards the
// viewer, dark grey otherwise. Exclusive-or: drawn again it is gone.
void drawAxisSymbol() {
  const int cx = gfx::maxX() / 2 + 40, cy = gfx::maxY() / 2 + 10;
  const float aspect = viewState().aspectRatio;
  struct Axis {
    double x, y, z;
    int letter;
  };
  constexpr std::array<Axis, 3> kAxes{{{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 2}}};
  for (const Axis& a : kAxes) {
    const drawing::Point p = projectPoint(a.x, a.y, a.z);
    const int ex = cx + static_cast<int>(std::lround(p.x * kAxisLengthPx * aspect));
    const int ey = cy - static_cast<int>(std::lround(p.y * kAxisLengthPx));
    gfx::setColour(projectedDepth(a.x, a.y, a.z) >= 0.0 ? gfx::WHITE : gfx::DARKGRAY);
    gfx::line(cx, cy, ex, ey);
    // The letter just beyond the axis's end, away from the centre.
    const int lx = ex + (ex >= cx ? 2 : -2 - kLetterWidth);
    const int ly = ey + (ey > cy ? 2 : -2 - kLetterHeight);
    if (a.letter == 0) drawLetter(kLetterX, lx, ly);
    if (a.letter == 1) drawLetter(kLetterY, lx, ly);
    if (a.letter == 2) drawLetter(kLetterZ, lx, ly);
  }
}

// Any press of the left or right button since the last look.
bool buttonPressed() {
  const bool left = mousedrv::pressInfo(mousedrv::Left).count > 0;
  const bool right = mousedrv::pressInfo(mousedrv::Right).count > 0;
  return left || right;
}

// The orientation loop: the symbol turns with the mouse's motion until
// Enter (or a press) or Esc, which it leaves in the key record. Answers
// the angles reached.
ViewAngles turnWithMouse() {
  ViewAngles angles;
  setViewAngles(angles);
  drawAxisSymbol();
  // What the mouse did before the orientation began is not part of it.
  int dx = 0, dy = 0;
  mousedrv::motion(dx, dy);
  buttonPressed();
  ui::KeyRecord& key = ui::currentKey();
  key.code = ui::KEY_NONE;
  while (true) {
    mousedrv::motion(dx, dy);
    if (dx != 0 || dy != 0) {
      drawAxisSymbol();
      // Half a degree for each count.
      angles.tilt += static_cast<float>(dy / 2.0 * kDegrees);
      angles.spin += static_cast<float>(dx / 2.0 * kDegrees);
      setViewAngles(angles);
      drawAxisSymbol();
    }
    if (buttonPressed()) {
      key.code = ui::KEY_ENTER;
      break;
    }
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
      if (key.code == ui::KEY_ENTER || key.code == ui::KEY_ESC) break;
      continue;
    }
    input::waitForInput();
  }
  drawAxisSymbol();
  return angles;
}

}  // namespace

void ScreenMenu() {
  drawScreenMenu();
  while (true) {
    ui::ReadMenuChoice(clickOnScreenMenu);
    // F6, which the key reader serves, may have switched the animation.
    drawCheckMark(AnimateBox, ui::animateTool());
    const uint8_t key = ui::currentKey().code;
    if (key == ui::KEY_ESC) {
      ui::ClosePopup();
      return;
    }
    if (key == 'A') {
      ui::setAnimateTool(!ui::animateTool());
      drawCheckMark(AnimateBox, ui::animateTool());
      continue;
    }
    if (key == 'T' || key == 'E' || key == 'N') {
      chooseShowMode(key == 'T' ? ShowPath : key == 'E' ? ShowEndpoints : ShowNone);
      continue;
    }
    if (key == 'V' && viewMode()) continue;
    // The menu goes before its command draws, which would otherwise come
    // back from under it.
    if (key == 'Z' || key == 'U' || key == 'R' || key == 'I' || key == 'S' || key == 'P' ||
        key == 'V' || key == ui::KEY_ENTER) {
      ui::ClosePopup();
      runClosingCommand(key);
      return;
    }
  }
}

void ViewMenu() {
  ui::OpenPopup(kViewLeft, kViewTop, kViewRight, kViewBottom);
  for (const ViewItem& item : kViewItems) ui::DrawButton(kItemX, item.y, item.text, 1);
  while (true) {
    ui::ReadMenuChoice(clickOnViewMenu);
    const uint8_t key = ui::currentKey().code;
    if (key == ui::KEY_ESC || key == ui::KEY_ENTER) {
      ui::ClosePopup();
      return;
    }
    if (key != 'I' && key != 'M' && key != 'S') continue;
    ui::ClosePopup();
    if (key == 'I') setPresetView(PresetView::Isometric);
    if (key == 'M') mouseOrientation();
    if (key == 'S') setPresetView(PresetView::Side);
    return;
  }
}

ViewAngles presetAngles(PresetView preset) {
  constexpr float kPi = std::numbers::pi_v<float>;
  if (preset == PresetView::Side) return {.tilt = kPi / 2, .turnY = 0.0f, .spin = kPi / 2};
  return {.tilt = kPi / 3, .turnY = 0.0f, .spin = kPi / 4};
}

void setPresetView(PresetView preset) {
  // There is no drawing file to take the extents from.
  if (!app::drawingLoaded() || viewMode()) return;
  setViewAngles(presetAngles(preset));
  enterProjectedView();
}

void mouseOrientation() {
  if (!app::drawingLoaded() || viewMode()) return;
  ui::MouseHide();
  const gfx::ViewportSettings keep = gfx::viewSettings();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::setWriteMode(gfx::WriteMode::Xor);
  ViewAngles angles = turnWithMouse();
  gfx::setWriteMode(gfx::WriteMode::Copy);
  gfx::setViewport(keep.x1, keep.y1, keep.x2, keep.y2, keep.clip);
  ui::MouseShow();
  if (ui::currentKey().code != ui::KEY_ENTER) {
    // Cancelled: the flat view stays.
    setViewAngles({});
    return;
  }
  angles.tilt = -angles.tilt;
  setViewAngles(angles);
  enterProjectedView();
}

}  // namespace view
