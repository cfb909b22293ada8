// Reassign colors, checked on the drawing file it leaves: the colour-change
// markers, a record that already has the new colour, All, the colours in
// use, the field and the click on a row, Esc at every step, and Undo.
#include "edit/reassign_colours.h"

#include <string>

#include <gtest/gtest.h>

#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "edit/edit_session.h"
#include "platform/graphics.h"
#include "support/screen_pixels.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/plot.h"

namespace {

using edittest::EditSession;
using testsupport::pixel;

// Two contours, colour 3 and colour 5.
const std::string kTwoColours = edittest::kPlainHeader +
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
                                "P 40 30 5\n"
                                "P 0 0 0\n";

// One contour in colour 3 along y = 0 and back along y = 20, with a half
// circle below y = 0 from (20, 0) to (30, 0).
const std::string kOneContour = edittest::kPlainHeader +
                                "drawnBox: 0 -5 40 20\n"
                                "recordCount: 10\n"
                                "colourUsed: 1 0 0 1 0 0 0 0 0\n"
                                "hasArcs: 1\n"
                                "records:\n"
                                "P 0 0 0\n"
                                "P 0 0 3\n"
                                "P 10 0 3\n"
                                "P 20 0 3\n"
                                "A 1 20 0 30 0 25 0 3\n"
                                "P 40 0 3\n"
                                "P 40 20 3\n"
                                "P 0 20 3\n"
                                "P 0 0 3\n"
                                "P 0 0 0\n";

class ReassignTest : public EditSession {};

TEST_F(ReassignTest, RecoloursWhatThePickHolds) {
  struct Case {
    const char* name;
    const std::string& drawing;
    std::string (*pick)();
    std::string colour;  // what is typed into the colour field
    std::string records;
    std::string colourUsed;  // the header's line
  };
  const Case cases[] = {
      // A contour that is not recoloured starts again with a marker in its
      // own colour after its move: the pass writes one wherever the colour
      // last written differs, a move's 0 included. It is a second
      // zero-length cut at the contour's first point, which cuts nothing.
      {"a colour", kTwoColours, [] { return clickSwatch(3); }, "6",
       "P 10 10 0\n"
       "P 10 10 6\n"
       "P 20 10 6\n"
       "P 20 20 6\n"
       "P 30 30 0\n"
       "P 30 30 0\n"
       "P 30 30 5\n"
       "P 30 30 5\n"
       "P 40 30 5\n"
       "P 0 0 0\n"
       "P -0 -0 0\n",
       "colourUsed: 1 0 0 0 0 1 1 0 0"},
      // A run in the middle of a contour: a zero-length cut in the new
      // colour where it begins and one in the old colour where it ends; the
      // arc inside it takes the new colour too.
      {"a run with an arc in the middle of a contour", kOneContour,
       [] { return dragWindow(9, -7, 31, 2); }, "2",
       "P 0 0 0\n"
       "P 0 0 3\n"
       "P 0 0 3\n"
       "P 10 0 3\n"
       "P 10 0 2\n"
       "P 20 0 2\n"
       "A 1 20 0 30 0 25 0 2\n"
       "P 30 0 3\n"
       "P 40 0 3\n"
       "P 40 20 3\n"
       "P 0 20 3\n"
       "P 0 0 3\n"
       "P 0 0 0\n"
       "P -0 -0 0\n",
       "colourUsed: 1 0 1 1 0 0 0 0 0"},
      // The records picked already have the new colour: no marker.
      {"the colour the records have", kOneContour, [] { return dragWindow(9, -7, 31, 2); }, "3",
       "P 0 0 0\n"
       "P 0 0 3\n"
       "P 0 0 3\n"
       "P 10 0 3\n"
       "P 20 0 3\n"
       "A 1 20 0 30 0 25 0 3\n"
       "P 40 0 3\n"
       "P 40 20 3\n"
       "P 0 20 3\n"
       "P 0 0 3\n"
       "P 0 0 0\n"
       "P -0 -0 0\n",
       "colourUsed: 1 0 0 1 0 0 0 0 0"},
      // Every contour takes the new colour, which is then the only one in
      // use.
      {"All", kTwoColours, [] { return clickAll(); }, "8",
       "P 10 10 0\n"
       "P 10 10 8\n"
       "P 20 10 8\n"
       "P 20 20 8\n"
       "P 30 30 0\n"
       "P 30 30 0\n"
       "P 30 30 8\n"
       "P 40 30 8\n"
       "P 0 0 0\n"
       "P -0 -0 0\n",
       "colourUsed: 1 0 0 0 0 0 0 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.drawing);
    input(c.pick() + "type " + c.colour + "\nkey enter\n");
    edit::reassignColours();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(recordLines(), c.records);
    EXPECT_NE(drawingText().find(c.colourUsed + "\n"), std::string::npos) << drawingText();
    const drawing::DrawingHeader header = headerOnDisk();
    EXPECT_EQ(header.recordCount, header.pointCount + header.arcCount);
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    // The drawing is replaced by a copy of the working file, which stays
    // behind in the temporary directory until the next pass makes it anew.
    EXPECT_TRUE(exists("CWVTEMP1.CWV"));
    testsupport::stopHeadless();
  }
}

}  // namespace

namespace {

// The colours in use after recolouring the whole drawing to `colour`.
std::string onlyColourInUse(int colour) {
  std::string line = "colourUsed: 1";
  for (int i = 1; i <= 8; ++i) line += i == colour ? " 1" : " 0";
  return line;
}

TEST_F(ReassignTest, TheNewColourIsTypedOrClicked) {
  struct Case {
    const char* name;
    std::string entry;
    int colour;
  };
  const Case cases[] = {
      {"typed", "type 4\nkey enter\n", 4},
      {"only 1 to 8 can be typed", "type 904\nkey enter\n", 4},
      {"a click on its row", "click 200 104\n", 4},
      {"a click on the row's last line", "click 300 88\n", 2},
      {"a click wins over what was typed", "type 3\nclick 200 124\n", 6},
      {"a click beside the rows asks again", "click 200 50\ntype 2\nkey enter\n", 2},
      {"an empty field asks again", "key enter\ntype 7\nkey enter\n", 7},
      {"a number beyond 8 asks again", "type 12\nkey enter\ntype 1\nkey enter\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kTwoColours);
    input(clickAll() + c.entry);
    edit::reassignColours();
    EXPECT_NE(drawingText().find(onlyColourInUse(c.colour) + "\n"), std::string::npos)
        << drawingText();
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

// The popup at (121, 37)-(305, 149): each colour's digit in yellow and its
// swatch in the colour the drawing shows it in.
TEST_F(ReassignTest, ThePopupShowsEveryColour) {
  startWith(kTwoColours);
  input(clickAll());
  EXPECT_THROW(edit::reassignColours(), testsupport::ScriptUsedUp);
  for (int colour = 1; colour <= 8; ++colour) {
    SCOPED_TRACE(colour);
    const int top = 10 * colour + 60;
    EXPECT_EQ(pixel(137, top + 4), view::penScreenColour(static_cast<uint8_t>(colour)));
    bool yellowDigit = false;
    for (int y = top; y < top + 8; ++y) {
      for (int x = 125; x < 133; ++x) yellowDigit = yellowDigit || pixel(x, y) == gfx::YELLOW;
    }
    EXPECT_TRUE(yellowDigit);
  }
}

TEST_F(ReassignTest, EscBeforeThePassChangesNothing) {
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"in the pick", "key esc\n"},
      {"in the colour field", clickAll() + "type 4\nkey esc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kTwoColours);
    const edittest::Bytes before = drawingBytes();
    input(c.script);
    edit::reassignColours();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    EXPECT_FALSE(exists("CWVTEMP2.{T}"));
    testsupport::stopHeadless();
  }
}

// Unlike Delete, Reassign colors does not pick again when the pick ends
// with a zoom or another key: it goes on with the region it has, which
// holds nothing. The records keep their colours (the stream's contour
// rules and the markers aside) and the new colour is marked in use all the
// same.
TEST_F(ReassignTest, AfterAZoomKeyItGoesOnWithNothingChosen) {
  startWith(kTwoColours);
  input("key q\ntype 4\nkey enter\n");
  edit::reassignColours();
  EXPECT_EQ(recordLines().find(" 4\n"), std::string::npos) << recordLines();
  EXPECT_NE(drawingText().find("colourUsed: 1 0 0 1 1 1 0 0 0\n"), std::string::npos)
      << drawingText();
}

using edittest::longContour;

// Esc, pressed early in the pass (at its 20th look at the keyboard), is
// seen when the pass shows its progress after 1000 records: a drawing of
// 1500 records is stopped there, with 500 still to come.
TEST_F(ReassignTest, EscInThePassLeavesTheDrawingAsItWas) {
  startWith(longContour(1500));
  const edittest::Bytes before = drawingBytes();
  input(clickAll() + "type 2\nkey enter\npolls 20\nkey esc\n");
  edit::reassignColours();
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(drawing::header(), headerOnDisk());
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
  EXPECT_FALSE(exists("CWVTEMP1.CWV"));
}

}  // namespace
