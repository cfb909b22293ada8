// The main loop: the click table that turns a release into a key, and the
// three dispatch stages with each command's answer when no drawing is
// loaded.
//
// Commands whose modules are not part of the program yet are marked below
// by a comment naming the command; their keys do nothing until then, apart
// from the refusal beep that the command gives without a drawing.
#include "app/main_loop.h"

#include <array>
#include <cstdint>

#include "app/undo.h"
#include "app/working_files.h"
#include "edit/arc_conversion.h"
#include "edit/delete_selection.h"
#include "edit/modify_menu.h"
#include "files/file_menu.h"
#include "platform/graphics.h"
#include "settings/default_menu.h"
#include "tools/other_menu.h"
#include "transform/transform_menu.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "ui/side_panel_entry.h"
#include "view/pan.h"
#include "view/projection.h"
#include "view/redraw.h"
#include "view/screen_menu.h"
#include "view/tool_picture.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace app {
namespace {

struct State {
  bool quitRequested = false;
  bool drawingLoaded = false;
  bool drawingExported = false;
  bool drawingFileChosen = false;
};
State state;

// Scan codes of the extended keys the loop serves itself.
constexpr uint8_t kScanAltA = 30;
constexpr uint8_t kScanAltZ = 44;  // also F2, which the key reader turns into Alt-Z
constexpr uint8_t kScanF4 = 62;
constexpr uint8_t kScanF5 = 63;
constexpr uint8_t kScanF8 = 66;

// A screen area of the click table. A right edge of 0 or less is measured
// from maxX.
struct ClickArea {
  int x1, y1, x2, y2;
  uint8_t code;
};

// Tested in this order; the first that holds the release decides.
constexpr std::array<ClickArea, 12> kClickAreas{{
    {0, 284, 81, 294, 'B'},  // the toggle rows of the side panel
    {0, 305, 81, 314, 'A'},
    {0, 315, 81, 324, 'E'},
    {0, 295, 81, 304, 'V'},
    {81, 0, 124, 21, 'F'},  // the menu bar's items
    {125, 0, 210, 21, 'T'},
    {211, 0, 274, 21, 'M'},
    {275, 0, 323, 21, 'U'},
    {324, 0, 386, 21, 'S'},
    {387, 0, 459, 21, 'D'},
    {460, 0, -OtherItemRightFromRight, 21, 'O'},
    {0, 21, 81, 31, 'C'},  // the "Contour" heading
}};

// The product name at the left of the menu bar.
constexpr ClickArea kProductNameArea{0, 0, 81, 21, ui::KEY_NONE};

int rightEdge(int x2) {
  return x2 > 0 ? x2 : gfx::maxX() + x2;
}

// A release on no area of the table may still be the product name's (the
// about box) or a side-panel value's.
void takeRelease() {
  for (const ClickArea& area : kClickAreas) {
    if (ui::ClickIn(area.x1, area.y1, rightEdge(area.x2), area.y2, area.code)) return;
  }
  const ClickArea& name = kProductNameArea;
  if (ui::ClickIn(name.x1, name.y1, name.x2, name.y2, ui::KEY_NONE)) {
    // The key that closed the box was its own: the code stays none.
    settings::ShowAbout();
    ui::currentKey().code = ui::KEY_NONE;
  }
  ui::SidePanelClick();
}

// A menu-bar command: its item pressed while it runs, then the menu bar
// redrawn when the command can change what is available.
enum class MenuBarAfter : uint8_t { Keep, Redraw };
void runMenuBarCommand(char item, void (*command)(), MenuBarAfter after) {
  const MenuItemBox box = menuItemBox(item);
  ui::PressButton(box.x1, box.y1, box.x2, box.y2);
  command();
  ui::ReleaseButton(box.x1, box.y1, box.x2, box.y2);
  if (after == MenuBarAfter::Redraw) ui::DrawMenuBar();
}

// The extended keys of the second stage.
void dispatchExtendedViewKey(uint8_t scan) {
  switch (scan) {
    case kScanAltZ:
      // Unzoom asks for no drawing and never beeps; without one there is
      // nothing to show at the new scale, so the view stays as it is.
      if (state.drawingLoaded) view::Unzoom();
      break;
    case kScanF4:
    case kScanAltA:
      if (!view::viewMode()) {
        // Arc conversion; without a drawing there is nothing to convert.
        if (state.drawingLoaded) {
          edit::convertArcs();
        } else {
          ui::RefusalBeep();
        }
      }
      break;
    case kScanF5:
      // Delete by window. Without a drawing there is nothing to pick from.
      if (!view::viewMode() && state.drawingLoaded) edit::deleteSelection();
      break;
    default:
      break;
  }
}

// The third stage: the menu bar's commands and the projected-view keys.
void dispatchMenuBarKey() {
  const ui::KeyRecord key = ui::currentKey();
  const bool loaded = state.drawingLoaded;
  if (key.code == ui::KEY_EXTENDED) {
    if (key.scan == kScanF8 && loaded) {
      runMenuBarCommand(
          'S', [] { view::setPresetView(view::PresetView::Isometric); }, MenuBarAfter::Keep);
    }
    return;
  }
  switch (key.code) {
    case 'B':
      view::DispatchBoundariesKey(loaded);
      break;
    case 'M':
      if (loaded) runMenuBarCommand('M', edit::runModifyMenu, MenuBarAfter::Redraw);
      break;
    case 'F':
      view::viewState().windowMode = false;
      runMenuBarCommand('F', files::OpenFileMenu, MenuBarAfter::Redraw);
      if (state.drawingLoaded) view::windowFromArea();
      break;
    case 'D':
      runMenuBarCommand('D', settings::OpenDefaultSettings, MenuBarAfter::Keep);
      break;
    case 'T':
      if (!loaded) {
        ui::RefusalBeep();
      } else {
        runMenuBarCommand('T', transform::TransformMenu, MenuBarAfter::Redraw);
      }
      break;
    case 'U':
      if (undoState() != UndoState::Nothing) {
        runMenuBarCommand('U', Undo, MenuBarAfter::Redraw);
      } else {
        Undo();  // nothing to undo: it beeps
      }
      break;
    case '@':
      view::mouseOrientation();
      break;
    case '!':
      view::setPresetView(view::PresetView::Isometric);
      break;
    case '#':
      view::setPresetView(view::PresetView::Side);
      break;
    case '$':
      view::TurnToolInArea();
      break;
    default:
      break;
  }
}

}  // namespace

bool& quitRequested() {
  return state.quitRequested;
}
bool& drawingLoaded() {
  return state.drawingLoaded;
}
bool& drawingExported() {
  return state.drawingExported;
}
bool& drawingFileChosen() {
  return state.drawingFileChosen;
}

void importBegins() {
  state.drawingLoaded = false;
  state.drawingExported = false;
  state.quitRequested = false;
}

void importLoadedDrawing() {
  state.drawingLoaded = true;
}

MenuItemBox menuItemBox(char item) {
  switch (item) {
    case 'F':
      return {81, 4, 124, 16};
    case 'T':
      return {125, 4, 210, 16};
    case 'M':
      return {211, 4, 274, 16};
    case 'U':
      return {275, 4, 323, 16};
    case 'S':
      return {324, 4, 386, 16};
    case 'D':
      return {387, 4, 459, 16};
    case 'O':
      return {460, 4, gfx::maxX() - OtherItemRightFromRight, 16};
    case 'C':
      return {4, 21, 76, 31};
    default:
      return {};
  }
}

void DispatchViewKey() {
  const ui::KeyRecord key = ui::currentKey();
  const bool loaded = state.drawingLoaded;
  if (key.code == ui::KEY_EXTENDED) dispatchExtendedViewKey(key.scan);
  switch (key.code) {
    case 'Z':
      if (loaded) {
        view::Zoom();
        ui::DrawMenuBar();
      }
      return;
    case 'S':
      if (loaded) runMenuBarCommand('S', view::ScreenMenu, MenuBarAfter::Keep);
      return;
    case ui::KEY_GREY:
      if (!loaded) {
        ui::RefusalBeep();
      } else {
        view::Pan(ui::currentKey());
      }
      return;
    case 'C':
      ui::EditContourTable();
      return;
    default:
      break;
  }
  // 'A', 'E', 'V', 'I', 'R', Alt-I and F3.
  view::DispatchDisplayKey(loaded);
}

void MainLoop() {
  state.quitRequested = false;
  view::viewState().windowMode = false;
  undoState() = UndoState::Nothing;
  ui::DrawMenuBar();
  while (!state.quitRequested) {
    ui::MouseSetLimits(0, 0, gfx::maxX(), gfx::maxY());
    ui::currentKey().code = ui::KEY_NONE;
    ui::WaitForKeyOrClick();
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
    } else {
      takeRelease();
    }
    if (ui::currentKey().code == 'O') {
      runMenuBarCommand('O', tools::OpenOtherMenu, MenuBarAfter::Keep);
    }
    DispatchViewKey();
    dispatchMenuBarKey();
  }
}

void initMainLoop() {
  state = State{};
}

}  // namespace app
