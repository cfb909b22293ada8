// The Modify menu: its items and hot letters, the ways out of it, the chosen
// item greyed around and pressed, and what each command's ending makes of
// the menu.
#include "edit/modify_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "edit/edit_session.h"
#include "platform/graphics.h"
#include "support/screen_pixels.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using edittest::EditSession;
using testsupport::pixel;

const std::string kDrawing = edittest::kPlainHeader +
                             "drawnBox: 10 10 40 40\n"
                             "recordCount: 8\n"
                             "colourUsed: 1 0 0 1 0 1 0 0 0\n"
                             "records:\n"
                             "P 10 10 0\n"
                             "P 10 10 3\n"
                             "P 20 10 3\n"
                             "P 20 20 3\n"
                             "P 30 30 0\n"
                             "P 30 30 5\n"
                             "P 40 40 5\n"
                             "P 0 0 0\n";

// The items' first letters on the screen: the popup's inside starts at
// (215, 40), the items at (3, 3), (3, 13), (3, 23), (3, 33) in it.
constexpr int kLetterX = 218;
struct ItemRow {
  const char* name;
  int y;
};
constexpr ItemRow kRows[] = {{"Arcs", 43}, {"Delete", 53}, {"Clean-up", 63}, {"Reassign", 73}};

class ModifyMenuTest : public EditSession {
 protected:
  // Whether `colour` is set anywhere in the 8 x 8 cell at (x, y).
  static bool cellHas(int x, int y, int colour) {
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        if (pixel(x + dx, y + dy) == colour) return true;
      }
    }
    return false;
  }
  // The menu runs until it waits for input the script does not have.
  static void runUntilScriptEnds() {
    EXPECT_THROW(edit::runModifyMenu(), testsupport::ScriptUsedUp);
  }
};

TEST_F(ModifyMenuTest, ShowsFourItemsWithTheirHotLetters) {
  startWith(kDrawing);
  runUntilScriptEnds();
  EXPECT_EQ(ui::popupDepth(), 1);
  for (const ItemRow& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(cellHas(kLetterX, row.y, gfx::YELLOW));
    EXPECT_FALSE(cellHas(kLetterX + 8, row.y, gfx::YELLOW));
    EXPECT_TRUE(cellHas(kLetterX + 8, row.y, gfx::WHITE));
  }
  EXPECT_EQ(pixel(340, 78), gfx::DARKGRAY);  // the panel
}

TEST_F(ModifyMenuTest, EscEnterOrAClickBesideTheItemsCloseIt) {
  struct Case {
    const char* name;
    std::string script;
    uint8_t code;
  };
  const Case cases[] = {
      {"Esc", "key esc\n", ui::KEY_ESC},
      {"Enter", "key enter\n", ui::KEY_ENTER},
      {"a click beside the menu", "click 400 300\n", ui::KEY_ESC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    const std::vector<uint8_t> before = gfx::framebuffer().pixels;
    input(c.script);
    edit::runModifyMenu();
    EXPECT_EQ(ui::currentKey().code, c.code);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_TRUE(gfx::framebuffer().pixels == before);
    testsupport::stopHeadless();
  }
}

// Clean-up shows its item chosen: the others greyed, the item itself
// pressed. The clean-up menu then opens over the menu's lower part (from
// screen row 72), hiding the Reassign row; the rows above it still show.
TEST_F(ModifyMenuTest, TheChosenItemIsPressedAndTheOthersGreyed) {
  struct Case {
    const char* name;
    std::string script;
    int chosenRow;  // index into kRows
    int pressTop;   // the pressed outline's top row
  };
  const Case cases[] = {
      {"Clean-up by key", "key c\n", 2, 61},
      {"Clean-up by a click on its row", "click 300 65\n", 2, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    input(c.script);
    runUntilScriptEnds();
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(kRows[row].name);
      const bool chosen = row == c.chosenRow;
      EXPECT_EQ(cellHas(kLetterX, kRows[row].y, gfx::YELLOW), chosen);
      EXPECT_EQ(cellHas(kLetterX + 8, kRows[row].y, gfx::LIGHTGRAY), !chosen);
    }
    // The sunken outline: black along the top, light grey along the bottom.
    EXPECT_EQ(pixel(280, c.pressTop), gfx::BLACK);
    EXPECT_EQ(pixel(280, c.pressTop + 10), gfx::LIGHTGRAY);
    testsupport::stopHeadless();
  }
}

// Arcs runs the arc conversion, whose settings dialog opens over the menu
// with the Arcs item pressed.
TEST_F(ModifyMenuTest, ArcsRunsTheArcConversion) {
  for (const char* script : {"key a\n", "click 300 45\n"}) {
    SCOPED_TRACE(script);
    startWith(kDrawing);
    const int depthBefore = ui::popupDepth();
    input(script);
    runUntilScriptEnds();
    EXPECT_EQ(ui::popupDepth(), depthBefore + 2);
    EXPECT_EQ(pixel(280, 41), gfx::BLACK);
    testsupport::stopHeadless();
  }
}

// Delete cancelled before its pass brings the menu back as it first was.
TEST_F(ModifyMenuTest, DeleteCancelledBringsTheMenuBack) {
  startWith(kDrawing);
  input("key d\nkey esc\n");
  runUntilScriptEnds();
  EXPECT_EQ(ui::popupDepth(), 1);
  for (const ItemRow& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(cellHas(kLetterX, row.y, gfx::YELLOW));
  }
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
}

TEST_F(ModifyMenuTest, ACompletedCommandClosesTheMenu) {
  struct Case {
    const char* name;
    std::string script;
    std::string records;
  };
  const Case cases[] = {
      {"Delete, chosen with a click on its row", "click 300 55\n" + clickSwatch(5),
       "P 10 10 0\n"
       "P 10 10 3\n"
       "P 20 10 3\n"
       "P 20 20 3\n"
       "P 30 30 0\n"
       "P -0 -0 0\n"},
      {"Reassign colors", "key r\n" + clickSwatch(5) + "type 4\nkey enter\n",
       "P 10 10 0\n"
       "P 10 10 3\n"
       "P 10 10 3\n"
       "P 20 10 3\n"
       "P 20 20 3\n"
       "P 30 30 0\n"
       "P 30 30 0\n"
       "P 30 30 4\n"
       "P 40 40 4\n"
       "P 0 0 0\n"
       "P -0 -0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    input(c.script);
    edit::runModifyMenu();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(recordLines(), c.records);
    testsupport::stopHeadless();
  }
}

// Reassign colors answers Enter even when its pick is cancelled, so the
// menu is done rather than shown again as after a cancelled Delete; the
// command closed the menu before its pick, and it stays closed.
TEST_F(ModifyMenuTest, ReassignCancelledClosesTheMenu) {
  startWith(kDrawing);
  const edittest::Bytes file = drawingBytes();
  input("key r\nkey esc\n");
  edit::runModifyMenu();
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
  EXPECT_EQ(ui::popupDepth(), 0);
  EXPECT_EQ(drawingBytes(), file);
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
}

}  // namespace
