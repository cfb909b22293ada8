// The help window of F10: its table with the arrows of the display font,
// the key that closes it read by the window itself, and F10 inside the
// program's menus and dialogs, which go on as before once it is closed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "drawing/format.h"
#include "edit/cleanup_menu.h"
#include "edit/conversion_dialogs.h"
#include "edit/modify_menu.h"
#include "files/file_menu.h"
#include "platform/graphics.h"
#include "settings/default_menu.h"
#include "tool_session.h"
#include "tools/accelerators.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using testsupport::pixel;

// The popup's inside starts at (407, 115).
constexpr int kLeft = 407;
constexpr int kTop = 115;

bool helpShown() {
  return testsupport::textShown(kLeft + 3, kTop + 3, "Zoom                F1/Z", gfx::WHITE);
}

class AcceleratorHelpTest : public toolstest::ToolSession {};

TEST_F(AcceleratorHelpTest, ListsTheKeysWithTheFontsArrows) {
  start("");
  runToScriptEnd(tools::ShowAccelerators);
  struct Row {
    int y;
    std::string text;
  };
  const Row rows[] = {
      {3, "Zoom                F1/Z"},
      {13, "Redraw/Resize       ALT-F1/R"},
      {23, "Unzoom              F2/ALT-Z"},
      {33, "Refresh             F3"},
      {43, "Incremental redraw     I"},
      {63, "Arc conversion      F4/ALT-A"},
      {73, "Delete window       F5"},
      {93, "Animate tool        F6"},
      {103, "Isometric view      F8"},
      // Up, down, left and right, characters 24, 25, 27 and 26.
      {113, std::string("Pan               {CTRL}") + "\x18\x19\x1b\x1a"},
      {123, "Measure                ALT-M"},
      {133, "Disk                   ALT-D"},
      {143, "Time                   ALT-T"},
      {163, "Show this window    F10"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(exactText(kLeft + 3, kTop + row.y, row.text, gfx::WHITE));
  }
  for (const int y : {53, 83, 153, 173})
    EXPECT_EQ(pixel(kLeft + 100, kTop + y + 4), gfx::LIGHTGRAY);
  // The foot, centred in 227, with ENTER in yellow.
  const int footX = kLeft + (227 - 8 * 19) / 2;
  EXPECT_TRUE(exactText(footX, kTop + 183, "Press", gfx::WHITE));
  EXPECT_TRUE(exactText(footX + 6 * 8, kTop + 183, "ENTER", gfx::YELLOW));
  EXPECT_TRUE(exactText(footX + 12 * 8, kTop + 183, "to exit", gfx::WHITE));
}

TEST_F(AcceleratorHelpTest, ReadsTheKeyThatClosesItAndLeavesNothingToDo) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"a key", "key q\n"},
      {"a click", "click 10 10\n"},
      // F10 inside the help is the key that closes it, not a second help.
      {"F10 again", "key F10\n"},
      // The time window opens over the help; the key that closes it is
      // thrown away and the help still waits.
      {"Alt-T, closed by a key, then a key", "key Alt+T\nkey x\nkey q\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    const std::vector<uint8_t> before = screen();
    runToEnd(tools::ShowAccelerators);
    EXPECT_FALSE(ui::KeyWaiting());
    EXPECT_EQ(ui::currentKey().code, ui::KEY_HANDLED);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_TRUE(screen() == before);
    testsupport::stopHeadless();
  }
}

// --- F10 inside the menus and dialogs ---

struct MenuCase {
  const char* name;
  void (*run)();
};
const MenuCase kMenus[] = {
    {"the File menu", files::OpenFileMenu},
    {"the Modify menu", edit::runModifyMenu},
    {"the Default settings menu", settings::OpenDefaultSettings},
    {"the clean-up menu", edit::runCleanupMenu},
    {"the arc conversion settings",
     [] { edit::editConversionSettings(edit::SettingsMode::Conversion); }},
};

class HelpInsideMenusTest : public toolstest::ToolSession {
 protected:
  // A drawing shown, so that every command of the menus is there.
  void startWithDrawing(const std::string& script) {
    start(script);
    showLoaded(toolstest::kSquare);
    app::drawingFileChosen() = true;
  }
  struct Waiting {
    std::vector<uint8_t> screen;
    int depth = 0;
  };
  // The menu run until the script is used up, and how it waits then.
  Waiting waitingAfter(const MenuCase& menu, const std::string& script) {
    startWithDrawing(script);
    runToScriptEnd(menu.run);
    Waiting waiting{screen(), ui::popupDepth()};
    if (script == "key F10\n") {
      EXPECT_TRUE(helpShown());
    }
    testsupport::stopHeadless();
    return waiting;
  }
};

TEST_F(HelpInsideMenusTest, F10ShowsTheHelpAndTheMenuGoesOnAsBefore) {
  for (const MenuCase& menu : kMenus) {
    SCOPED_TRACE(menu.name);
    const Waiting before = waitingAfter(menu, "");
    const Waiting showing = waitingAfter(menu, "key F10\n");
    EXPECT_EQ(showing.depth, before.depth + 1);
    const Waiting after = waitingAfter(menu, "key F10\nkey Enter\n");
    EXPECT_EQ(after.depth, before.depth);
    EXPECT_TRUE(after.screen == before.screen);
    // Esc then ends the menu as it would have without the help.
    startWithDrawing("key F10\nkey Enter\nkey Esc\n");
    runToEnd(menu.run);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

}  // namespace
