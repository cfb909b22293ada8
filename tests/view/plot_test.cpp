// Plotting single records, as pixels: cuts and moves in each show mode,
// move lines, endpoint marks, arcs by direction, tool outlines and their
// in-view test, jaggie marks and the pen colours.
#include "view/plot.h"

#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "view/projection.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

using view::ScreenPoint;

// The view of every test: 10 pixels a drawing unit, no offsets, so the
// drawing point (x, y) is area pixel (10 x, 458 - 10 y); a tool of diameter
// 1 has a radius of 5 pixels.
class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadless());
    testsupport::resetProgramModules();  // VGA, 640 x 480
    view::ViewState& v = view::viewState();
    v.zoom = 10;
    drawing::header().nciBlock.toolDiameter = 1;
    view::cacheRedrawFactors();
    gfx::setViewport(view::AreaLeft, view::AreaTop, gfx::maxX(), gfx::maxY(), true);
  }
  void TearDown() override { testsupport::stopHeadless(); }

  // Pixels in area coordinates.
  static int pixel(int x, int y) { return gfx::getPixel(x, y); }
  static bool anyPixel(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (pixel(x, y) == colour) return true;
      }
    }
    return false;
  }
  static bool anyInArea(int colour) { return anyPixel(0, 0, 558, 458, colour); }
  static bool areaBlack() {
    for (int y = 0; y <= 458; ++y) {
      for (int x = 0; x <= 558; ++x) {
        if (pixel(x, y) != gfx::BLACK) return false;
      }
    }
    return true;
  }
  // The colour shows within a pixel of (x, y).
  static bool near(int x, int y, int colour) {
    return anyPixel(x - 1, y - 1, x + 1, y + 1, colour);
  }

  static void startAt(double x, double y) {
    const ScreenPoint p = view::toScreen(x, y);
    gfx::moveTo(p.x, p.y);
  }
  static void plotPoint(float x, float y, uint8_t pen) {
    drawing::currentTag() = drawing::PointTag;
    drawing::currentPoint() = {x, y, pen};
    gfx::setColour(view::penScreenColour(pen));
    view::plotRecord();
  }
  static void plotArc(drawing::Point start, drawing::Point end, drawing::Point centre,
                      uint8_t counterClockwise, uint8_t pen) {
    drawing::currentTag() = drawing::ArcTag;
    drawing::currentArc() = {counterClockwise, start, end, centre, pen};
    drawing::currentArcRadius() = std::hypot(end.x - centre.x, end.y - centre.y);
    gfx::setColour(view::penScreenColour(pen));
    startAt(start.x, start.y);
    view::plotRecord();
  }
};

TEST_F(PlotTest, ToolOutlinesAlongACutFollowTheShowMode) {
  struct Case {
    std::string_view name;
    uint8_t showMode;
    bool alongTheCut;  // outlines every 10 pixels
    bool atTheEnd;
  };
  const Case cases[] = {
      {"show path", view::ShowPath, true, true},
      {"show endpoints", view::ShowEndpoints, false, true},
      {"show none", view::ShowNone, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearViewport();
    view::viewState().showMode = c.showMode;
    view::viewState().prevPen = 1;  // a cut went before
    startAt(5, 5);
    plotPoint(15, 5, 1);  // area (50, 408) to (150, 408)
    EXPECT_EQ(pixel(100, 408), gfx::CYAN);
    // The top of an outline is 5 pixels above its centre.
    EXPECT_EQ(pixel(60, 403) == gfx::WHITE, c.alongTheCut);
    EXPECT_EQ(pixel(100, 403) == gfx::WHITE, c.alongTheCut);
    EXPECT_EQ(pixel(150, 403) == gfx::WHITE, c.atTheEnd);
    EXPECT_EQ(anyInArea(gfx::WHITE), c.alongTheCut || c.atTheEnd);
  }
}

TEST_F(PlotTest, MovesGetNoToolOutlines) {
  settings::working().showMoveLines = true;
  for (const uint8_t mode : {view::ShowPath, view::ShowEndpoints, view::ShowNone}) {
    SCOPED_TRACE(static_cast<int>(mode));
    gfx::clearViewport();
    view::viewState().showMode = mode;
    view::viewState().prevPen = 1;
    startAt(5, 5);
    plotPoint(15, 5, drawing::MovePen);
    EXPECT_TRUE(anyInArea(gfx::YELLOW));
    EXPECT_FALSE(anyInArea(gfx::WHITE));
  }
}

TEST_F(PlotTest, WithoutMoveLinesAMoveOnlyMovesThePosition) {
  settings::working().showMoveLines = false;
  for (const uint8_t mode : {view::ShowPath, view::ShowEndpoints, view::ShowNone}) {
    SCOPED_TRACE(static_cast<int>(mode));
    gfx::clearViewport();
    view::viewState().showMode = mode;
    startAt(5, 5);
    plotPoint(15, 7, drawing::MovePen);
    EXPECT_TRUE(areaBlack());
    EXPECT_EQ(gfx::getX(), 150);
    EXPECT_EQ(gfx::getY(), 388);
  }
}

TEST_F(PlotTest, MoveLinesAreDashedYellowInEveryShowMode) {
  settings::working().showMoveLines = true;
  for (const uint8_t mode : {view::ShowPath, view::ShowEndpoints, view::ShowNone}) {
    SCOPED_TRACE(static_cast<int>(mode));
    gfx::clearViewport();
    view::viewState().showMode = mode;
    startAt(5, 5);
    plotPoint(25, 5, drawing::MovePen);
    // Along the 200 pixels both dashes and gaps show.
    EXPECT_TRUE(anyPixel(50, 408, 250, 408, gfx::YELLOW));
    EXPECT_TRUE(anyPixel(50, 408, 250, 408, gfx::BLACK));
    // The line style is solid again for the cuts after it.
    EXPECT_EQ(gfx::lineStyle(), gfx::LineStyle::Solid);
  }
}

TEST_F(PlotTest, EndpointMarksGoOnCutsAndNotOnMoves) {
  settings::working().showEndpoints = true;
  startAt(0, 0);
  plotPoint(5, 5, drawing::MovePen);  // area (50, 408)
  plotPoint(15, 5, 2);                // area (150, 408)
  EXPECT_EQ(pixel(151, 408), gfx::WHITE);
  EXPECT_EQ(pixel(150, 409), gfx::WHITE);
  EXPECT_EQ(pixel(149, 408), gfx::WHITE);
  EXPECT_EQ(pixel(150, 407), gfx::WHITE);
  EXPECT_EQ(pixel(150, 408), gfx::GREEN);  // the end itself keeps the cut's colour
  EXPECT_NE(pixel(50, 407), gfx::WHITE);
  EXPECT_NE(pixel(50, 409), gfx::WHITE);
  EXPECT_EQ(gfx::getX(), 150);
  EXPECT_EQ(gfx::getY(), 408);
}

TEST_F(PlotTest, ArcsRunByTheirDirection) {
  struct Case {
    std::string_view name;
    drawing::Point start, end;
    uint8_t counterClockwise;
    bool top, bottom;  // the circle's top (50, 358) and bottom (50, 458) drawn
  };
  const Case cases[] = {
      {"start and end coincide: a full circle", {10, 5}, {10, 5}, 1, true, true},
      {"full circle clockwise", {10, 5}, {10, 5}, 0, true, true},
      {"counter-clockwise half: over the top", {10, 5}, {0, 5}, 1, true, false},
      {"clockwise half: under the bottom", {10, 5}, {0, 5}, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearViewport();
    plotArc(c.start, c.end, {5, 5}, c.counterClockwise, 1);
    EXPECT_EQ(near(50, 358, gfx::CYAN), c.top);
    EXPECT_EQ(near(50, 458, gfx::CYAN), c.bottom);
    // The ends, and for the full circle its left side.
    EXPECT_TRUE(near(100, 408, gfx::CYAN));
    EXPECT_TRUE(near(0, 408, gfx::CYAN));
    const ScreenPoint end = view::toScreen(c.end.x, c.end.y);
    EXPECT_EQ(gfx::getX(), end.x);
    EXPECT_EQ(gfx::getY(), end.y);
  }
}

TEST_F(PlotTest, ToolOutlinesAlongAnArcFollowTheShowMode) {
  struct Case {
    std::string_view name;
    uint8_t showMode;
    bool alongTheArc, atTheEnd;
  };
  const Case cases[] = {
      {"show path", view::ShowPath, true, true},
      {"show endpoints", view::ShowEndpoints, false, true},
      {"show none", view::ShowNone, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearViewport();
    view::viewState().showMode = c.showMode;
    // A full circle of radius 50 pixels about (50, 408), from its right end.
    plotArc({10, 5}, {10, 5}, {5, 5}, 1, 1);
    // Outlines about the top of the circle reach above it.
    EXPECT_EQ(anyPixel(35, 340, 65, 355, gfx::WHITE), c.alongTheArc);
    EXPECT_EQ(pixel(100, 403) == gfx::WHITE, c.atTheEnd);
  }
}

TEST_F(PlotTest, ZoomedInArcsOutsideTheWindowOnlyMove) {
  view::ViewState& v = view::viewState();
  v.zoomDepth = 1;
  v.fitWidth = 10;
  drawing::header().drawnBox = {0, 0, 100, 10};  // wider than the view
  v.visibleWindow = {/*maxX*/ 30, /*minY*/ 20, /*minX*/ 20, /*maxY*/ 30};
  v.showMode = view::ShowEndpoints;
  // Its own box, x 0..10 and y 5..10, reaches into the window on no axis.
  plotArc({10, 5}, {0, 5}, {5, 5}, 1, 1);
  EXPECT_TRUE(areaBlack());
  EXPECT_EQ(gfx::getX(), 0);
  EXPECT_EQ(gfx::getY(), 408);
  // One whose box reaches into the window's x range is drawn.
  plotArc({27, 5}, {23, 5}, {25, 5}, 1, 1);
  EXPECT_TRUE(near(250, 388, gfx::CYAN));
}

TEST_F(PlotTest, ToolOutlineIsInViewUnlessZoomedInOnAWideDrawing) {
  struct Case {
    std::string_view name;
    uint8_t zoomDepth;
    float drawnWidth;
    double x, y;
    bool inView;
  };
  // The window is x 20..30, y 0..10; the last fit showed 10 units.
  const Case cases[] = {
      {"not zoomed", 0, 100, 50, 50, true},
      {"drawing no wider than the fit", 1, 10, 50, 50, true},
      {"inside the window", 1, 100, 25, 5, true},
      {"left of the window", 1, 100, 15, 5, false},
      {"on the window's edge", 1, 100, 20, 5, false},
      {"above the window", 1, 100, 25, 11, false},
  };
  view::ViewState& v = view::viewState();
  v.fitWidth = 10;
  v.visibleWindow = {/*maxX*/ 30, /*minY*/ 0, /*minX*/ 20, /*maxY*/ 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.zoomDepth = c.zoomDepth;
    drawing::header().drawnBox = {0, 0, c.drawnWidth, 10};
    EXPECT_EQ(view::toolOutlineInView(c.x, c.y), c.inView);
  }
}

TEST_F(PlotTest, ViewModeFlattensTheToolOutlineAndShowsEveryOutline) {
  view::viewMode() = true;
  view::setViewAngles({.tilt = std::acos(0.6f)});
  view::ViewState& v = view::viewState();
  v.zoomDepth = 1;
  v.fitWidth = 1;
  drawing::header().drawnBox = {0, 0, 100, 10};
  startAt(20, 20);  // area (200, 258), outside the (empty) window
  view::drawToolCircle();
  EXPECT_TRUE(view::toolOutlineInView(20, 20));
  EXPECT_EQ(pixel(205, 258), gfx::WHITE);  // horizontal radius 5
  EXPECT_EQ(pixel(200, 255), gfx::WHITE);  // vertical radius 5 cos(tilt) = 3
  EXPECT_NE(pixel(200, 253), gfx::WHITE);
}

TEST_F(PlotTest, ToolOutlineIsStretchedLikeTheDrawing) {
  view::viewState().aspectRatio = 1.45f;
  view::cacheRedrawFactors();
  gfx::moveTo(200, 200);
  gfx::setColour(gfx::GREEN);
  view::drawToolCircle();
  EXPECT_EQ(pixel(207, 200), gfx::WHITE);  // round(5 * 1.45)
  EXPECT_EQ(pixel(200, 195), gfx::WHITE);
  EXPECT_EQ(gfx::colour(), gfx::GREEN);
}

TEST_F(PlotTest, JaggieMarkIsALightRedCrossAroundThePoint) {
  view::markJaggie(5, 5);  // area (50, 408)
  EXPECT_EQ(pixel(51, 408), gfx::LIGHTRED);
  EXPECT_EQ(pixel(50, 409), gfx::LIGHTRED);
  EXPECT_EQ(pixel(49, 408), gfx::LIGHTRED);
  EXPECT_EQ(pixel(50, 407), gfx::LIGHTRED);
  EXPECT_EQ(pixel(50, 408), gfx::BLACK);
}

TEST_F(PlotTest, LongCutOffTheScreenDrawsItsVisibleStretchWithOutlines) {
  // 100 million pixels long: the walk is cut to the part near the area, and
  // the outlines there stand where the whole walk would put them.
  view::viewState().showMode = view::ShowPath;
  view::viewState().prevPen = 1;
  startAt(5, 5);
  plotPoint(1e7f, 5, 1);
  EXPECT_EQ(pixel(300, 408), gfx::CYAN);
  EXPECT_EQ(pixel(60, 403), gfx::WHITE);
  EXPECT_EQ(pixel(550, 403), gfx::WHITE);
  EXPECT_EQ(gfx::getX(), 100'000'000);
}

TEST_F(PlotTest, CutsOutsideTheAreaShowOnlyTheOutlinesThatReachIntoIt) {
  // Show path, a tool radius of 5 pixels: a cut 3 pixels outside an edge
  // has outlines reaching 2 pixels into the area, one 7 pixels outside
  // shows nothing. The area is (0, 0)-(558, 458), x from 0 to 55.8 units and
  // y from 0 to 45.8.
  struct Case {
    std::string_view name;
    drawing::Point from, to;
    bool outlinesShow;
  };
  const Case cases[] = {
      {"below, near", {5, -0.3f}, {15, -0.3f}, true},
      {"below, beyond the outlines", {5, -0.7f}, {15, -0.7f}, false},
      {"above, near", {5, 46.1f}, {15, 46.1f}, true},
      {"above, beyond the outlines", {5, 46.5f}, {15, 46.5f}, false},
      {"left, near", {-0.3f, 5}, {-0.3f, 15}, true},
      {"left, beyond the outlines", {-0.7f, 5}, {-0.7f, 15}, false},
      {"right, near", {56.1f, 5}, {56.1f, 15}, true},
      {"right, beyond the outlines", {56.5f, 5}, {56.5f, 15}, false},
      {"past the lower left corner", {-2, -0.7f}, {-0.7f, -2}, false},
      {"past the upper right corner", {56.5f, 48}, {58, 46.5f}, false},
      {"far below, very long", {-1e6f, -10}, {1e6f, -10}, false},
  };
  view::viewState().showMode = view::ShowPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearViewport();
    view::viewState().prevPen = 1;
    startAt(c.from.x, c.from.y);
    plotPoint(c.to.x, c.to.y, 1);
    // The outlines along the first half of the cut, away from the one at
    // its end.
    const ScreenPoint from = view::toScreen(c.from.x, c.from.y);
    const ScreenPoint middle = view::toScreen((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2);
    const bool alongTheCut = anyPixel(std::max(std::min(from.x, middle.x) - 6, 0),
                                      std::max(std::min(from.y, middle.y) - 6, 0),
                                      std::min(std::max(from.x, middle.x) + 6, 558),
                                      std::min(std::max(from.y, middle.y) + 6, 458), gfx::WHITE);
    EXPECT_EQ(alongTheCut, c.outlinesShow);
    if (!c.outlinesShow) {
      EXPECT_TRUE(areaBlack());
    }
    EXPECT_FALSE(anyInArea(gfx::CYAN));
    const ScreenPoint end = view::toScreen(c.to.x, c.to.y);
    EXPECT_EQ(gfx::getX(), end.x);
    EXPECT_EQ(gfx::getY(), end.y);
  }
}

TEST_F(PlotTest, PensHaveTheirScreenColours) {
  struct Case {
    uint8_t pen;
    int colour;
  };
  const Case cases[] = {{0, gfx::YELLOW},    {1, gfx::CYAN},      {2, gfx::GREEN},
                        {3, gfx::LIGHTBLUE}, {4, gfx::RED},       {7, gfx::LIGHTGRAY},
                        {8, gfx::LIGHTRED},  {9, gfx::LIGHTBLUE}, {15, gfx::WHITE},
                        {200, gfx::WHITE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pen));
    EXPECT_EQ(view::penScreenColour(c.pen), c.colour);
  }
}

}  // namespace
