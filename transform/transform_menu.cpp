// The Transform menu and its Translate submenu: items with hot letters and
// rows a click picks them by, the chosen item pressed with the others
// greyed while its command runs, the Leave original toggle and the group.
#include "transform/transform_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/graphics.h"
#include "transform/header_transforms.h"
#include "transform/mirror_rotate.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/plot.h"

namespace transform {
namespace {

struct State {
  std::optional<edit::SelectionRegion> group;  // a copy: its marks are gone
  bool leaveOriginal = false;
};
State state;

// A menu's popup and items (screen pixels; the texts at (3, y) of the popup).
struct Item {
  std::string_view text;
  uint8_t key;
  int top;  // the rows a click picks the item in, and its pressed outline
  int bottom;
};
struct Menu {
  int left, top, right, bottom;  // the popup
  int itemRight;                 // the items' right edge
  std::span<const Item> items;
};
constexpr int kItemLeft = 127;
constexpr int kItemX = 3;
constexpr int kTextBelowTop = 2;  // an item's text starts 2 rows below its top
constexpr int kHotLetter = 1;

constexpr std::array<Item, 4> kTransformItems{{
    {"Scale", 'S', 53, 63},
    {"Force", 'F', 63, 73},
    {"Translate", 'T', 73, 83},
    {"Group", 'G', 83, 93},
}};
constexpr Menu kTransformMenu{125, 52, 205, 94, 199, kTransformItems};

constexpr std::array<Item, 6> kTranslateItems{{
    {"Force to origin", 'F', 86, 96},
    {"Center on origin", 'C', 96, 106},
    {"Absolute move", 'A', 116, 126},
    {"Relative move", 'R', 126, 136},
    {"Mirror/Rotate", 'M', 146, 156},
    {"Leave original", 'L', 166, 180},
}};
constexpr Menu kTranslateMenu{125, 85, 269, 180, 255, kTranslateItems};
// The separators between the groups of items (popup rows, drawn 4 lower).
constexpr std::array<int, 3> kTranslateSeparators{23, 53, 73};
// The Leave original box, in the popup, and the X in it.
constexpr int kBoxLeft = 129;
constexpr int kBoxTop = 82;
constexpr int kBoxRight = 139;
constexpr int kBoxBottom = 92;
constexpr int kCrossX = 131;
constexpr int kCrossY = 84;

constexpr std::string_view kGroupPrompt = "Select a window/polygon or color to transform";

int textY(const Menu& menu, const Item& item) {
  return item.top - menu.top + kTextBelowTop;
}

const Item* itemOf(const Menu& menu, uint8_t key) {
  for (const Item& i : menu.items) {
    if (i.key == key) return &i;
  }
  return nullptr;
}

// The Leave original box, with its X when the toggle is on.
void drawToggle() {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  gfx::rectangle(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
  gfx::setColour(state.leaveOriginal ? gfx::YELLOW : gfx::DARKGRAY);
  gfx::outTextXY(kCrossX, kCrossY, "X");
  ui::MouseShow();
}

void openMenu(const Menu& menu) {
  ui::OpenPopup(menu.left, menu.top, menu.right, menu.bottom);
  ui::MouseHide();
  for (const Item& i : menu.items) ui::DrawButton(kItemX, textY(menu, i), i.text, kHotLetter);
  ui::MouseShow();
  if (&menu == &kTranslateMenu) {
    for (const int y : kTranslateSeparators) ui::DrawSeparator(y);
    drawToggle();
  }
}

// Every item greyed, the chosen one written again as a button and pressed.
void showChosen(const Menu& menu, const Item& chosen) {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (const Item& i : menu.items) gfx::outTextXY(kItemX, textY(menu, i), i.text);
  ui::MouseShow();
  ui::DrawButton(kItemX, textY(menu, chosen), chosen.text, kHotLetter);
  ui::PressButton(kItemLeft, chosen.top, menu.itemRight, chosen.bottom);
}

// A key, or a release turned into an item's key: outside the popup Esc,
// inside it on no item nothing (KEY_NONE, the release used up).
void readChoice(const Menu& menu) {
  ui::KeyRecord& key = ui::currentKey();
  key.code = ui::KEY_NONE;
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) {
    ui::ReadCommandKey();
    return;
  }
  if (!ui::ClickIn(menu.left, menu.top, menu.right, menu.bottom, ui::KEY_NONE)) {
    ui::ClickIn(0, 0, gfx::maxX(), gfx::maxY(), ui::KEY_ESC);
    return;
  }
  const bool onItem = std::any_of(menu.items.begin(), menu.items.end(), [&](const Item& i) {
    return ui::ClickIn(kItemLeft, i.top, menu.itemRight, i.bottom, i.key);
  });
  if (!onItem) {
    ui::releaseX() = -1;
    ui::releaseY() = -1;
  }
}

// The menus as they stand while a Translate command runs, put back after
// one was cancelled: the Transform menu with Translate chosen, and the
// Translate menu over it.
void reopenTranslateMenu() {
  ui::CloseAllPopups();
  openMenu(kTransformMenu);
  showChosen(kTransformMenu, *itemOf(kTransformMenu, 'T'));
  openMenu(kTranslateMenu);
}

Move moveOf(uint8_t key) {
  switch (key) {
    case 'F':
      return Move::ToOrigin;
    case 'C':
      return Move::CentreOnOrigin;
    case 'A':
      return Move::Absolute;
    default:
      return Move::Relative;
  }
}

// Mirror/Rotate left with Esc was cancelled; any other end carried it out
// (or found nothing to do).
Outcome runMirrorRotate() {
  MirrorRotateDialog();
  return ui::currentKey().code == ui::KEY_ESC ? Outcome::Cancelled : Outcome::Done;
}

// The Translate menu over the Transform menu. Done when a command was
// carried out (both menus then close), Cancelled when the menu was left.
Outcome TranslateMenu() {
  state.leaveOriginal = false;
  openMenu(kTranslateMenu);
  while (true) {
    readChoice(kTranslateMenu);
    const uint8_t code = ui::currentKey().code;
    if (code == ui::KEY_NONE) continue;
    if (code == ui::KEY_ESC || code == ui::KEY_ENTER) {
      ui::ClosePopup();
      return Outcome::Cancelled;
    }
    const Item* chosen = itemOf(kTranslateMenu, code);
    if (chosen == nullptr) {
      ui::RefusalBeep();
      continue;
    }
    if (code == 'L') {
      state.leaveOriginal = !state.leaveOriginal;
      drawToggle();
      continue;
    }
    showChosen(kTranslateMenu, *chosen);
    if (code == 'M') {
      if (runMirrorRotate() == Outcome::Done) return Outcome::Done;
    } else {
      const LeaveOriginal leave = state.leaveOriginal ? LeaveOriginal::Yes : LeaveOriginal::No;
      if (MoveDrawing(moveOf(code), selectedGroup(), leave) == Outcome::Done) {
        return Outcome::Done;
      }
    }
    reopenTranslateMenu();
  }
}

// Group: the menu closed while the region is picked in the drawing area
// (a zoom there redraws, so the prompt is written again); unless Esc, the
// region is kept without its marks for the next transforms.
void pickGroup() {
  ui::CloseAllPopups();
  {
    edit::SelectionRegion region;
    do {
      view::confinePointerToArea();
      edit::drawRegionPrompt(kGroupPrompt, gfx::WHITE);
      region.pickRegion();
    } while (ui::currentKey().code == 'Z');
    view::freePointer();
    if (ui::currentKey().code != ui::KEY_ESC) state.group.emplace(region);
  }  // the picked region's marks go with it
  edit::drawRegionPrompt(kGroupPrompt, gfx::BLACK);
}

// One chosen item of the Transform menu. Answers whether the menu is done.
bool runTransformItem(const Item& chosen) {
  Outcome outcome = Outcome::Cancelled;
  switch (chosen.key) {
    case 'S':
      showChosen(kTransformMenu, chosen);
      outcome = Scale(selectedGroup());
      break;
    case 'F':
      showChosen(kTransformMenu, chosen);
      outcome = Force(selectedGroup());
      break;
    case 'T':
      showChosen(kTransformMenu, chosen);
      outcome = TranslateMenu();
      break;
    case 'G':
      // A second Group while one is picked does nothing.
      if (state.group) return false;
      pickGroup();
      break;
    default:
      break;
  }
  if (outcome == Outcome::Done) return true;
  ui::CloseAllPopups();
  openMenu(kTransformMenu);
  return false;
}

}  // namespace

void TransformMenu() {
  state.group.reset();
  state.leaveOriginal = false;
  openMenu(kTransformMenu);
  while (true) {
    readChoice(kTransformMenu);
    const uint8_t code = ui::currentKey().code;
    if (code == ui::KEY_NONE) continue;
    if (code == ui::KEY_ESC || code == ui::KEY_ENTER) break;
    const Item* chosen = itemOf(kTransformMenu, code);
    if (chosen == nullptr) {
      ui::RefusalBeep();
      continue;
    }
    if (runTransformItem(*chosen)) break;
  }
  ui::CloseAllPopups();
  state.group.reset();
  state.leaveOriginal = false;
}

const edit::SelectionRegion* selectedGroup() {
  return state.group ? &*state.group : nullptr;
}

bool leaveOriginal() {
  return state.leaveOriginal;
}

void initTransformMenu() {
  state.group.reset();
  state.leaveOriginal = false;
  initHeaderTransforms();
}

}  // namespace transform
