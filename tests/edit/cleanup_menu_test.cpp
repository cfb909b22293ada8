// The Clean-up menu and its two settings dialogs driven by sessions: the
// menu's items, keys and release rows, how each item ends the menu and the
// Modify menu around it; the dialogs' values, fields and the characters
// they take, the auto/manual warning, what Enter and Esc keep in either
// mode, and the settings taken from the configuration at start-up.
#include "edit/cleanup_menu.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "edit/edit_session.h"
#include "edit/modify_menu.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/screen_pixels.h"
#include "support/screen_shot.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"

namespace {

using edit::CleanupDialogMode;
using testsupport::anyPixel;
using testsupport::pixel;
using testsupport::textShown;

// One open contour in colour 1 whose end lies 0.25 from its start, and a
// contour 0.0078125 wide in colour 2.
const std::string kDrawing = edittest::kPlainHeader +
                             "drawnBox: 0 0 20.0078125 20\n"
                             "recordCount: 9\n"
                             "colourUsed: 1 1 1 0 0 0 0 0 0\n"
                             "records:\n"
                             "P 0 0 0\n"
                             "P 0 0 1\n"
                             "P 10 0 1\n"
                             "P 10 10 1\n"
                             "P 0.25 0 1\n"
                             "P 20 20 0\n"
                             "P 20 20 2\n"
                             "P 20.0078125 20 2\n"
                             "P 0 0 0\n";

// The menu's items on the screen (its inside starts at (215, 73)): the
// text's top left, the hot letter's place in it and a point of its row.
struct MenuRow {
  std::string_view text;
  int hot;  // from 0
  int y;
  int clickY;
};
constexpr MenuRow kMenuRows[] = {
    {"cLose open contours", 1, 76, 78},
    {"close Between contours", 6, 86, 88},
    {"Collapse small contours", 0, 106, 108},
    {"clean Move lines", 6, 116, 118},
};
constexpr int kMenuTextX = 218;

// Where a dialog's lines stand on the screen in one mode.
struct DialogScreen {
  int firstY, secondY;  // the two setting lines' text
  int valueX;
  int enterX, enterY;  // "Press" of the Enter line
};
constexpr DialogScreen kClosePass{89, 99, 418, 254, 119};
constexpr DialogScreen kCloseDefaults{201, 211, 454, 290, 231};
constexpr DialogScreen kCollapsePass{119, 129, 386, 254, 149};
constexpr DialogScreen kCollapseDefaults{191, 201, 422, 290, 221};

std::string click(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

class CleanupMenuTest : public edittest::EditSession {
 protected:
  void SetUp() override { startWith(kDrawing); }

  // The menu runs until it waits for input the script does not have.
  static void menuUntilScriptEnds() {
    EXPECT_THROW(edit::runCleanupMenu(), testsupport::ScriptUsedUp);
  }
  static void modifyMenuUntilScriptEnds() {
    EXPECT_THROW(edit::runModifyMenu(), testsupport::ScriptUsedUp);
  }
  static bool cellHas(int x, int y, int colour) { return anyPixel(x, y, x + 7, y + 7, colour); }

  // Every item as the menu first shows it: white with its hot letter in
  // yellow.
  static void expectMenuShown() {
    for (const MenuRow& row : kMenuRows) {
      SCOPED_TRACE(row.text);
      const int hotX = kMenuTextX + 8 * row.hot;
      EXPECT_TRUE(textShown(hotX, row.y, row.text.substr(row.hot, 1), gfx::YELLOW));
      EXPECT_FALSE(cellHas(hotX, row.y, gfx::WHITE));
      const int otherX = row.hot == 0 ? kMenuTextX + 8 : kMenuTextX;
      EXPECT_TRUE(textShown(otherX, row.y, row.text.substr(row.hot == 0 ? 1 : 0, 1), gfx::WHITE));
      EXPECT_FALSE(cellHas(otherX, row.y, gfx::YELLOW));
    }
  }
  // The Modify menu shown afresh: its four hot letters in yellow.
  static void expectModifyMenuShown() {
    for (const int y : {43, 53, 63, 73}) {
      SCOPED_TRACE(y);
      EXPECT_TRUE(cellHas(218, y, gfx::YELLOW));
      EXPECT_FALSE(cellHas(226, y, gfx::LIGHTGRAY));
    }
  }

  std::string shotPath(const std::string& name) const { return hostFile(name); }
  static png::Picture picture(const std::string& path) {
    png::Picture p;
    std::string error;
    EXPECT_TRUE(png::read(path, p, error)) << error;
    return p;
  }
};

// --- The menu ---

TEST_F(CleanupMenuTest, TheMenuShowsItsItemsWithTheirHotLetters) {
  menuUntilScriptEnds();
  EXPECT_EQ(ui::popupDepth(), 1);
  for (const MenuRow& row : kMenuRows) {
    SCOPED_TRACE(row.text);
    std::string white(row.text);
    white[static_cast<std::size_t>(row.hot)] = ' ';
    EXPECT_TRUE(textShown(kMenuTextX, row.y, white, gfx::WHITE));
  }
  expectMenuShown();
  // The separator between the close and the collapse items.
  EXPECT_EQ(pixel(300, 100), gfx::LIGHTGRAY);
  EXPECT_EQ(pixel(400, 120), gfx::DARKGRAY);  // the panel reaches x 405
}

// L and C show their item chosen: the other items greyed, the item's bar
// pressed, and its dialog open over the menu.
TEST_F(CleanupMenuTest, LAndCPressTheirItemAndOpenTheirDialog) {
  struct Case {
    std::string name;
    std::string script;
    int row;      // index into kMenuRows
    int barTop;   // the pressed bar's top row
    int dialogY;  // a row of the dialog's first line
  };
  const Case cases[] = {
      {"L by key", "key l\n", 0, 74, 89},
      {"L by a click on its row", click(300, 78), 0, 74, 89},
      {"C by key", "key c\n", 2, 104, 119},
      {"C by a click on its row", click(300, 108), 2, 104, 119},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    input(c.script);
    menuUntilScriptEnds();
    EXPECT_EQ(ui::popupDepth(), 2);
    EXPECT_TRUE(textShown(218, c.dialogY, c.row == 0 ? "A" : "B", gfx::YELLOW));
    // The rows the dialog leaves uncovered: above it, and the chosen one.
    const MenuRow& chosen = kMenuRows[c.row];
    EXPECT_TRUE(textShown(kMenuTextX + 8 * chosen.hot, chosen.y,
                          chosen.text.substr(static_cast<std::size_t>(chosen.hot), 1),
                          gfx::YELLOW));
    if (c.row == 2) {
      for (const int row : {0, 1}) {
        SCOPED_TRACE(kMenuRows[row].text);
        EXPECT_FALSE(cellHas(kMenuTextX + 8 * kMenuRows[row].hot, kMenuRows[row].y, gfx::YELLOW));
        EXPECT_TRUE(textShown(kMenuTextX, kMenuRows[row].y, "c", gfx::LIGHTGRAY));
      }
    }
    // The bar's sunken outline: black along the top and left, light grey
    // along the bottom (the dialog covers the rest of it).
    EXPECT_EQ(pixel(280, c.barTop), gfx::BLACK);
    EXPECT_EQ(pixel(217, c.barTop + 5), gfx::BLACK);
    EXPECT_EQ(pixel(280, c.barTop + 10), gfx::LIGHTGRAY);
    testsupport::stopHeadless();
  }
}

TEST_F(CleanupMenuTest, EscEnterOrAReleaseOutsideCloseTheMenu) {
  struct Case {
    std::string name;
    std::string script;
    uint8_t code;
  };
  const Case cases[] = {
      {"Esc", "key esc\n", ui::KEY_ESC},
      {"Enter", "key enter\n", ui::KEY_ENTER},
      {"below the menu", click(300, 140), ui::KEY_ESC},
      {"right of the rows, on the panel", click(390, 78), ui::KEY_ESC},
      {"left of the menu", click(210, 78), ui::KEY_ESC},
      // Other keys and releases inside the menu on no item are passed
      // over.
      {"a key that is no item first", "key x\nkey esc\n", ui::KEY_ESC},
      {"the separator first", click(300, 98) + click(300, 125) + "key enter\n", ui::KEY_ENTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    const std::vector<uint8_t> before = gfx::framebuffer().pixels;
    input(c.script);
    edit::runCleanupMenu();
    EXPECT_EQ(ui::currentKey().code, c.code);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_TRUE(gfx::framebuffer().pixels == before);
    testsupport::stopHeadless();
  }
}

// Left with Esc, a dialog gives the menu back as it first was, its bar
// released, reading the next choice.
TEST_F(CleanupMenuTest, EscInADialogShowsTheMenuAgain) {
  struct Case {
    std::string name;
    std::string script;
    int barTop;
  };
  const Case cases[] = {
      {"L, Esc", "key l\nkey esc\n", 74},
      {"L, a release below the dialog", "key l\n" + click(300, 200), 74},
      {"L, a release on the separator", "key l\n" + click(300, 110), 74},
      {"C, Esc", "key c\nkey esc\n", 104},
      {"C, a release right of the dialog", "key c\n" + click(470, 130), 104},
      {"C, a release on the separator", "key c\n" + click(300, 140), 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    input(c.script);
    menuUntilScriptEnds();
    EXPECT_EQ(ui::popupDepth(), 1);
    expectMenuShown();
    EXPECT_EQ(pixel(280, c.barTop), gfx::DARKGRAY);
    EXPECT_EQ(pixel(217, c.barTop + 5), gfx::DARKGRAY);
    EXPECT_EQ(pixel(280, c.barTop + 10), gfx::DARKGRAY);
    testsupport::stopHeadless();
  }
}

// From the Modify menu: Esc in the clean-up menu, or a dialog left and then
// the menu, bring the Modify menu back as it first was.
TEST_F(CleanupMenuTest, LeavingTheMenuWithEscShowsTheModifyMenuAgain) {
  for (const std::string script : {"key c\nkey esc\n", "key c\nkey l\nkey esc\nkey esc\n"}) {
    SCOPED_TRACE(script);
    startWith(kDrawing);
    input(script);
    modifyMenuUntilScriptEnds();
    EXPECT_EQ(ui::popupDepth(), 1);
    expectModifyMenuShown();
    testsupport::stopHeadless();
  }
}

// --- The passes ---

// L and C run their pass from the dialog with the values typed there; once
// it has run, the clean-up menu closes with Esc and the Modify menu shows
// itself again, waiting.
TEST_F(CleanupMenuTest, LAndCRunTheirPassWithTheDialogsValues) {
  struct Case {
    std::string name;
    std::string script;
    std::string_view kept;     // records the result holds
    std::string_view dropped;  // and a record it no longer holds
  };
  const Case cases[] = {
      // A gap of 0.25, up to the auto tolerance: closed without a question.
      {"close open contours",
       "key l\nkey m\ntype 0.5\nkey enter\nkey a\ntype 0.3\nkey enter\nkey enter\nkey y\n",
       "P 0.25 0 1\nP 0 0 1\n", ""},
      // The contour 0.0078125 wide is small below a tolerance of 0.01, and
      // deleted.
      {"collapse small contours", "key c\nkey b\ntype 0.01\nkey enter\nkey m\nkey enter\nkey y\n",
       "P 0.25 0 1\n", "P 20.0078125 20 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    input("key c\n" + c.script);
    modifyMenuUntilScriptEnds();
    EXPECT_EQ(ui::popupDepth(), 1);
    expectModifyMenuShown();
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    const std::string records = recordLines();
    EXPECT_NE(records.find(c.kept), std::string::npos) << records;
    if (!c.dropped.empty()) {
      EXPECT_EQ(records.find(c.dropped), std::string::npos) << records;
    }
    testsupport::stopHeadless();
  }
}

// A pass that ends with Redo shows its dialog again, alone now; Esc there
// still ends the clean-up menu as after a pass.
TEST_F(CleanupMenuTest, RedoShowsTheDialogAgain) {
  struct Case {
    std::string name;
    std::string item;
    int labelY;
    std::string_view label;
  };
  const Case cases[] = {
      {"close open contours", "key l\n", 89, "uto close tolerance"},
      {"collapse small contours", "key c\n", 119, "ounding tolerance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    const std::string path = shotPath("redo.png");
    input("key c\n" + c.item + "key enter\nkey r\nshot " + path + "\nkey esc\n");
    modifyMenuUntilScriptEnds();
    EXPECT_EQ(ui::popupDepth(), 1);
    expectModifyMenuShown();
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    const png::Picture p = picture(path);
    auto at = [&p](int x, int y) { return testsupport::shotPixel(p, x, y); };
    EXPECT_TRUE(testsupport::glyphsAt(at, 226, c.labelY, c.label, gfx::WHITE));
    // Neither menu is under it any more.
    EXPECT_NE(at(218, 43), gfx::YELLOW);
    EXPECT_NE(at(218, 76), gfx::WHITE);
    testsupport::stopHeadless();
  }

  // Left after Redo, the dialog closes itself though it no longer stands
  // on the popups it was opened over.
  startWith(kDrawing);
  ui::OpenPopup(215, 40, 351, 82);
  input("key enter\nkey r\nkey esc\n");
  EXPECT_TRUE(edit::editCloseTolerances(CleanupDialogMode::Pass));
  EXPECT_EQ(ui::popupDepth(), 0);
}

// B and M run their pass at once and close the menu with Enter, which
// closes the Modify menu too.
TEST_F(CleanupMenuTest, BAndMCloseTheMenusWithEnter) {
  struct Case {
    std::string name;
    std::string script;
  };
  const Case cases[] = {
      // The region picked as All, Esc at the first question (no more are
      // asked), No in the statistics.
      {"close between contours by key", "key b\n" + clickAll() + "key esc\nkey n\n"},
      {"close between contours by a click", click(300, 88) + clickAll() + "key esc\nkey n\n"},
      {"clean move lines by key", "key m\n"},
      {"clean move lines by a click", click(300, 118)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kDrawing);
    input("key c\n" + c.script);
    edit::runModifyMenu();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    testsupport::stopHeadless();
  }
}

// --- The close tolerances ---

TEST_F(CleanupMenuTest, TheCloseDialogShowsTheTolerancesInBothModes) {
  struct Case {
    CleanupDialogMode mode;
    DialogScreen at;
  };
  for (const Case& c : {Case{CleanupDialogMode::Pass, kClosePass},
                        Case{CleanupDialogMode::Defaults, kCloseDefaults}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    edit::cleanupSettings().autoCloseTolerance = 0.0125f;
    edit::cleanupSettings().manualCloseTolerance = 2.5f;
    const std::string path = shotPath("close.png");
    input("shot " + path + "\nkey esc\n");
    EXPECT_FALSE(edit::editCloseTolerances(c.mode));
    const png::Picture p = picture(path);
    auto at = [&p](int x, int y) { return testsupport::shotPixel(p, x, y); };
    const int labelX = c.at.valueX - 200;
    EXPECT_TRUE(testsupport::glyphsAt(at, labelX, c.at.firstY, "A", gfx::YELLOW));
    EXPECT_TRUE(
        testsupport::glyphsAt(at, labelX + 8, c.at.firstY, "uto close tolerance   :", gfx::WHITE));
    EXPECT_TRUE(testsupport::glyphsAt(at, labelX, c.at.secondY, "M", gfx::YELLOW));
    EXPECT_TRUE(
        testsupport::glyphsAt(at, labelX + 8, c.at.secondY, "anual close tolerance :", gfx::WHITE));
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.valueX, c.at.firstY, "0.0125", gfx::YELLOW));
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.valueX, c.at.secondY, "2.5000", gfx::YELLOW));
    EXPECT_EQ(at(labelX + 100, c.at.secondY + 14), gfx::LIGHTGRAY);  // the separator
    // "Press ENTER to accept", centred in 246 pixels from the popup's left.
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.enterX, c.at.enterY, "Press", gfx::WHITE));
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.enterX + 48, c.at.enterY, "ENTER", gfx::YELLOW));
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.enterX + 96, c.at.enterY, "to accept", gfx::WHITE));
  }
}

// A and M (keys, or releases on their rows) edit their value in a field at
// the value's place that starts empty and takes only digits, '.' and '+';
// a text that is no number keeps the value.
TEST_F(CleanupMenuTest, TheToleranceFieldsTakeDigitsPointAndPlus) {
  struct Case {
    std::string name;
    std::string script;
    float autoTolerance;
    float manualTolerance;
  };
  const Case cases[] = {
      {"M by key, other characters dropped", "key m\ntype +2a-,.5\nkey enter\n", 0.0f, 2.5f},
      {"M by a click on its row", click(300, 100) + "type 0.25\nkey enter\n", 0.0f, 0.25f},
      {"A by key", "key a\ntype .0004\nkey enter\n", 0.0004f, 0.001f},
      {"A by a click on its row", click(230, 88) + "type 0.0002\nkey enter\n", 0.0002f, 0.001f},
      {"not a number", "key m\ntype 1.2.3\nkey enter\n", 0.0f, 0.001f},
      {"left empty", "key m\nkey enter\n", 0.0f, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit::initCleanupMenu();
    const std::string path = shotPath("field.png");
    input(c.script + "shot " + path + "\nkey esc\n");
    EXPECT_FALSE(edit::editCloseTolerances(CleanupDialogMode::Pass));
    EXPECT_EQ(edit::cleanupSettings().autoCloseTolerance, c.autoTolerance);
    EXPECT_EQ(edit::cleanupSettings().manualCloseTolerance, c.manualTolerance);
    // The field shows the value in yellow where it was typed.
    const png::Picture p = picture(path);
    auto at = [&p](int x, int y) { return testsupport::shotPixel(p, x, y); };
    EXPECT_TRUE(testsupport::glyphsAt(at, 418, 99, ui::formatReal(c.manualTolerance), gfx::YELLOW));
    EXPECT_TRUE(testsupport::glyphsAt(at, 418, 89, ui::formatReal(c.autoTolerance), gfx::YELLOW));
  }
}

TEST_F(CleanupMenuTest, AnAutoValueNotBelowTheManualOneIsWarnedAbout) {
  const std::string path = shotPath("warning.png");
  input("key a\ntype 0.5\nkey enter\nshot " + path + "\nkey y\nkey esc\n");
  EXPECT_FALSE(edit::editCloseTolerances(CleanupDialogMode::Pass));
  const png::Picture p = picture(path);
  auto at = [&p](int x, int y) { return testsupport::shotPixel(p, x, y); };
  // The popup (211, 141)-(489, 174), its lines centred.
  EXPECT_TRUE(
      testsupport::glyphsAt(at, 214, 144, "The auto value should be less than", gfx::WHITE));
  EXPECT_TRUE(testsupport::glyphsAt(at, 218, 154, "the manual value.  Accept anyway?", gfx::WHITE));
  EXPECT_TRUE(testsupport::glyphsAt(at, 314, 164, "Y", gfx::YELLOW));
  EXPECT_TRUE(testsupport::glyphsAt(at, 322, 164, "es", gfx::WHITE));
  EXPECT_TRUE(testsupport::glyphsAt(at, 362, 164, "N", gfx::YELLOW));
  EXPECT_TRUE(testsupport::glyphsAt(at, 370, 164, "o", gfx::WHITE));
  EXPECT_EQ(at(212, 172), gfx::DARKGRAY);
  // Yes kept the values.
  EXPECT_EQ(edit::cleanupSettings().autoCloseTolerance, 0.5f);
  EXPECT_EQ(edit::cleanupSettings().manualCloseTolerance, 0.001f);
}

// Y keeps what was typed; N opens the same field again. The words "Yes" and
// "No" answer a release on them; other keys and releases are passed over.
TEST_F(CleanupMenuTest, TheWarningsAnswersKeepOrReopenTheField) {
  struct Case {
    std::string name;
    std::string script;
    float autoTolerance;
    float manualTolerance;
  };
  const Case cases[] = {
      {"Y", "key a\ntype 0.5\nkey enter\nkey y\n", 0.5f, 0.001f},
      {"N, then a smaller auto value",
       "key a\ntype 0.5\nkey enter\nkey n\ntype 0.0001\nkey enter\n", 0.0001f, 0.001f},
      {"N on the manual field reopens the manual field",
       "key m\ntype 0\nkey enter\nkey n\ntype 0.03\nkey enter\n", 0.0f, 0.03f},
      {"N twice", "key m\ntype 0\nkey enter\nkey n\nkey enter\nkey n\ntype 1\nkey enter\n", 0.0f,
       1.0f},
      {"equal values are warned about too", "key a\ntype 0.001\nkey enter\nkey y\n", 0.001f,
       0.001f},
      {"a click on Yes", "key a\ntype 0.5\nkey enter\n" + click(330, 167), 0.5f, 0.001f},
      {"a click on No", "key a\ntype 0.5\nkey enter\n" + click(370, 167) + "type 0\nkey enter\n",
       0.0f, 0.001f},
      {"other keys and releases first",
       "key a\ntype 0.5\nkey enter\nkey esc\nkey enter\n" + click(345, 167) + click(300, 300) +
           "key y\n",
       0.5f, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit::initCleanupMenu();
    input(c.script + "key esc\n");
    EXPECT_FALSE(edit::editCloseTolerances(CleanupDialogMode::Pass));
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(edit::cleanupSettings().autoCloseTolerance, c.autoTolerance);
    EXPECT_EQ(edit::cleanupSettings().manualCloseTolerance, c.manualTolerance);
  }
}

// --- The collapse settings ---

TEST_F(CleanupMenuTest, TheCollapseDialogShowsItsSettingsInBothModes) {
  struct Case {
    CleanupDialogMode mode;
    DialogScreen at;
  };
  for (const Case& c : {Case{CleanupDialogMode::Pass, kCollapsePass},
                        Case{CleanupDialogMode::Defaults, kCollapseDefaults}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    edit::cleanupSettings().boundingTolerance = 0.075f;
    edit::cleanupSettings().collapseMode = 0;
    const std::string path = shotPath("collapse.png");
    input("shot " + path + "\nkey esc\n");
    EXPECT_FALSE(edit::editCollapseSettings(c.mode));
    const png::Picture p = picture(path);
    auto at = [&p](int x, int y) { return testsupport::shotPixel(p, x, y); };
    const int labelX = c.at.valueX - 168;
    EXPECT_TRUE(testsupport::glyphsAt(at, labelX, c.at.firstY, "B", gfx::YELLOW));
    EXPECT_TRUE(
        testsupport::glyphsAt(at, labelX + 8, c.at.firstY, "ounding tolerance :", gfx::WHITE));
    EXPECT_TRUE(testsupport::glyphsAt(at, labelX, c.at.secondY, "M", gfx::YELLOW));
    EXPECT_TRUE(
        testsupport::glyphsAt(at, labelX + 8, c.at.secondY, "odification type  :", gfx::WHITE));
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.valueX, c.at.firstY, "0.0750", gfx::YELLOW));
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.valueX, c.at.secondY, "To point", gfx::YELLOW));
    EXPECT_EQ(at(labelX + 100, c.at.secondY + 14), gfx::LIGHTGRAY);  // the separator
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.enterX, c.at.enterY, "Press", gfx::WHITE));
    EXPECT_TRUE(testsupport::glyphsAt(at, c.at.enterX + 48, c.at.enterY, "ENTER", gfx::YELLOW));
  }
}

// M switches the type between "To point" (0) and "Delete" (1): the old word
// written over in the panel's grey, the new one in yellow. Any other stored
// value counts as Delete and switches to To point.
TEST_F(CleanupMenuTest, MSwitchesTheModificationType) {
  struct Case {
    std::string name;
    uint8_t before;
    std::string script;
    uint8_t after;
    std::string_view word;
  };
  const Case cases[] = {
      {"To point to Delete", 0, "key m\n", 1, "Delete"},
      {"and back", 0, "key m\nkey m\n", 0, "To point"},
      {"a click on its row", 0, click(300, 130), 1, "Delete"},
      {"another value is Delete", 7, "key m\n", 0, "To point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit::cleanupSettings().collapseMode = c.before;
    const std::string path = shotPath("type.png");
    input(c.script + "shot " + path + "\nkey esc\n");
    EXPECT_FALSE(edit::editCollapseSettings(CleanupDialogMode::Pass));
    EXPECT_EQ(edit::cleanupSettings().collapseMode, c.after);
    const png::Picture p = picture(path);
    auto at = [&p](int x, int y) { return testsupport::shotPixel(p, x, y); };
    EXPECT_TRUE(testsupport::glyphsAt(at, 386, 129, c.word, gfx::YELLOW));
    // Nothing of the longer word is left after the shorter one.
    for (int x = 386 + 8 * static_cast<int>(c.word.size()); x < 386 + 64; ++x) {
      for (int y = 129; y < 137; ++y) EXPECT_EQ(at(x, y), gfx::DARKGRAY) << x << "," << y;
    }
  }
}

TEST_F(CleanupMenuTest, TheBoundingToleranceFieldTakesDigitsPointAndPlus) {
  struct Case {
    std::string name;
    std::string script;
    float tolerance;
  };
  const Case cases[] = {
      {"B by key", "key b\ntype +0x.0-2\nkey enter\n", 0.02f},
      {"B by a click on its row", click(300, 120) + "type 3\nkey enter\n", 3.0f},
      {"not a number", "key b\ntype ..\nkey enter\n", 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit::initCleanupMenu();
    const std::string path = shotPath("bounding.png");
    input(c.script + "shot " + path + "\nkey esc\n");
    EXPECT_FALSE(edit::editCollapseSettings(CleanupDialogMode::Pass));
    EXPECT_EQ(edit::cleanupSettings().boundingTolerance, c.tolerance);
    const png::Picture p = picture(path);
    auto at = [&p](int x, int y) { return testsupport::shotPixel(p, x, y); };
    EXPECT_TRUE(testsupport::glyphsAt(at, 386, 119, ui::formatReal(c.tolerance), gfx::YELLOW));
  }
}

// --- Enter and Esc in either mode ---

// Enter in the defaults mode copies the values into the configuration
// record; Esc leaves the record alone, while what was edited stays in
// effect for the run in either mode.
TEST_F(CleanupMenuTest, EnterInTheDefaultsModeStoresTheValuesInTheRecord) {
  struct Case {
    std::string name;
    bool collapse;
    CleanupDialogMode mode;
    std::string script;
    bool answer;
    bool stored;
  };
  const std::string closeEdits = "key a\ntype 0.0005\nkey enter\nkey m\ntype 0.04\nkey enter\n";
  const std::string collapseEdits = "key b\ntype 0.3\nkey enter\nkey m\n";
  const Case cases[] = {
      {"close, defaults, Enter", false, CleanupDialogMode::Defaults, closeEdits + "key enter\n",
       true, true},
      {"close, defaults, a release on the Enter line", false, CleanupDialogMode::Defaults,
       closeEdits + click(400, 234), true, true},
      {"close, defaults, Esc", false, CleanupDialogMode::Defaults, closeEdits + "key esc\n", false,
       false},
      {"close, defaults, a release outside", false, CleanupDialogMode::Defaults,
       closeEdits + click(100, 100), false, false},
      {"close, pass, Esc", false, CleanupDialogMode::Pass, closeEdits + "key esc\n", false, false},
      {"collapse, defaults, Enter", true, CleanupDialogMode::Defaults,
       collapseEdits + "key enter\n", true, true},
      {"collapse, defaults, a release on the Enter line", true, CleanupDialogMode::Defaults,
       collapseEdits + click(300, 225), true, true},
      {"collapse, defaults, Esc", true, CleanupDialogMode::Defaults, collapseEdits + "key esc\n",
       false, false},
      {"collapse, pass, Esc", true, CleanupDialogMode::Pass, collapseEdits + "key esc\n", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit::initCleanupMenu();
    settings::SettingsRecord& record = settings::record();
    const settings::SettingsRecord before = record;
    input(c.script);
    const bool answer =
        c.collapse ? edit::editCollapseSettings(c.mode) : edit::editCloseTolerances(c.mode);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(ui::popupDepth(), 0);
    const edit::CleanupSettings& s = edit::cleanupSettings();
    settings::SettingsRecord expected = before;
    if (c.collapse) {
      EXPECT_EQ(s.boundingTolerance, 0.3f);
      EXPECT_EQ(s.collapseMode, 1);
      if (c.stored) {
        expected.boundingTolerance = 0.3f;
        expected.collapseMode = 1;
      }
    } else {
      EXPECT_EQ(s.autoCloseTolerance, 0.0005f);
      EXPECT_EQ(s.manualCloseTolerance, 0.04f);
      if (c.stored) {
        expected.autoCloseTolerance = 0.0005f;
        expected.manualCloseTolerance = 0.04f;
      }
    }
    EXPECT_TRUE(record == expected);
    record = before;
  }
}

// A dialog closes only what it opened: the popups beneath it stay.
TEST_F(CleanupMenuTest, TheDialogsLeaveThePopupsBeneathThem) {
  for (const std::string script : {"key esc\n", "key enter\n"}) {
    SCOPED_TRACE(script);
    ui::OpenPopup(215, 40, 351, 82);
    input(script + script);
    edit::editCloseTolerances(CleanupDialogMode::Defaults);
    EXPECT_EQ(ui::popupDepth(), 1);
    edit::editCollapseSettings(CleanupDialogMode::Defaults);
    EXPECT_EQ(ui::popupDepth(), 1);
    ui::CloseAllPopups();
  }
}

TEST_F(CleanupMenuTest, OtherKeysInADialogAreRefused) {
  const std::size_t from = headless::events().size();
  input("key x\nwait 200\nkey esc\nkey q\nwait 200\nkey esc\n");
  edit::editCloseTolerances(CleanupDialogMode::Pass);
  edit::editCollapseSettings(CleanupDialogMode::Pass);
  const std::vector<std::string>& events = headless::events();
  EXPECT_EQ(
      std::count(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(), "tone 440 12"),
      4);
}

// --- The settings at start-up ---

// Start-up copies the clean-up settings from the configuration file; the
// dialogs show them.
TEST(CleanupSettingsStartTest, StartUpTakesTheSettingsFromTheConfiguration) {
  testsupport::ScratchFolder folder;
  ASSERT_TRUE(testsupport::startHeadless());
  settings::SettingsRecord record = settings::recordFromDefaults(dos::dosPathOf(folder.path()), "");
  record.autoCloseTolerance = 0.125f;
  record.manualCloseTolerance = 0.5f;
  record.boundingTolerance = 0.0625f;
  record.collapseMode = 3;
  ASSERT_EQ(settings::writeConfigurationFile(folder.file("CWV.CFG"), record), 0);
  ASSERT_EQ(dos::changeDirectory(dos::dosPathOf(folder.path())), dos::kOk);
  app::initModules();
  ASSERT_TRUE(app::StartUp());
  const edit::CleanupSettings& s = edit::cleanupSettings();
  EXPECT_EQ(s.autoCloseTolerance, 0.125f);
  EXPECT_EQ(s.manualCloseTolerance, 0.5f);
  EXPECT_EQ(s.boundingTolerance, 0.0625f);
  EXPECT_EQ(s.collapseMode, 3);

  // The dialogs show them, waiting for input.
  EXPECT_THROW(edit::editCloseTolerances(CleanupDialogMode::Pass), testsupport::ScriptUsedUp);
  EXPECT_TRUE(textShown(418, 89, "0.1250", gfx::YELLOW));
  EXPECT_TRUE(textShown(418, 99, "0.5000", gfx::YELLOW));
  ui::CloseAllPopups();
  EXPECT_THROW(edit::editCollapseSettings(CleanupDialogMode::Pass), testsupport::ScriptUsedUp);
  EXPECT_TRUE(textShown(386, 119, "0.0625", gfx::YELLOW));
  EXPECT_TRUE(textShown(386, 129, "Delete", gfx::YELLOW));
  testsupport::stopHeadless();
}

}  // namespace
