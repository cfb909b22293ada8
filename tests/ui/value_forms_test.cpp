// The forms on the line editor: the number field, the value list in a popup
// and in the side panel, and the X/Y/Z form, each driven by a session.
#include "ui/value_forms.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_shot.h"
#include "support/screen_text.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using testsupport::pixel;

using testsupport::shotPixel;

using testsupport::glyphsAt;

// Drives the value forms with scripted keys and clicks and checks the values they leave, the key
// that ended them and what stands on the screen. Each case starts a session with its script, runs
// one form through `run`, then compares the caller's variables with the expected ones. The session
// has to start first, because the forms take their input from its script. Screen checks read
// either the live pixels after the form or a picture that the script's `shot` step saved while the
// form was still open. The side panel tests build on the same fixture and also set up the drawing
// header.
class ValueFormsTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a session does not outlast its test. Within a test, the
  // case loops call `start` again without stopping the session in between.
  void TearDown() override { testsupport::stopHeadless(); }

  static void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
  }

  // Runs `form` to its end; a form still waiting when the script is used up
  // fails the test.
  template <typename Form>
  static void run(Form form) {
    try {
      // A form that asks for input after the last step gets the exception instead of waiting for
      // ever. ADD_FAILURE does not return, so the checks below still run and show what state the
      // form was left in.
      form();
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the form did not end";
    }
    // Whichever key or click ends a form, its popups must be down and its line edit closed.
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_FALSE(ui::editActive());
    // The script ran as the test meant it: every step was taken.
    EXPECT_EQ(headless::stepsLeft(), 0u);
  }

  std::string shotPath(const std::string& name) const { return folder_.file(name); }

 private:
  testsupport::ScratchFolder folder_;
};

TEST_F(ValueFormsTest, ANumberFieldChangesOnlyByAValidNewNumber) {
  struct Case {
    const char* name;
    float initial;
    const char* script;
    float expected;
    const char* shown;
  };
  // The allowed characters and the number check work separately. In "3a" the letter is outside the
  // allowed set and is dropped, which leaves 3. In "1..2" each character is allowed, but the whole
  // is no number, so 1.5 stays. The exact comparison of 0.00015 would fail if the shown 0.0002
  // were read back.
  const Case cases[] = {
      {"a valid number", 1.5f, "type 2.25\nkey enter", 2.25f, "2.2500"},
      {"not a number", 1.5f, "type +\nkey enter", 1.5f, "1.5000"},
      {"two points", 1.5f, "type 1..2\nkey enter", 1.5f, "1.5000"},
      // The field shows four decimals; taking them back would round it.
      {"nothing typed keeps the exact value", 0.00015f, "key enter", 0.00015f, "0.0002"},
      {"Esc keeps the exact value", 0.00015f, "type 7\nkey esc", 0.00015f, "0.0002"},
      {"letters are not taken", 1.5f, "type 3a\nkey enter", 3.0f, "3.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    float value = c.initial;
    run([&] { ui::EditNumberAt("0123456789.+", value, 354, 60, 426); });
    EXPECT_EQ(value, c.expected);
    EXPECT_TRUE(glyphsAt(pixel, 354, 60, c.shown, gfx::YELLOW));
  }
}

TEST_F(ValueFormsTest, AWholeNumberFieldTakesSixteenBitNumbers) {
  struct Case {
    const char* name;
    const char* script;
    int16_t expected;
  };
  // The start value 7 is none of the numbers typed, so a 7 afterwards means the entry was
  // rejected. 32767 is the largest int16_t and 32768 must not wrap round. The point is not an
  // allowed character, so "1.5" arrives as 15.
  const Case cases[] = {
      {"a number", "type +120\nkey enter", 120},
      {"the largest", "type 32767\nkey enter", 32767},
      {"beyond the range", "type 32768\nkey enter", 7},
      {"a sign alone", "type +\nkey enter", 7},
      {"a point is refused", "type 1.5\nkey enter", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    int16_t value = 7;
    run([&] { ui::EditNumberAt("0123456789+", value, 436, 131, 481); });
    EXPECT_EQ(value, c.expected);
  }
}

TEST_F(ValueFormsTest, ANumberFieldLeavesAClickForItsCaller) {
  // The click is the last step, with no Enter after it: the click itself ends the field and keeps
  // the 3. The release position must still be there afterwards, so that the caller can act on the
  // same click.
  start("type 3\nclick 200 90");
  int16_t colour = 1;
  run([&] { ui::EditNumberAt("12345678", colour, 273, 42, 289); });
  EXPECT_EQ(colour, 3);
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
  EXPECT_EQ(ui::currentKey().scan, 250);
  EXPECT_EQ(ui::releaseX(), 200);
  EXPECT_EQ(ui::releaseY(), 90);
}

// The popup list at (200, 100): 3 rows, width 242, height 66; row r at
// y 100 + 10 r + 9, the "Press ENTER" line at y 155.
TEST_F(ValueFormsTest, APopupListIsReplacedOnlyWhenAccepted) {
  struct Case {
    const char* name;
    const char* script;
    std::array<float, 4> expected;
  };
  // Rows count from 1, so element 0 belongs to no row. Its 9 must survive each case.
  const std::array<float, 4> initial{9.0f, 1.0f, 2.0f, 3.0f};
  // Leaving the field and leaving the list are two steps. Enter or a click ends the field first;
  // the next input then accepts, drops or picks a row. That is why the clicks that end the list
  // come twice. Row 2 starts at y 100 + 20 + 9 = 129, so the click at y 132 lands in it. Tab is
  // ignored while the field stays open, so 5 and 6 join to 56.
  const Case cases[] = {
      {"Enter in the field, then Enter accepts", "type 5\nkey enter\nkey enter", {9, 5, 2, 3}},
      {"Enter, then Esc drops", "type 5\nkey enter\nkey esc", {9, 1, 2, 3}},
      {"Esc in the field, then Enter accepts the rest",
       "type 5\nkey down\ntype 6\nkey esc\nkey enter",
       {9, 5, 2, 3}},
      {"Down moves to the next row",
       "type 5\nkey down\ntype 6\nkey enter\nkey enter",
       {9, 5, 6, 3}},
      {"Up from the first row wraps to the last",
       "key up\ntype 7\nkey enter\nkey enter",
       {9, 1, 2, 7}},
      {"Down from the last row wraps to the first",
       "key up\nkey kpdown\ntype 8\nkey enter\nkey enter",
       {9, 8, 2, 3}},
      {"a digit after Enter moves to its row",
       "key enter\nkey 3\ntype 4\nkey enter\nkey enter",
       {9, 1, 2, 4}},
      {"a digit beyond the list is the last row",
       "key enter\nkey 9\ntype 4\nkey enter\nkey enter",
       {9, 1, 2, 4}},
      {"any other key goes on with the same row",
       "key enter\nkey a\ntype 6\nkey enter\nkey enter",
       {9, 6, 2, 3}},
      {"not a number becomes 0", "type -\nkey enter\nkey enter", {9, 0, 2, 3}},
      {"Tab and Shift-Tab are no exits here",
       "type 5\nkey tab\nkey shift+tab\ntype 6\nkey enter\nkey enter",
       {9, 56, 2, 3}},
      {"a click on a row moves to it", "click 250 132\ntype 5\nkey enter\nkey enter", {9, 1, 5, 3}},
      {"a click on the ENTER line, twice, accepts",
       "type 5\nclick 210 160\nclick 210 160",
       {9, 5, 2, 3}},
      {"a click elsewhere in the popup is Enter", "type 5\nclick 210 105\nkey enter", {9, 5, 2, 3}},
      {"a click outside, twice, drops", "type 5\nclick 10 10\nclick 10 10", {9, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    std::array<float, 4> values = initial;
    run([&] { ui::EditValueList("Default Feedrate", 3, values, 200, 100); });
    EXPECT_EQ(values, c.expected);
  }
}

TEST_F(ValueFormsTest, AWholeNumberListOfTenReachesRowTenByItsZero) {
  // Key 0 stands for row 10, not for element 0, which keeps its 4. The point is refused in a whole
  // number list, so "1.5" becomes 15.
  start("key enter\nkey 0\ntype 1.5\nkey enter\nkey enter");
  std::array<int16_t, 11> values{};
  values[0] = 4;
  run([&] { ui::EditValueList("Miscellaneous integers", 10, values, 206, 100); });
  std::array<int16_t, 11> expected{};
  expected[0] = 4;
  expected[10] = 15;
  EXPECT_EQ(values, expected);
}

TEST_F(ValueFormsTest, APopupListNearTheBottomIsMovedUp) {
  const std::string path = shotPath("list.png");
  // The picture is taken while row 1 is being edited. The first Esc then leaves the field and the
  // second the list.
  start("shot " + path + "\nkey esc\nkey esc");
  std::array<float, 4> values{0.0f, 1.5f, 2.0f, 3.0f};
  run([&] { ui::EditValueList("Default Depths", 3, values, 200, 420); });
  png::Picture picture;
  std::string error;
  ASSERT_TRUE(png::read(path, picture, error)) << error;
  // Gives the saved picture the (x, y) form that `glyphsAt` reads pixels through, as it does with
  // `pixel` for the live screen.
  auto at = [&picture](int x, int y) { return shotPixel(picture, x, y); };
  // 420 + 66 reaches maxY - 2 = 477: the list starts at 479 - 66 - 2 = 411.
  const int top = gfx::maxY() - 66 - 2;
  EXPECT_TRUE(glyphsAt(at, 200 + 3, top + 29, "2:", gfx::WHITE));
  EXPECT_TRUE(glyphsAt(at, 200 + 27, top + 29, "2.0000", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 200 + 3, top + 55, "Press", gfx::WHITE));
  EXPECT_TRUE(glyphsAt(at, 200 + 51, top + 55, "ENTER", gfx::YELLOW));
}

TEST_F(ValueFormsTest, AcceptedDefaultDepthsAskAboutPositiveOnes) {
  // The first Enter ends the field, the second accepts the list, and "key y" answers the question
  // about the positive 5, which becomes -5. The feedrate list above accepts positive values
  // without such a question.
  start("type 5\nkey enter\nkey enter\nkey y");
  std::array<float, 9>& depths = settings::record().nciDefaults.colourDepth;
  depths.fill(-1.0f);
  run([&] { ui::EditValueList("Default Depths", 8, depths, 206, 100); });
  EXPECT_EQ(depths[1], -5.0f);
}

// The side panel: colours 2, 5 and 7 in use; the depth table at (18, 43),
// row r at y 43 + 10 r.
class SidePanelListTest : public ValueFormsTest {
 protected:
  static void useColours(std::initializer_list<int> colours) {
    drawing::header().colourUsed.fill(0);
    for (const int c : colours) drawing::header().colourUsed[static_cast<size_t>(c)] = 1;
    // Each colour gets a different depth, so a value written to the wrong row shows up.
    for (int c = 0; c <= 8; ++c) {
      drawing::header().nciBlock.colourDepth[static_cast<size_t>(c)] = -static_cast<float>(c);
    }
  }
};

TEST_F(SidePanelListTest, OnlyTheColoursInUseAreVisited) {
  struct Case {
    const char* name;
    const char* script;
    int colour;  // the depth that became 50
    uint8_t endCode;
  };
  // Row 7 starts at y 43 + 70 = 113, so the click at y 117 falls in it. The positive 50 is stored
  // as typed, with no question asked at this point. The end code tells the caller how the table
  // was left; Shift-Tab arrives as an extended key, unlike Tab.
  const Case cases[] = {
      {"it starts at the first colour in use", "type 50\nkey enter\nkey enter", 2, ui::KEY_ENTER},
      {"Down skips the colours not in use", "key down\ntype 50\nkey enter\nkey enter", 5,
       ui::KEY_ENTER},
      {"Up from the first colour in use wraps to the last", "key up\ntype 50\nkey enter\nkey enter",
       7, ui::KEY_ENTER},
      {"Down from the last wraps to the first", "key up\nkey down\ntype 50\nkey enter\nkey enter",
       2, ui::KEY_ENTER},
      {"Tab ends the table keeping what was typed", "type 50\nkey tab", 2, ui::KEY_TAB},
      {"Shift-Tab too", "key down\ntype 50\nkey shift+tab", 5, ui::KEY_EXTENDED},
      {"a click on the row of a colour moves there", "click 50 117\ntype 50\nkey enter\nkey enter",
       7, ui::KEY_ENTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    useColours({2, 5, 7});
    settings::NciParameters& block = drawing::header().nciBlock;
    run([&] { ui::EditValueList("", 8, block.colourDepth, 18, 43); });
    EXPECT_EQ(ui::currentKey().code, c.endCode);
    for (int colour = 0; colour <= 8; ++colour) {
      SCOPED_TRACE(colour);
      const float expected = colour == c.colour ? 50.0f : -static_cast<float>(colour);
      EXPECT_EQ(block.colourDepth[static_cast<size_t>(colour)], expected);
    }
  }
}

TEST_F(SidePanelListTest, TheFieldLiesInTheSidePanelRow) {
  const std::string path = shotPath("panel.png");
  start("shot " + path + "\nkey esc\nkey esc");
  useColours({5});
  // This viewport begins at x 81, to the right of the field at x 20 to 77. The list therefore has
  // to draw outside it and put it back when done.
  gfx::setViewport(81, 21, gfx::maxX(), gfx::maxY(), true);
  run([&] { ui::EditValueList("", 8, drawing::header().nciBlock.colourDepth, 18, 43); });
  png::Picture picture;
  std::string error;
  ASSERT_TRUE(png::read(path, picture, error)) << error;
  // Row 5: the field (21, 93)-(76, 101) in its sunken outline from (20, 92)
  // to (77, 101).
  EXPECT_EQ(shotPixel(picture, 40, 92), gfx::BLACK);
  EXPECT_EQ(shotPixel(picture, 20, 96), gfx::BLACK);
  EXPECT_EQ(shotPixel(picture, 40, 101), gfx::LIGHTGRAY);
  EXPECT_EQ(shotPixel(picture, 77, 96), gfx::LIGHTGRAY);
  EXPECT_EQ(shotPixel(picture, 40, 96), gfx::DARKGRAY);
  // No popup, and the caller's viewport back afterwards.
  const gfx::ViewportSettings v = gfx::viewSettings();
  EXPECT_EQ(v.x1, 81);
  EXPECT_EQ(v.y1, 21);
}

TEST_F(SidePanelListTest, WithoutAColourInUseThereIsNothingToEdit) {
  // With an empty script, a single request for input would fail the test. The list must return at
  // once, reporting Esc as if the user had left it.
  start("");
  useColours({});
  run([&] { ui::EditValueList("", 8, drawing::header().nciBlock.colourFeedrate, 18, 147); });
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
}

// The X/Y/Z form at (200, 100): rows X, Y, Z at y 119, 129, 139; the click
// bands 119-127 X, 127-135 Y, 135-143 Z and 143-151 Enter.
TEST_F(ValueFormsTest, TheXyzFormKeepsItsValuesUnlessLeftWithEsc) {
  struct Case {
    const char* name;
    const char* script;
    std::array<float, 3> expected;
  };
  // The letters x, y and z cannot be part of a number, so they can change rows even while a field
  // is open, keeping what was typed there. Nothing reaches the caller's variables until the form
  // is accepted: after "type 1", Enter and Esc, X is still 7. The clicks at y 140 and 147 fall in
  // the Z and Enter bands.
  const Case cases[] = {
      {"Down through the rows, then Enter twice",
       "type 1\nkey down\ntype 2\nkey down\ntype 3\nkey enter\nkey enter",
       {1, 2, 3}},
      {"the letters go to their rows",
       "key z\ntype 3\nkey y\ntype 2\nkey enter\nkey enter",
       {7, 2, 3}},
      {"Up from X wraps to Z", "key up\ntype 3\nkey enter\nkey enter", {7, 8, 3}},
      {"Enter then Esc drops everything", "type 1\nkey enter\nkey esc", {7, 8, 9}},
      {"a letter after Enter moves to its row",
       "key enter\nkey y\ntype 5\nkey enter\nkey enter",
       {7, 5, 9}},
      {"not a number is 0", "type -\nkey enter\nkey enter", {0, 8, 9}},
      {"a click on the Z band", "click 250 140\ntype 4\nkey enter\nkey enter", {7, 8, 4}},
      {"a click on the Enter band, twice", "type 4\nclick 250 147\nclick 250 147", {4, 8, 9}},
      {"a click outside, twice, drops", "type 4\nclick 10 10\nclick 10 10", {7, 8, 9}},
      {"a click inside elsewhere is Esc too", "type 4\nclick 250 105\nkey esc", {7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    float x = 7.0f, y = 8.0f, z = 9.0f;
    run([&] { ui::EditXYZ("Home position", x, y, z, 200, 100); });
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ((std::array<float, 3>{x, y, z}), c.expected);
  }
}

}  // namespace
