// The Modify menu: its four items with their hot letters, the chosen item
// shown pressed with the others greyed while its command runs, and what the
// code a command leaves behind makes of the menu.
#include "edit/modify_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "edit/arc_conversion.h"
#include "edit/cleanup_menu.h"
#include "edit/delete_selection.h"
#include "edit/reassign_colours.h"
#include "platform/graphics.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace edit {
namespace {

// The menu's popup (screen pixels).
constexpr int kMenuLeft = 215;
constexpr int kMenuTop = 40;
constexpr int kMenuRight = 351;
constexpr int kMenuBottom = 82;
constexpr int kItemX = 3;
// The pressed outline of a chosen item (screen pixels).
constexpr int kPressLeft = 217;
constexpr int kPressRight = 349;

struct Item {
  std::string_view text;
  int y;    // the text's y in the popup
  int top;  // the item's screen rows, which a release picks it in
  int bottom;
  uint8_t key;
};
constexpr std::array<Item, 4> kItems{{
    {"Arcs", 3, 40, 50, 'A'},
    {"Delete", 13, 50, 60, 'D'},
    {"Clean-up", 23, 60, 70, 'C'},
    {"Reassign colors", 33, 70, 80, 'R'},
}};
constexpr int kHotLetter = 1;

const Item& item(uint8_t key) {
  for (const Item& i : kItems) {
    if (i.key == key) return i;
  }
  return kItems.front();
}

void drawMenu() {
  ui::OpenPopup(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  for (const Item& i : kItems) ui::DrawButton(kItemX, i.y, i.text, kHotLetter);
}

// A key, or a release turned into an item's key; a release beside the
// items counts as Esc.
void readChoice() {
  ui::ReadMenuChoice([] {
    return std::any_of(kItems.begin(), kItems.end(), [](const Item& i) {
      return ui::ClickIn(kMenuLeft, i.top, kMenuRight, i.bottom, i.key);
    });
  });
}

// Every item greyed, the chosen one written again as a button and pressed.
void showChosen(const Item& chosen) {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (const Item& i : kItems) gfx::outTextXY(kItemX, i.y, i.text);
  ui::MouseShow();
  ui::DrawButton(kItemX, chosen.y, chosen.text, kHotLetter);
  ui::PressButton(kPressLeft, chosen.top + 1, kPressRight, chosen.top + 11);
}

void runArcs() {
  showChosen(item('A'));
  ui::KeyRecord& key = ui::currentKey();
  key.code = ' ';
  convertArcs();
  if (key.code == 'Y' || key.code == 'N') key.code = ui::KEY_ENTER;
}

void runCleanUp() {
  showChosen(item('C'));
  runCleanupMenu();
}

void runReassign() {
  showChosen(item('R'));
  reassignColours();
}

// How a round of the menu ended.
enum class MenuEnd : uint8_t { Closed, Reopen };

// Reads choices and runs them until the menu is done with.
MenuEnd runChoices() {
  while (true) {
    readChoice();
    switch (ui::currentKey().code) {
      case 'A':
        runArcs();
        break;
      case 'D':
        deleteSelection();
        break;
      case 'C':
        runCleanUp();
        break;
      case 'R':
        runReassign();
        break;
      case ui::KEY_ESC:
      case ui::KEY_ENTER:
        ui::ClosePopup();
        return MenuEnd::Closed;
      default:
        continue;
    }
    // What the command left: Esc, cancelled before its pass, brings the
    // menu back; Enter, done, closes it; anything else reads on.
    const uint8_t code = ui::currentKey().code;
    if (code == ui::KEY_ESC) return MenuEnd::Reopen;
    if (code == ui::KEY_ENTER) {
      ui::ClosePopup();
      return MenuEnd::Closed;
    }
  }
}

}  // namespace

void runModifyMenu() {
  while (true) {
    drawMenu();
    if (runChoices() == MenuEnd::Closed) return;
    ui::CloseAllPopups();
  }
}

}  // namespace edit
