// Delete, checked on the drawing file it leaves: whole colours, a run out of
// the middle of a contour, arcs, the whole drawing, a pick that chose
// nothing or was cancelled, a pick after another key, Esc in the middle of
// the pass, the screen, and Undo.
#include "edit/delete_selection.h"

#include <string>

#include <gtest/gtest.h>

#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "edit/edit_session.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/screen_pixels.h"
#include "ui/input.h"
#include "view/plot.h"

namespace {

using edittest::EditSession;
using testsupport::pixel;

// Two contours, colour 3 and colour 5.
const std::string kTwoColours = edittest::kPlainHeader +
                                "drawnBox: 10 10 40 40\n"
                                "recordCount: 9\n"
                                "colourUsed: 1 0 0 1 0 1 0 0 0\n"
                                "records:\n"
                                "P 10 10 0\n"
                                "P 10 10 3\n"
                                "P 20 10 3\n"
                                "P 20 20 3\n"
                                "P 30 30 0\n"
                                "P 30 30 5\n"
                                "P 40 30 5\n"
                                "P 40 40 5\n"
                                "P 0 0 0\n";

// One contour along y = 0 and back along y = 20, colour 3 up to x = 20 and
// colour 4 from there.
const std::string kTwoColourContour = edittest::kPlainHeader +
                                      "drawnBox: 0 0 40 20\n"
                                      "recordCount: 10\n"
                                      "colourUsed: 1 0 0 1 1 0 0 0 0\n"
                                      "records:\n"
                                      "P 0 0 0\n"
                                      "P 0 0 3\n"
                                      "P 10 0 3\n"
                                      "P 20 0 3\n"
                                      "P 30 0 4\n"
                                      "P 40 0 4\n"
                                      "P 40 20 4\n"
                                      "P 0 20 4\n"
                                      "P 0 0 4\n"
                                      "P 0 0 0\n";

// A contour with a half circle below y = 0 from (10, 0) to (20, 0).
const std::string kWithArc = edittest::kPlainHeader +
                             "drawnBox: 0 -5 30 20\n"
                             "recordCount: 9\n"
                             "colourUsed: 1 0 1 0 0 0 0 0 0\n"
                             "hasArcs: 1\n"
                             "records:\n"
                             "P 0 0 0\n"
                             "P 0 0 2\n"
                             "P 10 0 2\n"
                             "A 1 10 0 20 0 15 0 2\n"
                             "P 30 0 2\n"
                             "P 30 20 2\n"
                             "P 0 20 2\n"
                             "P 0 0 2\n"
                             "P 0 0 0\n";

class DeleteTest : public EditSession {
 protected:
  // Runs Delete on the drawing with the pick `script`; answers the key it
  // leaves.
  uint8_t deleteWith(const std::string& drawing, const std::string& scriptOf) {
    startWith(drawing);
    input(scriptOf);
    edit::deleteSelection();
    return ui::currentKey().code;
  }
};

TEST_F(DeleteTest, TakesOutWhatThePickHolds) {
  struct Case {
    const char* name;
    const std::string& drawing;
    std::string (*pick)();
    std::string records;
    std::string colourUsed;  // the header's line
  };
  const Case cases[] = {
      // The zero-length first cut follows a move and is tested with its own
      // colour at both ends, so the contour goes whole, moves and all.
      {"a colour, every contour of it with its first cut", kTwoColours,
       [] { return clickSwatch(3); },
       "P 30 30 0\n"
       "P 30 30 5\n"
       "P 40 30 5\n"
       "P 40 40 5\n"
       "P 0 0 0\n"
       "P -0 -0 0\n",
       "colourUsed: 1 0 0 0 0 1 0 0 0"},
      // The cut from (10, 0) to (20, 0) goes; the contour ends at (10, 0)
      // and starts again at (20, 0) with a zero-length cut in the colour of
      // the record that follows there.
      {"a run out of the middle of a contour", kTwoColourContour,
       [] { return dragWindow(9, -2, 21, 2); },
       "P 0 0 0\n"
       "P 0 0 3\n"
       "P 10 0 3\n"
       "P 10 0 0\n"
       "P 20 0 0\n"
       "P 20 0 4\n"
       "P 30 0 4\n"
       "P 40 0 4\n"
       "P 40 20 4\n"
       "P 0 20 4\n"
       "P 0 0 4\n"
       "P 0 0 0\n"
       "P -0 -0 0\n",
       "colourUsed: 1 0 0 1 1 0 0 0 0"},
      // The arc becomes a move to its end point, where the cut resumes.
      {"an arc", kWithArc, [] { return dragWindow(8, -7, 22, 2); },
       "P 0 0 0\n"
       "P 0 0 2\n"
       "P 10 0 2\n"
       "P 10 0 0\n"
       "P 20 0 0\n"
       "P 20 0 2\n"
       "P 30 0 2\n"
       "P 30 20 2\n"
       "P 0 20 2\n"
       "P 0 0 2\n"
       "P 0 0 0\n"
       "P -0 -0 0\n",
       "colourUsed: 1 0 1 0 0 0 0 0 0"},
      // Every record goes, the last move too; the closing move is all that
      // is left.
      {"All", kTwoColours, [] { return clickAll(); }, "P -0 -0 0\n",
       "colourUsed: 1 0 0 0 0 0 0 0 0"},
      // A click in the swatch column beside every swatch chooses nothing:
      // the records are copied through the stream's contour rules.
      {"nothing chosen", kTwoColours, [] { return clickSwatch(7); },
       "P 10 10 0\n"
       "P 10 10 3\n"
       "P 20 10 3\n"
       "P 20 20 3\n"
       "P 30 30 0\n"
       "P 30 30 0\n"
       "P 30 30 5\n"
       "P 40 30 5\n"
       "P 40 40 5\n"
       "P 0 0 0\n"
       "P -0 -0 0\n",
       "colourUsed: 1 0 0 1 0 1 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.drawing);
    input(c.pick());
    edit::deleteSelection();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(recordLines(), c.records);
    EXPECT_NE(drawingText().find(c.colourUsed + "\n"), std::string::npos) << drawingText();
    const drawing::DrawingHeader header = headerOnDisk();
    EXPECT_EQ(header.recordCount, header.pointCount + header.arcCount);
    EXPECT_EQ(header.arcCount, 0);
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    testsupport::stopHeadless();
  }
}

TEST_F(DeleteTest, EscWhilePickingChangesNothing) {
  startWith(kTwoColours);
  const edittest::Bytes before = drawingBytes();
  input("key esc\n");
  edit::deleteSelection();
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
  EXPECT_FALSE(exists("CWVTEMP2.{T}"));
}

// A key other than Esc (like a zoom) ends the pick without a region; the
// prompt comes again and the next pick counts.
TEST_F(DeleteTest, PicksAgainAfterAnotherKey) {
  startWith(kTwoColours);
  input("key q\n" + clickSwatch(5));
  edit::deleteSelection();
  EXPECT_EQ(recordLines(),
            "P 10 10 0\n"
            "P 10 10 3\n"
            "P 20 10 3\n"
            "P 20 20 3\n"
            "P 30 30 0\n"
            "P -0 -0 0\n");
}

}  // namespace

namespace {

using edittest::longContour;

// The pass looks at the Esc watcher every 16 records; Esc pressed at the
// 5th look of a pass over some 200 records stops it there, and later it is
// too late.
TEST_F(DeleteTest, EscInThePassLeavesTheDrawingAsItWas) {
  struct Case {
    const char* name;
    int polls;
    bool stopped;
  };
  const Case cases[] = {
      {"Esc in the middle of the pass", 5, true},
      {"Esc after the pass", 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(longContour(200));
    const edittest::Bytes before = drawingBytes();
    input(clickAll() + "polls " + std::to_string(c.polls) + "\nkey esc\n");
    edit::deleteSelection();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(drawingBytes() == before, c.stopped);
    EXPECT_EQ(app::undoState(), c.stopped ? app::UndoState::Nothing : app::UndoState::FileBackup);
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    if (c.stopped) {
      EXPECT_EQ(drawing::header(), headerOnDisk());
    }
    testsupport::stopHeadless();
  }
}

TEST_F(DeleteTest, UndoBringsTheDrawingBackByteForByte) {
  startWith(kTwoColourContour);
  const edittest::Bytes before = drawingBytes();
  input(dragWindow(9, -2, 21, 2));
  edit::deleteSelection();
  ASSERT_NE(drawingBytes(), before);
  app::Undo();
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(drawing::header(), headerOnDisk());
}

// What is deleted is drawn again in black from where it started, with its
// endpoint mark; the rest stays on the screen.
TEST_F(DeleteTest, ErasesWhatItDeletesFromTheScreen) {
  struct Case {
    const char* name;
    bool endpoints;
  };
  const Case cases[] = {{"without endpoint marks", false}, {"with endpoint marks", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kTwoColours);
    settings::working().showEndpoints = c.endpoints;
    view::Redraw();
    const int colour3 = view::penScreenColour(3);
    ASSERT_EQ(drawnAt(15, 10), colour3);
    const view::ScreenPoint corner = onScreen(20, 10);
    EXPECT_EQ(pixel(corner.x + 1, corner.y), c.endpoints ? gfx::WHITE : gfx::BLACK);
    input(clickSwatch(3));
    edit::deleteSelection();
    EXPECT_EQ(drawnAt(15, 10), gfx::BLACK);
    EXPECT_EQ(drawnAt(20, 15), gfx::BLACK);
    EXPECT_EQ(pixel(corner.x + 1, corner.y), gfx::BLACK);
    EXPECT_EQ(pixel(corner.x, corner.y - 1), gfx::BLACK);
    EXPECT_EQ(drawnAt(35, 30), view::penScreenColour(5));
    testsupport::stopHeadless();
  }
}

}  // namespace
