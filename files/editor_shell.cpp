// eDit and Shell, reached from the File menu.
//
// Both run a program outside the system with the graphics screen closed
// and draw the whole screen again when it has ended. The program and its
// command line go to dos::exec, which starts the program itself, never a
// shell, with the command line split into arguments: nothing in a file
// name is ever run as a command. A program that cannot be started returns
// at once, and the screen comes back all the same.
#include "files/editor_shell.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "files/file_menu.h"
#include "files/file_selector.h"
#include "platform/backend.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/redraw.h"

namespace files {
namespace {

constexpr std::string_view kNoneSelected = "   none selected.";
constexpr std::string_view kShellFallback = "C:\\COMMAND.COM";

// The editor's window and its rows (screen pixels).
constexpr int kLeft = 121;
constexpr int kTop = 135;
constexpr int kRight = 502;
constexpr int kBottom = 186;
constexpr int kWidth = kRight - kLeft;
constexpr int kItemX = 3;
constexpr int kTextY = 33;
constexpr int kBarRight = 370;
constexpr int kBarBottom = 42;
constexpr int kEnterY = 43;
// The Other: field.
constexpr int kFieldLeft = 124;
constexpr int kFieldRight = 498;
constexpr int kFieldTop = 168;

struct Row {
  const char* text;
  int hot;
  int y;
};
constexpr Row kNciRow{"NCI", 3, 3};
constexpr Row kNcRow{"NC", 1, 13};
constexpr Row kOtherRow{"Other:", 1, 23};

// The file names and masks of Other:, wildcards included.
constexpr ui::AcceptList kOtherChars = ui::FileMaskChars;

void drawFileText(const std::string& text, int colour) {
  ui::MouseHide();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kItemX, kTextY, kBarRight, kBarBottom);
  gfx::setColour(colour);
  gfx::outTextXY(kItemX, kTextY, text);
  ui::MouseShow();
}

void drawWindow(const std::string& text) {
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kWidth, kEnterY, "Press ENTER to edit.");
  ui::MouseShow();
  for (const Row& row : {kNciRow, kNcRow, kOtherRow}) {
    ui::DrawButton(kItemX, row.y, row.text, row.hot);
  }
  drawFileText(text, gfx::YELLOW);
  ui::MouseHide();
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kWidth, kEnterY, "      ENTER         ");
  ui::MouseShow();
}

// Everything in light grey and the chosen row as a button, while the
// selector runs for it.
void showChosen(const Row& chosen, const std::string& text) {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  ui::CenterText(kWidth, kEnterY, "Press ENTER to edit.");
  for (const Row& row : {kNciRow, kNcRow, kOtherRow}) gfx::outTextXY(kItemX, row.y, row.text);
  ui::MouseShow();
  drawFileText(text, gfx::LIGHTGRAY);
  ui::DrawButton(kItemX, chosen.y, chosen.text, chosen.hot);
}

// A key, or a release turned into the key of its row: the NCI row, the NC
// row, the Other: row with the file text under it, the ENTER line; any
// other release is Esc.
void readCommand() {
  if (ui::ReadKeyOrRelease()) return;
  if (ui::ClickIn(kLeft, 135, kRight, 147, 'I')) return;
  if (ui::ClickIn(kLeft, 148, kRight, 158, 'N')) return;
  if (ui::ClickIn(kLeft, 158, kRight, 178, 'O')) return;
  if (ui::ClickIn(kLeft, 168, kRight, 186, ui::KEY_ENTER)) return;
  ui::ClickIn(0, 0, gfx::maxX(), gfx::maxY(), ui::KEY_ESC);
}

void editOther(std::string& text) {
  if (text == kNoneSelected) text.clear();
  ui::LineField field;
  field.x1 = kFieldLeft;
  field.y1 = kFieldTop;
  field.x2 = kFieldRight;
  field.accept = kOtherChars;
  ui::EditLine(text, field);
  if (text.empty()) text = kNoneSelected;
  drawFileText(text, gfx::YELLOW);
}

void chooseThroughSelector(const Row& row, SelectorKind kind, std::string& text) {
  showChosen(row, text);
  SelectFile(kind);
  if (!selectedName().empty()) text = selectedName();
}

// Runs `program` with the command line `arguments` between LeaveGraphics
// and ReturnToGraphics.
void runOutside(const std::string& program, const std::string& arguments) {
  int exitCode = 0;
  // What the program answers, and whether it started at all, changes
  // nothing here.
  dos::exec(program, arguments, exitCode);
}

}  // namespace

void LeaveGraphics() {
  ui::CloseAllPopups();
  gfx::closeGraph();
  platform::leaveGraphics();
}

void ReturnToGraphics() {
  gfx::initGraph();
  ui::ClearScreen(ui::ClearAndDrawFrame);
  if (app::drawingLoaded()) view::Redraw();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  platform::returnToGraphics();
}

void RunEditor() {
  ui::KeyRecord& key = ui::currentKey();
  std::string text(kNoneSelected);
  ui::OpenPopup(kLeft, kTop, kRight, kBottom);
  drawWindow(text);
  while (true) {
    readCommand();
    switch (key.code) {
      case 'O':
        editOther(text);
        continue;
      case 'I':
        chooseThroughSelector(kNciRow, SelectorKind::EditNci, text);
        drawWindow(text);
        continue;
      case 'N':
        chooseThroughSelector(kNcRow, SelectorKind::EditNc, text);
        drawWindow(text);
        continue;
      case ui::KEY_ENTER: {
        LeaveGraphics();
        const std::string arguments = text == kNoneSelected ? std::string() : text;
        runOutside(settings::record().editorExecutable.str(), arguments);
        ReturnToGraphics();
        menuDone() = true;
        key.code = ui::KEY_ENTER;
        return;
      }
      case ui::KEY_ESC:
        ui::ClosePopup();
        return;
      default:
        continue;
    }
  }
}

void RunShell() {
  menuDone() = true;
  LeaveGraphics();
  std::fputs("Type exit to resume Cutweaver.\n", stdout);
  std::fflush(stdout);
  std::string shell = dos::getEnv("COMSPEC");
  if (shell.empty()) shell = kShellFallback;
  runOutside(shell, "");
  ReturnToGraphics();
}

}  // namespace files
