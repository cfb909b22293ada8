// The Transform menu on the whole drawing: Scale, Force and the four moves
// change only the header's scale and offset, Undo takes them back byte for
// byte, and the menus' items, hot letters, rows, greyed and pressed items,
// the Leave original toggle, the group pick and the ways out.
#include "transform/transform_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/undo.h"
#include "app/working_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "transform/header_transforms.h"
#include "transform/transform_session.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using testsupport::pixel;
using testsupport::textShown;
using transformtest::kShifted;
using transformtest::kShiftedScaled;
using transformtest::kWithArc;
using transformtest::TransformSession;

const std::vector<std::string> kBeep = {"tone 440 12", "tone 440 12"};

class TransformMenuTest : public TransformSession {
 protected:
  // Whether `colour` is set anywhere in the 8 x 8 cell at (x, y).
  static bool cellHas(int x, int y, int colour) {
    return testsupport::anyPixel(x, y, x + 7, y + 7, colour);
  }
};

// Each command's header change on a drawing whose drawn box runs from
// (3, -2) to (8, 2): the records stay as they are, and Undo brings the file
// back byte for byte.
TEST_F(TransformMenuTest, EachCommandChangesOnlyTheHeaderAndUndoTakesItBack) {
  struct Case {
    const char* name;
    const std::string& drawing;
    std::string script;
    float scaleX, scaleY, offsetX, offsetY;
    app::UndoState undo;
  };
  using app::UndoState;
  const Case cases[] = {
      {"Scale 200 doubles x only", kShifted, "key s\ntype 200\nkey enter\n", 2, 1, -3, 0,
       UndoState::HeaderScaled},
      {"Scale 200,200 doubles both", kShifted, "key s\ntype 200,200\nkey enter\n", 2, 2, -3, 2,
       UndoState::HeaderScaled},
      {"Scale 200,* doubles both", kShifted, "key s\ntype 200,*\nkey enter\n", 2, 2, -3, 2,
       UndoState::HeaderScaled},
      {"Scale *,200 doubles both", kShifted, "key s\ntype *,200\nkey enter\n", 2, 2, -3, 2,
       UndoState::HeaderScaled},
      {"Scale 1/2 is 50 per cent of x", kShifted, "key s\ntype 1/2\nkey enter\n", 0.5f, 1, 1.5f, 0,
       UndoState::HeaderScaled},
      {"Scale by a click on its row", kShifted, "click 150 58\ntype 50,50\nkey enter\n", 0.5f, 0.5f,
       1.5f, -1, UndoState::HeaderScaled},
      {"Scale 150 composes with a scale of 2", kShiftedScaled, "key s\ntype 150\nkey enter\n", 3, 1,
       -2, 0.5f, UndoState::HeaderScaled},
      {"Force 10,* on 5 wide sets both scales to 2", kShifted, "key f\ntype 10,*\nkey enter\n", 2,
       2, -3, 2, UndoState::HeaderScaled},
      {"Force 10,12 sets each axis", kShifted, "key f\ntype 10,12\nkey enter\n", 2, 3, -3, 4,
       UndoState::HeaderScaled},
      {"Force ,8 sets y only", kShifted, "click 150 68\ntype ,8\nkey enter\n", 1, 2, 0, 2,
       UndoState::HeaderScaled},
      {"Force to origin from (3, -2)", kShifted, "key t\nkey f\n", 1, 1, -3, 2,
       UndoState::HeaderMoved},
      {"Absolute move 0,0 as Force to origin", kShifted, "key t\nkey a\ntype 0,0\nkey enter\n", 1,
       1, -3, 2, UndoState::HeaderMoved},
      {"Absolute move 10 leaves y", kShifted, "key t\nkey a\ntype 10\nkey enter\n", 1, 1, 7, 0,
       UndoState::HeaderMoved},
      {"Center on origin", kShifted, "key t\nkey c\n", 1, 1, -5.5f, 0, UndoState::HeaderMoved},
      {"Center on origin with a scale of 2", kShiftedScaled, "key t\nkey c\n", 2, 1, -5.5f, -0,
       UndoState::HeaderMoved},
      {"Relative move 1.5 changes only offsetX", kShifted, "key t\nkey r\ntype 1.5\nkey enter\n", 1,
       1, 1.5f, 0, UndoState::HeaderMoved},
      {"Relative move ,-2 changes only offsetY", kShifted, "key t\nkey r\ntype ,-2\nkey enter\n", 1,
       1, 0, -2, UndoState::HeaderMoved},
      {"3/4 in a move prompt moves by 75", kShifted, "key t\nkey r\ntype 3/4\nkey enter\n", 1, 1,
       75, 0, UndoState::HeaderMoved},
      {"Relative move by clicks on the rows", kShiftedScaled,
       "click 150 78\nclick 150 131\ntype -1,1\nkey enter\n", 2, 1, 0, 1.5f,
       UndoState::HeaderMoved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.drawing);
    const transformtest::Bytes before = drawingBytes();
    const transformtest::Bytes recordsBefore = recordBytesOnDisk();
    app::drawingExported() = true;
    runMenu(c.script);
    const drawing::DrawingHeader h = headerOnDisk();
    EXPECT_FLOAT_EQ(h.scaleX, c.scaleX);
    EXPECT_FLOAT_EQ(h.scaleY, c.scaleY);
    EXPECT_FLOAT_EQ(h.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(h.offsetY, c.offsetY);
    EXPECT_EQ(h, drawing::header());
    EXPECT_EQ(recordBytesOnDisk(), recordsBefore);
    EXPECT_EQ(app::undoState(), c.undo);
    EXPECT_FALSE(app::drawingExported());
    EXPECT_EQ(ui::popupDepth(), 0);

    app::Undo();
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(drawing::header(), headerOnDisk());
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    testsupport::stopHeadless();
  }
}

// Esc in a prompt, or a click outside it, leaves the header and whatever
// Undo would do as they were, and the menu the command came from waits
// again.
TEST_F(TransformMenuTest, APromptLeftWithEscOrAClickOutsideChangesNothing) {
  struct Case {
    const char* name;
    std::string script;
    int menuDepth;  // the menus open again afterwards
  };
  const Case cases[] = {
      {"Esc in the Scale prompt", "key s\nkey esc\n", 1},
      {"a click outside the Scale prompt", "key s\ntype 300\nclick 600 400\n", 1},
      {"Esc in the Force prompt", "key f\ntype 7\nkey esc\n", 1},
      {"Esc in the Absolute move prompt", "key t\nkey a\ntype 4,4\nkey esc\n", 2},
      {"a click outside the Relative move prompt", "key t\nkey r\ntype 4\nclick 300 300\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kShifted);
    // A scale to undo, done first.
    runMenu("key s\ntype 200\nkey enter\n");
    const transformtest::Bytes scaled = drawingBytes();
    runUntilScriptEnds(c.script);
    EXPECT_EQ(drawingBytes(), scaled);
    EXPECT_EQ(drawing::header(), headerOnDisk());
    EXPECT_EQ(ui::popupDepth(), c.menuDepth);
    EXPECT_EQ(app::undoState(), app::UndoState::HeaderScaled);
    // Undo still takes the scale back.
    ui::CloseAllPopups();
    app::Undo();
    EXPECT_FLOAT_EQ(headerOnDisk().scaleX, 1.0f);
    testsupport::stopHeadless();
  }
}

// With arcs, a scale or force out of proportion is refused with its
// message, and the prompt asks again.
TEST_F(TransformMenuTest, ArcsAreNotScaledOutOfProportion) {
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"Scale 200", "key s\ntype 200\nkey enter\n"},
      {"Scale 200,100", "key s\ntype 200,100\nkey enter\n"},
      {"Force 8", "key f\ntype 8\nkey enter\n"},
  };
  // The message's popup starts at (171, 121) and is 370 wide.
  const auto centred = [](const char* text) {
    return 171 + (370 - 8 * static_cast<int>(std::string(text).size())) / 2;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kWithArc);
    const transformtest::Bytes before = drawingBytes();
    runUntilScriptEnds(c.script);
    EXPECT_TRUE(textShown(centred("You can't scale arcs out of proportion."), 124,
                          "You can't scale arcs out of proportion.", gfx::WHITE));
    EXPECT_TRUE(textShown(centred("Use the (value,*) format."), 134, "Use the (value,*) format.",
                          gfx::WHITE));
    EXPECT_EQ(drawingBytes(), before);
    testsupport::stopHeadless();

    // A key closes the message and the prompt is asked again, where the
    // proportional form goes through.
    startWith(kWithArc);
    runMenu(c.script + "key space\nkey ctrl+y\ntype 200,*\nkey enter\n");
    EXPECT_EQ(headerOnDisk().scaleX, headerOnDisk().scaleY);
    EXPECT_NE(headerOnDisk().scaleX, 1.0f);
    testsupport::stopHeadless();
  }
}

// The items' hot letters in yellow and the rest of each item in white: the
// Transform menu's popup inside starts at (125, 52), the Translate menu's
// at (125, 85), the items at x 3 in them.
TEST_F(TransformMenuTest, BothMenusShowTheirItemsWithHotLetters) {
  struct Row {
    const char* name;
    int y;
  };
  const Row transformRows[] = {{"Scale", 55}, {"Force", 65}, {"Translate", 75}, {"Group", 85}};
  const Row translateRows[] = {{"Force to origin", 88}, {"Center on origin", 98},
                               {"Absolute move", 118},  {"Relative move", 128},
                               {"Mirror/Rotate", 148},  {"Leave original", 168}};
  startWith(kShifted);
  runUntilScriptEnds("");
  EXPECT_EQ(ui::popupDepth(), 1);
  for (const Row& row : transformRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(textShown(128, row.y, std::string(row.name, 1), gfx::YELLOW));
    EXPECT_TRUE(textShown(136, row.y, row.name + 1, gfx::WHITE));
  }
  testsupport::stopHeadless();

  startWith(kShifted);
  runUntilScriptEnds("key t\n");
  EXPECT_EQ(ui::popupDepth(), 2);
  for (const Row& row : translateRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(textShown(128, row.y, std::string(row.name, 1), gfx::YELLOW));
    EXPECT_TRUE(textShown(136, row.y, row.name + 1, gfx::WHITE));
  }
  // Leave original starts off: no X in its box.
  EXPECT_FALSE(cellHas(256, 169, gfx::YELLOW));
  testsupport::stopHeadless();
}

// A click on an item's row chooses it as its key does.
TEST_F(TransformMenuTest, AClickOnARowChoosesItsItem) {
  struct Case {
    const char* name;
    std::string script;
    int x, y;
    const char* shown;  // what the chosen item opens
  };
  const Case cases[] = {
      {"Scale", "click 150 58\n", 128, 68, "% to scale X and Y axis (X,Y):"},
      {"Force", "click 190 72\n", 128, 78, "Size to force X and Y axis to (X,Y):"},
      {"Translate", "click 130 74\n", 136, 88, "orce to origin"},
      {"Group", "click 150 90\n", 89, 29, "Select a window/polygon or color to transform"},
      {"Absolute move", "click 150 78\nclick 200 117\n", 127, 131,
       "Enter absolute coordinates (X,Y) :"},
      {"Relative move", "click 150 78\nclick 250 135\n", 127, 141,
       "Enter relative coordinates (X,Y) :"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kShifted);
    runUntilScriptEnds(c.script);
    EXPECT_TRUE(textShown(c.x, c.y, c.shown, gfx::WHITE));
    testsupport::stopHeadless();
  }
}

// While a command runs, the other items are light grey and the chosen one
// is pressed: a black line along its top, light grey along its bottom.
TEST_F(TransformMenuTest, TheChosenItemIsPressedAndTheOthersGreyed) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<int> greyRows;  // rows still in sight, greyed
    int chosenRow;
    int pressTop, pressBottom;
  };
  const Case cases[] = {
      {"Translate in the Transform menu", "key t\n", {55, 65}, 75, 73, 83},
      {"Absolute move in the Translate menu", "key t\nkey a\n", {88, 98}, 118, 116, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kShifted);
    runUntilScriptEnds(c.script);
    for (const int y : c.greyRows) {
      EXPECT_TRUE(cellHas(128, y, gfx::LIGHTGRAY));
      EXPECT_FALSE(cellHas(128, y, gfx::YELLOW));
    }
    EXPECT_TRUE(cellHas(128, c.chosenRow, gfx::YELLOW));
    EXPECT_EQ(pixel(160, c.pressTop), gfx::BLACK);
    EXPECT_EQ(pixel(160, c.pressBottom), gfx::LIGHTGRAY);
    testsupport::stopHeadless();
  }
}

// Esc, Enter or a click outside closes the Transform menu and puts back
// the screen; in the Translate menu they return to the Transform menu.
// Any other key is refused with the beep.
TEST_F(TransformMenuTest, TheWaysOutAndTheRefusedKeys) {
  struct Case {
    const char* name;
    std::string script;
    uint8_t code;
  };
  const Case closing[] = {
      {"Esc", "key esc\n", ui::KEY_ESC},
      {"Enter", "key enter\n", ui::KEY_ENTER},
      {"a click outside", "click 400 300\n", ui::KEY_ESC},
      {"Esc in the Translate menu, then Esc", "key t\nkey esc\nkey esc\n", ui::KEY_ESC},
      {"a click outside both menus twice", "key t\nclick 400 300\nclick 400 300\n", ui::KEY_ESC},
  };
  for (const Case& c : closing) {
    SCOPED_TRACE(c.name);
    startWith(kShifted);
    const std::vector<uint8_t> screen = gfx::framebuffer().pixels;
    runMenu(c.script);
    EXPECT_EQ(ui::currentKey().code, c.code);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_TRUE(gfx::framebuffer().pixels == screen);
    testsupport::stopHeadless();
  }
  const Case refused[] = {
      {"Q in the Transform menu", "key q\n", 'Q'},
      {"5 in the Translate menu", "key t\nkey 5\n", '5'},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    startWith(kShifted);
    const std::size_t eventsBefore = headless::events().size();
    runUntilScriptEnds(c.script);
    const std::vector<std::string>& events = headless::events();
    EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<std::ptrdiff_t>(eventsBefore),
                                       events.end()),
              kBeep);
    testsupport::stopHeadless();
  }
}

// M opens the Mirror/Rotate dialog over the menus; left with Esc, it
// brings the Translate menu back as it was, nothing greyed.
TEST_F(TransformMenuTest, MirrorRotateLeftWithEscReturnsToTheTranslateMenu) {
  for (const char* script : {"key t\nkey m\nkey esc\n", "key t\nclick 150 150\nkey esc\n"}) {
    SCOPED_TRACE(script);
    startWith(kShifted);
    const transformtest::Bytes before = drawingBytes();
    runUntilScriptEnds(script);
    EXPECT_EQ(ui::popupDepth(), 2);
    EXPECT_TRUE(textShown(128, 148, "M", gfx::YELLOW));
    EXPECT_TRUE(textShown(128, 88, "F", gfx::YELLOW));
    EXPECT_EQ(drawingBytes(), before);
    testsupport::stopHeadless();
  }
}

// L turns Leave original on and off, the X in its box showing it; the
// toggle starts off each time the Translate menu opens.
TEST_F(TransformMenuTest, LeaveOriginalTogglesItsX) {
  struct Case {
    const char* name;
    std::string script;
    bool on;
  };
  const Case cases[] = {
      {"L once", "key t\nkey l\n", true},
      {"L twice", "key t\nkey l\nkey l\n", false},
      {"a click on its row", "key t\nclick 150 175\n", true},
      {"on, then the menu left and opened again", "key t\nkey l\nkey esc\nkey t\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kShifted);
    runUntilScriptEnds(c.script);
    EXPECT_EQ(cellHas(256, 169, gfx::YELLOW), c.on);
    EXPECT_EQ(transform::leaveOriginal(), c.on);
    testsupport::stopHeadless();
  }
}

// Group: the menu goes while the region is picked, then comes back with
// the group kept (its marks and the prompt gone); a second Group does
// nothing, and the group goes when the menu closes.
TEST_F(TransformMenuTest, GroupPicksARegionForTheNextTransforms) {
  startWith(kShifted);
  runUntilScriptEnds("key g\n" + clickAll());
  ASSERT_NE(transform::selectedGroup(), nullptr);
  EXPECT_EQ(transform::selectedGroup()->kind, edit::SelectionKind::All);
  EXPECT_EQ(ui::popupDepth(), 1);
  EXPECT_TRUE(textShown(128, 85, "G", gfx::YELLOW));
  EXPECT_FALSE(testsupport::anyPixel(89, 29, 89 + 8 * 45, 36, gfx::WHITE));  // the prompt
  testsupport::stopHeadless();

  // The second G opens no pick: the prompt does not show again.
  startWith(kShifted);
  runUntilScriptEnds("key g\n" + clickAll() + "key g\n");
  EXPECT_NE(transform::selectedGroup(), nullptr);
  EXPECT_EQ(ui::popupDepth(), 1);
  EXPECT_FALSE(testsupport::anyPixel(89, 29, 89 + 8 * 45, 36, gfx::WHITE));
  testsupport::stopHeadless();

  struct Case {
    const char* name;
    std::string script;
  };
  const Case ends[] = {
      {"Esc in the pick", "key g\nkey esc\nkey esc\n"},
      {"the menu closed with a group", "key g\n" + clickAll() + "key esc\n"},
  };
  for (const Case& c : ends) {
    SCOPED_TRACE(c.name);
    startWith(kShifted);
    runMenu(c.script);
    EXPECT_EQ(transform::selectedGroup(), nullptr);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

// With a group, a command runs the group operation with its values instead
// of changing the header, and the menus close: the drawn box afterwards
// shows what was done to the group (all of the drawing, or colour 5, which
// it does not use).
TEST_F(TransformMenuTest, WithAGroupTheCommandsGoToTheGroupOperations) {
  struct Case {
    const char* name;
    std::string pick;
    std::string script;
    drawing::ExtentsBox drawn;  // drawing units
  };
  const Case cases[] = {
      {"Scale 200 of all", clickAll(), "key s\ntype 200\nkey enter\n", {3, -2, 13, 2}},
      {"Force 10,* of all", clickAll(), "key f\ntype 10,*\nkey enter\n", {3, -2, 13, 6}},
      {"Force to origin of all", clickAll(), "key t\nkey f\n", {0, 0, 5, 4}},
      {"Absolute move of all", clickAll(), "key t\nkey a\ntype 1,1\nkey enter\n", {1, 1, 6, 5}},
      {"Relative move of all with Leave original",
       clickAll(),
       "key t\nkey l\nkey r\ntype 1\nkey enter\n",
       {3, -2, 9, 2}},
      {"Relative move of an unused colour",
       clickSwatch(5),
       "key t\nkey r\ntype 1\nkey enter\n",
       {3, -2, 8, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kShifted);
    app::drawingExported() = true;
    runMenu("key g\n" + c.pick + c.script);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(transform::selectedGroup(), nullptr);
    const drawing::ExtentsBox drawn = drawing::drawnBoxInDrawingUnits(headerOnDisk());
    EXPECT_FLOAT_EQ(drawn.minX, c.drawn.minX);
    EXPECT_FLOAT_EQ(drawn.minY, c.drawn.minY);
    EXPECT_FLOAT_EQ(drawn.maxX, c.drawn.maxX);
    EXPECT_FLOAT_EQ(drawn.maxY, c.drawn.maxY);
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    EXPECT_FALSE(app::drawingExported());
    testsupport::stopHeadless();
  }
}

// The last texts typed for Scale and for Force are offered again.
TEST_F(TransformMenuTest, ScaleAndForceOfferTheirLastTexts) {
  startWith(kShifted);
  runMenu("key s\ntype 150\nkey enter\n");
  runMenu("key f\ntype 20,*\nkey enter\n");
  EXPECT_EQ(transform::lastScaleText(), "150");
  EXPECT_EQ(transform::lastForceText(), "20,*");
  // Force kept the proportion 1.5 the first Scale made; Enter alone takes
  // the offered 150 again, which makes it 2.25.
  runMenu("key s\nkey enter\n");
  EXPECT_FLOAT_EQ(headerOnDisk().scaleX / headerOnDisk().scaleY, 2.25f);
}

}  // namespace
