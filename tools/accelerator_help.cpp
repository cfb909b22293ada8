// The help window: the accelerator keys and what they do, until a key or a
// release.
#include "tools/accelerator_help.h"

#include <array>
#include <string_view>

#include "platform/graphics.h"
#include "tools/accelerators.h"
#include "tools/tool_window.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace tools {
namespace {

struct State {
  // The help is open: F10 read inside it goes to its own read and closes
  // it, instead of opening it again.
  bool showing = false;
};
State state;

constexpr int kLeft = 407;
constexpr int kTop = 115;
constexpr int kRight = 634;
constexpr int kBottom = 311;
constexpr int kWidth = kRight - kLeft;
constexpr int kTextX = 3;

// The rows of the table, and the separators below the rows at these y.
struct Row {
  int y;
  std::string_view text;
};
constexpr std::array<Row, 14> kRows{{
    {3, "Zoom                F1/Z"},
    {13, "Redraw/Resize       ALT-F1/R"},
    {23, "Unzoom              F2/ALT-Z"},
    {33, "Refresh             F3"},
    {43, "Incremental redraw     I"},
    {63, "Arc conversion      F4/ALT-A"},
    {73, "Delete window       F5"},
    {93, "Animate tool        F6"},
    {103, "Isometric view      F8"},
    {113, "Pan               {CTRL}\x18\x19\x1b\x1a"},  // the arrows: up, down, left, right
    {123, "Measure                ALT-M"},
    {133, "Disk                   ALT-D"},
    {143, "Time                   ALT-T"},
    {163, "Show this window    F10"},
}};
constexpr std::array<int, 4> kSeparatorsBelow{53, 83, 153, 173};
constexpr int kFootY = 183;
constexpr std::string_view kFoot = "Press ENTER to exit";
constexpr std::string_view kFootKey = "      ENTER        ";

void drawTable() {
  ui::MouseHide();
  for (const int y : kSeparatorsBelow) ui::DrawSeparator(y);
  gfx::setColour(gfx::WHITE);
  for (const Row& row : kRows) gfx::outTextXY(kTextX, row.y, row.text);
  ui::CenterText(kWidth, kFootY, kFoot);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kWidth, kFootY, kFootKey);
  ui::MouseShow();
}

}  // namespace

bool ShowAccelerators() {
  if (state.showing) return false;
  state.showing = true;
  {
    const KeepDrawingState keep;
    ui::OpenPopup(kLeft, kTop, kRight, kBottom);
    drawTable();
    // The closing key is read here, accelerators and all, so the read that
    // brought the help up has nothing left to do either way.
    if (WaitForKeyOrRelease() == ClosedBy::Key) ui::ReadCommandKey();
    ui::currentKey().code = ui::KEY_HANDLED;
    ui::ClosePopup();
  }
  state.showing = false;
  return true;
}

void initAcceleratorHelp() {
  state = State{};
}

}  // namespace tools
