// The projected view and its view mode: where the preset views put a
// point, the projected extents the drawing is fitted to, the view mode's
// loop with zoom and pan inside it, leaving it, and the drawing file's
// header, which must be the drawing's own again however the program ends.
#include "view/view_mode.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/fatal_error.h"
#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "files/file_menu.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "projected_view_session.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "view/projection.h"
#include "view/screen_menu.h"
#include "view/view_state.h"

namespace {

using drawing::StoredRecord;
using testsupport::textShown;
using viewtest::kDrawing;

constexpr float kPi = std::numbers::pi_v<float>;

using ViewModeTest = viewtest::ProjectedViewTest;

TEST(ProjectionTest, PresetViewsPutAPointWhereTheirTurnsTakeIt) {
  const double c45 = std::cos(std::numbers::pi / 4), s45 = std::sin(std::numbers::pi / 4);
  const double c60 = std::cos(std::numbers::pi / 3);
  struct Case {
    const char* name;
    view::ViewAngles angles;
    double x, y, z;
    double wantX, wantY;
  };
  const Case cases[] = {
      {"isometric, (1, 0) at depth 0", view::presetAngles(view::PresetView::Isometric), 1, 0, 0,
       c45, -s45 * c60},
      {"isometric, (0, 1) at depth 0", view::presetAngles(view::PresetView::Isometric), 0, 1, 0,
       s45, c45 * c60},
      // From the side, y runs across and a colour's depth d (z = -d) up.
      {"side, (0, 1) at depth 0", view::presetAngles(view::PresetView::Side), 0, 1, 0, 1, 0},
      {"side, (1, 0) at depth 0", view::presetAngles(view::PresetView::Side), 1, 0, 0, 0, 0},
      {"side, the origin at depth 2", view::presetAngles(view::PresetView::Side), 0, 0, -2, 0, 2},
      {"a turn about y", {.tilt = 0, .turnY = kPi / 2, .spin = 0}, 0, 0, 1, -1, 0},
      {"no turn at all", {}, 3, -4, 7, 3, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view::initProjection();
    view::setViewAngles(c.angles);
    const drawing::Point p = view::projectPoint(c.x, c.y, c.z);
    EXPECT_NEAR(p.x, c.wantX, 1e-6);
    EXPECT_NEAR(p.y, c.wantY, 1e-6);
  }
  view::initProjection();
}

TEST(ProjectionTest, DepthTowardsTheViewer) {
  view::initProjection();
  // Flat, the z axis points at the viewer and a cut lies behind the plane.
  EXPECT_GT(view::projectedDepth(0, 0, 1), 0.0);
  EXPECT_LT(view::projectedDepth(0, 0, -1), 0.0);
  // Tilted by a right angle the y axis points at the viewer instead.
  view::setViewAngles({.tilt = kPi / 2});
  EXPECT_NEAR(view::projectedDepth(0, 1, 0), 1.0, 1e-6);
  view::initProjection();
}

TEST_F(ViewModeTest, ProjectedExtentsHoldEveryPointAsThePlottingProjectsIt) {
  struct Case {
    const char* name;
    view::ViewAngles angles;
  };
  const Case cases[] = {
      {"isometric", view::presetAngles(view::PresetView::Isometric)},
      {"side", view::presetAngles(view::PresetView::Side)},
      {"tilted only", {.tilt = kPi / 3}},
      {"tilted the other way", {.tilt = -kPi / 4, .spin = kPi / 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    view::setViewAngles(c.angles);
    const drawing::ExtentsBox box = view::projectedExtents();
    const auto& depths = drawing::header().nciBlock.colourDepth;
    for (const StoredRecord& r : kDrawing) {
      // As the redraw projects a point: z = -(its colour's depth).
      const drawing::Point p = view::projectPoint(r.point.x, r.point.y, -depths[r.point.pen]);
      EXPECT_LE(box.minX, p.x + 1e-5f);
      EXPECT_GE(box.maxX, p.x - 1e-5f);
      EXPECT_LE(box.minY, p.y + 1e-5f);
      EXPECT_GE(box.maxY, p.y - 1e-5f);
    }
    const view::VisibleWindow& w = view::viewState().visibleWindow;
    EXPECT_EQ(w, (view::VisibleWindow{box.maxX, box.minY, box.minX, box.maxY}));
    testsupport::stopHeadless();
  }
}

TEST_F(ViewModeTest, TiltedExtentsReachUpToTheDeepestColour) {
  start("");
  // Tilted by a right angle only, a point's y becomes its colour's depth.
  view::setViewAngles({.tilt = kPi / 2});
  const drawing::ExtentsBox box = view::projectedExtents();
  EXPECT_NEAR(box.minY, 0.0f, 1e-5f);  // the origin
  EXPECT_NEAR(box.maxY, 2.0f, 1e-5f);  // colour 2 at depth 2
}

TEST_F(ViewModeTest, PresetKeysHoldTheProgramInTheViewModeWithTheProjectedExtents) {
  struct Case {
    const char* name;
    std::string key;
    view::PresetView preset;
  };
  const Case cases[] = {
      {"! the isometric view", "key !\n", view::PresetView::Isometric},
      {"# the side view", "key #\n", view::PresetView::Side},
      {"F8 the isometric view", "key f8\n", view::PresetView::Isometric},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.key);
    runUntilScriptEnds(app::MainLoop);
    EXPECT_TRUE(view::viewMode());
    const view::ViewAngles want = view::presetAngles(c.preset);
    EXPECT_EQ(view::viewAngles().tilt, want.tilt);
    EXPECT_EQ(view::viewAngles().spin, want.spin);
    const drawing::ExtentsBox projected = extentsInView();
    EXPECT_EQ(drawing::header().drawnBox, projected);
    EXPECT_EQ(storedHeader().drawnBox, projected);
    EXPECT_TRUE(view::flatHeader() == flatHeader_);
    // The title, its X yellow, and the menu bar with S, D and O only.
    EXPECT_TRUE(textShown(89, 29, "View mode -- \"", gfx::WHITE));
    EXPECT_TRUE(textShown(201, 29, "X", gfx::YELLOW));
    EXPECT_TRUE(textShown(4 + 10 * 8, 7, "F", gfx::WHITE));
    EXPECT_TRUE(textShown(4 + 41 * 8, 7, "S", gfx::YELLOW));
    testsupport::stopHeadless();
  }
}

TEST_F(ViewModeTest, LeavingWithXRestoresTheDrawnExtentsInMemoryAndInTheFile) {
  struct Case {
    const char* name;
    std::string leave;
  };
  const Case cases[] = {
      {"the key x", "key x\n"},
      {"a click on the title's X", "click 204 32\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("key !\n" + c.leave);
    runUntilScriptEnds(app::MainLoop);
    EXPECT_FALSE(view::viewMode());
    EXPECT_EQ(view::viewAngles().tilt, 0.0f);
    EXPECT_EQ(view::viewAngles().spin, 0.0f);
    EXPECT_EQ(drawing::header().drawnBox, flatHeader_.drawnBox);
    EXPECT_EQ(drawing::header().fullBox, flatHeader_.fullBox);
    EXPECT_EQ(drawingFile(), flatFile_);
    EXPECT_FALSE(textShown(89, 29, "View mode", gfx::WHITE));
    // The flat view fitted again, and the full menu bar.
    EXPECT_TRUE(textShown(4 + 10 * 8, 7, "F", gfx::YELLOW));
    testsupport::stopHeadless();
  }
}

TEST_F(ViewModeTest, ZoomAndPanWorkInsideTheView) {
  // F1 zooms into the middle box (Enter takes it); the grey Up pans.
  start("key !\nkey f1\nkey enter\nkey up\n");
  runUntilScriptEnds(app::MainLoop);
  ASSERT_TRUE(view::viewMode());
  const view::ViewState& v = view::viewState();
  EXPECT_EQ(v.zoomDepth, 1);
  EXPECT_TRUE(v.windowMode);
  // The window the zoom chose, moved up by a quarter of its height.
  const view::VisibleWindow zoomed = v.visibleWindow;
  EXPECT_GT(zoomed.maxY, zoomed.minY);
  // The header keeps the projected extents while the view is zoomed.
  EXPECT_EQ(drawing::header().drawnBox, extentsInView());
  // The title is written again after each key.
  EXPECT_TRUE(textShown(89, 29, "View mode -- \"", gfx::WHITE));
  testsupport::stopHeadless();

  // The same zoom without the pan: the pan moved the window a quarter up.
  start("key !\nkey f1\nkey enter\n");
  runUntilScriptEnds(app::MainLoop);
  const view::VisibleWindow before = view::viewState().visibleWindow;
  const float quarter = (before.maxY - before.minY) / 4;
  EXPECT_NEAR(zoomed.minY, before.minY + quarter, 1e-4f);
  EXPECT_NEAR(zoomed.maxY, before.maxY + quarter, 1e-4f);
  EXPECT_EQ(zoomed.minX, before.minX);
}

TEST_F(ViewModeTest, LeavingAZoomedViewShowsTheWholeFlatDrawing) {
  start("key !\nkey f1\nkey enter\nkey x\n");
  runUntilScriptEnds(app::MainLoop);
  EXPECT_FALSE(view::viewMode());
  EXPECT_EQ(view::viewState().zoomDepth, 0);
  EXPECT_FALSE(view::viewState().windowMode);
  EXPECT_EQ(drawingFile(), flatFile_);
}

TEST_F(ViewModeTest, CancelledMouseOrientationLeavesTheFlatView) {
  start("move 300 200\n");
  runUntilScriptEnds(app::MainLoop);
  const std::vector<uint8_t> screen = gfx::framebuffer().pixels;
  testsupport::stopHeadless();

  start("move 300 200\nkey @\nmove 340 260\nkey esc\n");
  runUntilScriptEnds(app::MainLoop);
  EXPECT_FALSE(view::viewMode());
  EXPECT_EQ(view::viewAngles().tilt, 0.0f);
  EXPECT_EQ(view::viewAngles().spin, 0.0f);
  EXPECT_EQ(drawingFile(), flatFile_);
  EXPECT_TRUE(drawing::header() == flatHeader_);
  // The axis symbol is gone again.
  EXPECT_TRUE(gfx::framebuffer().pixels == screen);
}

TEST_F(ViewModeTest, MouseOrientationTurnsByHalfADegreeAMouseCount) {
  struct Case {
    const char* name;
    std::string accept;
  };
  const Case cases[] = {
      {"Enter", "key enter\n"},
      {"a button press", "press left\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 8 pixels across are 8 counts, 8 pixels down 16.
    start("move 300 200\nkey @\nmove 308 208\n" + c.accept);
    runUntilScriptEnds(app::MainLoop);
    ASSERT_TRUE(view::viewMode());
    const float degree = kPi / 180;
    EXPECT_NEAR(view::viewAngles().spin, 4 * degree, 1e-6f);
    // The tilt turned with the mouse is taken the other way round.
    EXPECT_NEAR(view::viewAngles().tilt, -8 * degree, 1e-6f);
    EXPECT_EQ(drawing::header().drawnBox, extentsInView());
    testsupport::stopHeadless();
  }
}

TEST_F(ViewModeTest, EveryWayOutOfTheProgramPutsTheHeaderBack) {
  start("key !\n");
  runUntilScriptEnds(app::MainLoop);
  ASSERT_TRUE(view::viewMode());
  ASSERT_NE(drawingFile(), flatFile_);
  // What ShutDown, the window's close and the fatal-error exit run.
  view::restoreStoredHeader();
  EXPECT_EQ(drawingFile(), flatFile_);
}

TEST_F(ViewModeTest, FatalErrorExitInsideTheViewModePutsTheHeaderBack) {
  start("key !\n");
  runUntilScriptEnds(app::MainLoop);
  ASSERT_TRUE(view::viewMode());
  EXPECT_EXIT(
      {
        view::restoreStoredHeaderAtExit();
        app::FatalError(5, "test");
      },
      ::testing::ExitedWithCode(5), "Ick! Runerror 5 at test.");
  EXPECT_EQ(drawingFile(), flatFile_);
}

TEST_F(ViewModeTest, DrawingLeftInTheViewModeLoadsWithItsOwnExtents) {
  start("key !\n");
  runUntilScriptEnds(app::MainLoop);
  ASSERT_TRUE(view::viewMode());
  // The program ends here without a word (the power goes): the file keeps
  // the projected header.
  const std::vector<uint8_t> left = drawingFile();
  const drawing::DrawingHeader leftHeader = *drawing::decodeHeader(left);
  ASSERT_NE(leftHeader.drawnBox, flatHeader_.drawnBox);
  EXPECT_TRUE(view::holdsProjectedBox(leftHeader));
  testsupport::stopHeadless();

  // A fresh program loads it: fitted as the drawing was before.
  start("");
  const view::ViewState fitted = view::viewState();
  folder_.write("DRAW.CWV", left);
  ASSERT_TRUE(files::LoadDrawingNamed("T:\\DRAW.CWV"));
  EXPECT_EQ(drawing::header().drawnBox, flatHeader_.drawnBox);
  EXPECT_FALSE(view::holdsProjectedBox(drawing::header()));
  EXPECT_EQ(view::viewState().zoom, fitted.zoom);
  EXPECT_EQ(view::viewState().viewX, fitted.viewX);
  EXPECT_EQ(view::viewState().viewY, fitted.viewY);
  // The next write of the header makes the file the drawing's own again.
  app::WriteHeader();
  EXPECT_EQ(drawingFile(), flatFile_);
}

TEST_F(ViewModeTest, OnlyAMarkedHeaderGivesUpItsBox) {
  // What the view mode writes: the mark and the own box in the version
  // text's tail, the projected box in its place.
  start("key !\n");
  runUntilScriptEnds(app::MainLoop);
  const drawing::DrawingHeader marked = storedHeader();
  struct Case {
    const char* name;
    drawing::DrawingHeader header;
    bool inViewMode;
    bool takesBack;
  };
  // A version text as long as that: its tail is text, not a mark.
  drawing::DrawingHeader longText = marked;
  longText.versionText.stored[0] = 50;
  const Case cases[] = {
      {"a marked header", marked, false, true},
      {"a marked header in the view mode", marked, true, false},
      {"the drawing's own header", flatHeader_, false, false},
      {"a version text with no room for the mark", longText, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view::viewMode() = c.inViewMode;
    drawing::DrawingHeader header = c.header;
    EXPECT_EQ(view::takeBackFlatBox(header), c.takesBack);
    if (c.takesBack) {
      EXPECT_TRUE(header == flatHeader_);
    } else {
      EXPECT_TRUE(header == c.header);
    }
  }
}

}  // namespace
