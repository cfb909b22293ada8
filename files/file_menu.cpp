// The File menu: its items with their hot letters, the items that are not
// available, the chosen item pressed while its command runs, and eXit.
//
// Load, Import, Merge, Block write, eDit, Get info and Shell belong to the
// file selector, merge, file information, editor and shell modules; until
// those are part of the program their keys do nothing (the places are
// marked below). Export does no work on any drawing or file.
#include "files/file_menu.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "app/main_loop.h"
#include "app/startup.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace files {
namespace {

struct State {
  bool menuDone = false;
};
State state;

// The menu's popup, and its items: text, hot letter, the y of the text in
// the popup and the item's mouse rectangle (screen pixels).
constexpr int kMenuLeft = 121;
constexpr int kMenuTop = 53;
constexpr int kMenuRight = 217;
constexpr int kMenuBottom = 175;
constexpr int kItemX = 5;
// Clicks are taken from x 123 to 214; the pressed outline reaches 215.
constexpr int kClickLeft = 123;
constexpr int kClickRight = 214;
constexpr int kPressRight = 215;

struct Item {
  std::string_view text;
  int hot;  // the hot letter's place in the text, from 1
  int y;    // the text's y in the popup
  int top;  // the mouse rectangle's rows (screen pixels)
  int bottom;
  uint8_t key;
};
constexpr std::array<Item, 9> kItems{{
    {"Load", 1, 3, 54, 64, 'L'},
    {"Import", 1, 13, 64, 74, 'I'},
    {"Export", 1, 23, 74, 84, 'E'},
    {"Merge", 1, 43, 94, 104, 'M'},
    {"Block write", 1, 53, 104, 114, 'B'},
    {"eDit", 2, 73, 124, 134, 'D'},
    {"Get info", 1, 83, 134, 144, 'G'},
    {"Shell", 1, 93, 144, 154, 'S'},
    {"eXit", 2, 113, 164, 174, 'X'},
}};
// The separators lie under these y (each line 4 pixels lower).
constexpr std::array<int, 3> kSeparators{33, 63, 103};

const Item& item(uint8_t key) {
  for (const Item& i : kItems) {
    if (i.key == key) return i;
  }
  return kItems.back();
}

// The hot letter of an item drawn again in white: the item is not available.
void dimHotLetter(const Item& i) {
  const auto at = static_cast<std::size_t>(i.hot - 1);
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kItemX + 8 * (i.hot - 1), i.y, i.text.substr(at, 1));
}

void drawMenu() {
  for (const Item& i : kItems) ui::DrawButton(kItemX, i.y, i.text, i.hot);
  for (const int y : kSeparators) ui::DrawSeparator(y);
  if (!app::drawingLoaded()) {
    for (const uint8_t key : {'E', 'M', 'B'}) dimHotLetter(item(key));
  }
  if (settings::record().editorExecutable.str().empty()) dimHotLetter(item('D'));
}

// Every item in light grey without its hot letter, and the chosen one
// drawn again as a button, so that only it looks active.
void showChosen(const Item& chosen) {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (const Item& i : kItems) gfx::outTextXY(kItemX, i.y, i.text);
  ui::MouseShow();
  ui::DrawButton(kItemX, chosen.y, chosen.text, chosen.hot);
}

// The standard input step of the menu: a key, or a release turned into an
// item's key; a release on no item counts as Esc.
void readChoice() {
  ui::KeyRecord& key = ui::currentKey();
  key.code = ui::KEY_NONE;
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) {
    ui::ReadCommandKey();
    return;
  }
  for (const Item& i : kItems) {
    if (ui::ClickIn(kClickLeft, i.top, kClickRight, i.bottom, i.key)) return;
  }
  key.code = ui::KEY_ESC;
}

// Acts on the key the menu read.
void actOn(uint8_t code) {
  switch (code) {
    case ui::KEY_ESC:
      state.menuDone = true;
      break;
    case ui::KEY_EXTENDED:
    case ui::KEY_HANDLED:  // an accelerator window was closed with the mouse
      break;
    case 'L':
      // Load: the chosen item shown and pressed, the file selector for a
      // drawing; then the item released unless the menu is done.
      break;
    case 'I':
      // Import: the same with the file selector for a plot file.
      break;
    case 'E':
      // Export changes no drawing and no file; the menu stays open.
      showChosen(item('E'));
      break;
    case 'M':
      // Merge, refused without a sound until a drawing file is chosen; the
      // menu is done unless it ended with Esc.
      break;
    case 'B':
      // Block write, refused without a sound until a drawing file is
      // chosen; it finishes the menu itself.
      break;
    case 'D':
      // The editor dialog, refused without a sound while no editor is
      // configured; the menu is done when it ended with Enter.
      break;
    case 'G':
      // The file information dialog.
      break;
    case 'S':
      // The command shell; the menu is done.
      break;
    case 'X': {
      const Item& exit = item('X');
      ui::PressButton(kClickLeft, exit.top, kPressRight, exit.bottom);
      Exit();
      ui::ReleaseButton(kClickLeft, exit.top, kPressRight, exit.bottom);
      break;
    }
    default:
      ui::RefusalBeep();
      break;
  }
}

// The question before leaving a drawing that has not been exported, centred
// on the drawing area; the left part of the box, up to x 376, answers Yes.
constexpr int kQuestionLeftOfCentre = 40;
constexpr int kQuestionWidth = 290;
constexpr int kQuestionHeight = 47;
constexpr int kYesAreaRight = 376;

bool exitAnyway() {
  const int x = (gfx::maxX() - 81) / 2 - kQuestionLeftOfCentre;
  const int y = (gfx::maxY() - 21) / 2;
  ui::OpenPopup(x, y, x + kQuestionWidth, y + kQuestionHeight);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(5, 8, "This drawing has not been exported.");
  gfx::outTextXY(5, 18, "           Exit anyway?");
  gfx::outTextXY(5, 33, "            es       o");
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(5, 33, "           Y        N");
  ui::MouseShow();
  ui::KeyRecord& key = ui::currentKey();
  key.code = ui::KEY_NONE;
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) {
    ui::ReadCommandKey();
  } else {
    ui::ClickIn(x, y, kYesAreaRight, y + kQuestionHeight, 'Y');
  }
  ui::ClosePopup();
  return key.code == 'Y';
}

}  // namespace

void OpenFileMenu() {
  ui::OpenPopup(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  state.menuDone = false;
  while (!state.menuDone && !app::quitRequested()) {
    drawMenu();
    readChoice();
    actOn(ui::currentKey().code);
  }
  ui::ClosePopup();
  dos::changeDirectory(app::startDirectory());
}

void Exit() {
  const bool loaded = app::drawingLoaded();
  const bool exported = app::drawingExported();
  if (loaded == exported) {
    app::quitRequested() = true;
  } else if (loaded && exitAnyway()) {
    app::quitRequested() = true;
  }
}

bool& menuDone() {
  return state.menuDone;
}

void initFileMenu() {
  state = State{};
}

}  // namespace files
