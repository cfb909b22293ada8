// The Other menu, reached from the menu bar: Measure (only with a drawing),
// Disk space, Time and Accelerators, by hot letter or by a click on a row.
#include "tools/other_menu.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "app/main_loop.h"
#include "platform/graphics.h"
#include "tools/accelerators.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace tools {
namespace {

// The menu's popup (screen pixels).
constexpr int kMenuLeft = 407;
constexpr int kMenuTop = 53;
constexpr int kMenuRight = 511;
constexpr int kMenuBottom = 115;
constexpr int kItemX = 3;
// The pressed outline of Accelerators while its window shows.
constexpr int kPressLeft = 409;
constexpr int kPressTop = 105;
constexpr int kPressRight = 509;
constexpr int kPressBottom = 113;

struct Item {
  std::string_view text;  // in white, a blank where the hot letter goes
  std::string_view full;  // the whole text
  int y;                  // in the popup
  int top;                // the screen rows a release picks it in
  int bottom;
  uint8_t key;
};
constexpr std::array<Item, 4> kItems{{
    {"Measure", "Measure", 3, 54, 64, 'M'},
    {" isk space", "Disk space", 23, 74, 84, 'D'},
    {" ime", "Time", 33, 84, 94, 'T'},
    {"Accelerators", "Accelerators", 53, 104, 114, 'A'},
}};
constexpr std::array<int, 2> kSeparatorsBelow{13, 43};

void drawItems() {
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  for (const Item& item : kItems) gfx::outTextXY(kItemX, item.y, item.text);
  for (const int y : kSeparatorsBelow) ui::DrawSeparator(y);
  gfx::setColour(gfx::YELLOW);
  for (const Item& item : kItems) {
    // Measure needs a drawing: without one its letter stays white.
    if (item.key == 'M' && !app::drawingLoaded()) continue;
    gfx::outTextXY(kItemX, item.y, item.full.substr(0, 1));
  }
  ui::MouseShow();
}

void readChoice() {
  ui::ReadMenuChoice([] {
    for (const Item& item : kItems) {
      if (ui::ClickIn(kMenuLeft, item.top, kMenuRight, item.bottom, item.key)) return true;
    }
    return false;
  });
}

// Accelerators: the items greyed and the chosen one pressed while the help
// shows; the menu is drawn again afterwards.
void showAccelerators() {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (const Item& item : kItems) gfx::outTextXY(kItemX, item.y, item.full);
  ui::MouseShow();
  ui::PressButton(kPressLeft, kPressTop, kPressRight, kPressBottom);
  ui::DrawButton(kItemX, kItems[3].y, kItems[3].full, 1);
  ShowAccelerators();
  ui::ReleaseButton(kPressLeft, kPressTop, kPressRight, kPressBottom);
}

// How the menu goes on after a key.
enum class After : uint8_t { Waiting, Close, Closed };

After actOn(uint8_t code) {
  switch (code) {
    case 'T':
      ShowTime();
      return After::Close;
    case 'D':
      ShowDiskSpace();
      return After::Close;
    case 'M':
      if (!app::drawingLoaded()) return After::Waiting;
      // The measurement needs the whole drawing area in view.
      ui::ClosePopup();
      Measure();
      return After::Closed;
    case 'A':
      showAccelerators();
      drawItems();
      return After::Waiting;
    case ui::KEY_ESC:
      return After::Close;
    default:
      return After::Waiting;
  }
}

}  // namespace

void OpenOtherMenu() {
  if (ui::currentKey().code != 'O') return;
  ui::OpenPopup(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  drawItems();
  After after = After::Waiting;
  while (after == After::Waiting) {
    readChoice();
    after = actOn(ui::currentKey().code);
  }
  if (after == After::Close) ui::ClosePopup();
  ui::currentKey().code = ui::KEY_ESC;
}

}  // namespace tools
