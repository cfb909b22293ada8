// The view mapping: fitting the view to the whole drawing and to a window,
// drawing units to area pixels and back, the area's corners as a window,
// and the factors a redraw caches.
#include "view/view_state.h"

#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "platform/graphics.h"
#include "support/headless_session.h"
#include "support/program_session.h"

namespace {

class ViewStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadless());
    testsupport::resetProgramModules();  // VGA, 640 x 480: the area is 558 x 458 pixels
  }
  void TearDown() override { testsupport::stopHeadless(); }

  static void setDrawnBox(float minX, float minY, float maxX, float maxY) {
    drawing::header().drawnBox = {minX, minY, maxX, maxY};
    drawing::header().offsetX = 0.0f;
    drawing::header().offsetY = 0.0f;
  }
};

TEST_F(ViewStateTest, FitViewTakesTheDrawnExtentsWithTheOrigin) {
  struct Case {
    std::string_view name;
    drawing::ExtentsBox box;
    float scaleX, offsetX;
    float fitWidth, fitHeight, zoom, viewX, viewY;
  };
  // W = 558 and H = 458 pixels.
  const Case cases[] = {
      // 558 / 6 = 93 is below 458 / 3: the width decides, the drawing is
      // centred vertically.
      {"x 2..6, y 1..3", {2, 1, 6, 3}, 1, 0, 6, 3, 93, 0, (458.0f / 93.0f) / 2.0f - 1.5f},
      // Wholly at negative x: the width to show reaches from -8 to the
      // origin, and the view is moved by 8 so the left edge shows x = -8.
      {"x -8..-2",
       {-8, 1, -2, 3},
       1,
       0,
       8,
       3,
       558.0f / 8.0f,
       8,
       (458.0f / (558.0f / 8.0f)) / 2.0f - 1.5f},
      // Across the origin: the range itself.
      {"x -2..4", {-2, 1, 4, 3}, 1, 0, 6, 3, 93, 2, (458.0f / 93.0f) / 2.0f - 1.5f},
      // Tall: the height decides and the drawing is centred horizontally.
      {"x 0..1, y 0..10", {0, 0, 1, 10}, 1, 0, 1, 10, 45.8f, (558.0f / 45.8f) / 2.0f - 0.5f, 0},
      // The header's scale and offset apply: x 1..3 in the file is 3..7.
      {"scaled and moved",
       {1, 1, 3, 3},
       2,
       1,
       7,
       3,
       558.0f / 7.0f,
       0,
       (458.0f / (558.0f / 7.0f)) / 2.0f - 1.5f},
      // A negative scale turns the box over: x 2..6 in the file is -6..-2,
      // shown from -6 to the origin.
      {"turned over by a negative scale",
       {2, 1, 6, 3},
       -1,
       0,
       6,
       3,
       93,
       6,
       (458.0f / 93.0f) / 2.0f - 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setDrawnBox(c.box.minX, c.box.minY, c.box.maxX, c.box.maxY);
    drawing::header().scaleX = c.scaleX;
    drawing::header().offsetX = c.offsetX;
    view::fitView();
    const view::ViewState& v = view::viewState();
    EXPECT_FLOAT_EQ(v.fitWidth, c.fitWidth);
    EXPECT_FLOAT_EQ(v.fitHeight, c.fitHeight);
    EXPECT_FLOAT_EQ(v.zoom, c.zoom);
    EXPECT_FLOAT_EQ(v.viewX, c.viewX);
    EXPECT_FLOAT_EQ(v.viewY, c.viewY);
  }
}

TEST_F(ViewStateTest, NegativeDrawingStartsAtTheLeftEdgeOfTheArea) {
  setDrawnBox(-8, 1, -2, 3);
  view::fitView();
  EXPECT_NEAR(view::toWorld(0, 0).x, -8.0f, 1e-5f);
  EXPECT_EQ(view::toScreen(-8, 2).x, 0);
  // The origin stays in view, at the right edge.
  EXPECT_EQ(view::toScreen(0, 0).x, 558);
}

TEST_F(ViewStateTest, DrawingWithNothingToFitGetsAUsableView) {
  // A drawing without drawn records keeps the empty box, and one drawn at
  // the origin alone has no extent: either is shown at one drawing unit,
  // rather than at an infinite or negative zoom.
  const drawing::ExtentsBox boxes[] = {drawing::EmptyBox1e35, drawing::EmptyBox1e38, {0, 0, 0, 0}};
  for (const drawing::ExtentsBox& box : boxes) {
    SCOPED_TRACE(box.minX);
    setDrawnBox(box.minX, box.minY, box.maxX, box.maxY);
    view::fitView();
    const view::ViewState& v = view::viewState();
    EXPECT_FLOAT_EQ(v.zoom, 458.0f);
    EXPECT_TRUE(std::isfinite(v.viewX));
    EXPECT_FLOAT_EQ(v.viewY, 0.0f);
  }
}

TEST_F(ViewStateTest, WindowModeFitsTheWindowByItsWidth) {
  view::ViewState& v = view::viewState();
  v.windowMode = true;
  v.visibleWindow = {/*maxX*/ 5, /*minY*/ 2, /*minX*/ 1, /*maxY*/ 10};
  setDrawnBox(0, 0, 100, 100);  // not looked at
  view::fitView();
  EXPECT_FLOAT_EQ(v.fitWidth, 4.0f);
  EXPECT_FLOAT_EQ(v.fitHeight, 8.0f);
  EXPECT_FLOAT_EQ(v.zoom, 558.0f / 4.0f);
  EXPECT_FLOAT_EQ(v.viewX, -1.0f);
  EXPECT_FLOAT_EQ(v.viewY, -2.0f);
  // The window's lower left corner is the area's.
  EXPECT_EQ(view::toScreen(1, 2), (view::ScreenPoint{0, 458}));
}

TEST_F(ViewStateTest, OriginPixelFollowsTheViewOffsets) {
  struct Case {
    std::string_view name;
    float zoom, aspectRatio, viewX, viewY;
  };
  const Case cases[] = {
      {"plain", 10, 1, 0, 0},
      {"moved", 93, 1, 0.25f, 0.9623656f},
      {"EGA stretch", 20, 1.45f, 3.3f, 1.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view::ViewState& v = view::viewState();
    v.zoom = c.zoom;
    v.aspectRatio = c.aspectRatio;
    v.viewX = c.viewX;
    v.viewY = c.viewY;
    const view::ScreenPoint origin = view::toScreen(0, 0);
    EXPECT_EQ(origin.x, std::lround(c.viewX * c.zoom * c.aspectRatio));
    EXPECT_EQ(origin.y, 458 - std::lround(c.viewY * c.zoom));
  }
}

TEST_F(ViewStateTest, ToWorldUndoesToScreenWithinAPixel) {
  view::ViewState& v = view::viewState();
  v.zoom = 37.5f;
  v.aspectRatio = 1.45f;
  v.viewX = 1.25f;
  v.viewY = -0.5f;
  const drawing::Point points[] = {{0, 0}, {3.3f, 7.1f}, {-1.2f, 2}, {10, 12}};
  for (const drawing::Point& p : points) {
    SCOPED_TRACE(p.x);
    const view::ScreenPoint s = view::toScreen(p.x, p.y);
    const drawing::Point back = view::toWorld(s.x, s.y);
    EXPECT_NEAR(back.x, p.x, 0.5 / (37.5 * 1.45));
    EXPECT_NEAR(back.y, p.y, 0.5 / 37.5);
  }
}

TEST_F(ViewStateTest, FarPointsStayWholePixelsOffTheScreen) {
  view::ViewState& v = view::viewState();
  v.zoom = 1e30f;
  const view::ScreenPoint far = view::toScreen(1e30, -1e30);
  EXPECT_GT(far.x, 1'000'000);
  EXPECT_GT(far.y, 1'000'000);
  const view::ScreenPoint bad = view::toScreen(std::nan(""), 1);
  EXPECT_LT(bad.x, -1'000'000);
}

TEST_F(ViewStateTest, WindowFromAreaGivesTheAreaCorners) {
  view::ViewState& v = view::viewState();
  v.zoom = 20;
  v.aspectRatio = 1.45f;
  v.viewX = 2;
  v.viewY = -3;
  view::windowFromArea();
  const view::VisibleWindow& w = v.visibleWindow;
  EXPECT_FLOAT_EQ(w.minX, -2);
  EXPECT_FLOAT_EQ(w.minY, 3);
  EXPECT_FLOAT_EQ(w.maxX, 558.0f / (20 * 1.45f) - 2);
  EXPECT_FLOAT_EQ(w.maxY, 458.0f / 20 - (-3));
  EXPECT_EQ(view::toScreen(w.minX, w.minY), (view::ScreenPoint{0, 458}));
  EXPECT_EQ(view::toScreen(w.maxX, w.maxY), (view::ScreenPoint{558, 0}));
}

TEST_F(ViewStateTest, RectToWorldTurnsABoxInPixelsIntoDrawingUnits) {
  view::ViewState& v = view::viewState();
  v.zoom = 10;
  v.viewX = 1;
  v.viewY = 2;
  // Right, bottom, left and top edges in area pixels.
  v.visibleWindow = {/*maxX*/ 300, /*minY*/ 400, /*minX*/ 100, /*maxY*/ 58};
  view::rectToWorld();
  const view::VisibleWindow& w = v.visibleWindow;
  EXPECT_FLOAT_EQ(w.maxX, 29);
  EXPECT_FLOAT_EQ(w.minX, 9);
  EXPECT_FLOAT_EQ(w.minY, (458.0f - 400) / 10 - 2);
  EXPECT_FLOAT_EQ(w.maxY, (458.0f - 58) / 10 - 2);
}

TEST_F(ViewStateTest, RedrawFactorsComeFromTheViewAndTheToolDiameter) {
  view::ViewState& v = view::viewState();
  v.zoom = 93;
  v.aspectRatio = 1.45f;
  drawing::header().nciBlock.toolDiameter = 0.25f;
  view::cacheRedrawFactors();
  EXPECT_FLOAT_EQ(v.zoomX, 93 * 1.45f);
  EXPECT_EQ(v.baseline, 458);
  EXPECT_EQ(v.toolRadiusPx, 12);  // 0.25 * 93 / 2 = 11.625
  // A redraw maps with the cached factors.
  v.redrawing = true;
  EXPECT_EQ(view::toScreen(1, 1), (view::ScreenPoint{135, 458 - 93}));
}

TEST_F(ViewStateTest, StretchIsForTheEgaDriversOnly) {
  EXPECT_FLOAT_EQ(view::aspectRatioForDriver(gfx::EGA), 1.45f);
  EXPECT_FLOAT_EQ(view::aspectRatioForDriver(gfx::EGA64), 1.45f);
  EXPECT_FLOAT_EQ(view::aspectRatioForDriver(gfx::EGAMONO), 1.45f);
  EXPECT_FLOAT_EQ(view::aspectRatioForDriver(gfx::VGA), 1.0f);
  EXPECT_FLOAT_EQ(view::aspectRatioForDriver(gfx::HERCMONO), 1.0f);
  EXPECT_FLOAT_EQ(view::aspectRatioForDriver(gfx::SVGA256), 1.0f);
}

}  // namespace
