// The overlays over the drawing: the boundary rectangles through their
// three modes with the size readout, the axis cross through the origin in
// the plan view and in the projected view, and their refresh after the view
// has changed.
#include "ui/overlays.h"

#include <numbers>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace {

using testsupport::anyPixel;
using testsupport::pixel;

using testsupport::textShown;

class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadless());
    testsupport::resetProgramModules();  // VGA, 640 x 480
    // Drawn geometry from (1, 1) to (4, 2); moves reach (0, 0) and (5, 3).
    drawing::DrawingHeader& header = drawing::header();
    header.drawnBox = {1.0f, 1.0f, 4.0f, 2.0f};
    header.fullBox = {0.0f, 0.0f, 5.0f, 3.0f};
    header.scaleX = header.scaleY = 1.0f;
    header.offsetX = header.offsetY = 0.0f;
    // 50 pixels a unit, the origin one unit in from the area's lower left.
    view::ViewState& v = view::viewState();
    v.zoom = 50.0f;
    v.viewX = 1.0f;
    v.viewY = 1.0f;
    ui::ClearScreen(ui::ClearAndDrawFrame);
  }
  void TearDown() override { testsupport::stopHeadless(); }

  // Some pixel of the top edge of the box's rectangle (between its corners,
  // in screen pixels) has `colour`; the edge is dotted.
  static bool topEdgeHas(const drawing::ExtentsBox& box, int colour) {
    const view::ScreenPoint lower = view::toScreen(box.minX, box.minY);
    const view::ScreenPoint upper = view::toScreen(box.maxX, box.maxY);
    return anyPixel(81 + lower.x + 1, 21 + upper.y, 81 + upper.x - 1, 21 + upper.y, colour);
  }
  static bool readoutShown(std::string_view x, std::string_view y) {
    return textShown(4, gfx::maxY() - 20, x, gfx::YELLOW) &&
           textShown(4, gfx::maxY() - 12, y, gfx::YELLOW);
  }
  static bool readoutEmpty() {
    return !anyPixel(2, gfx::maxY() - 20, 77, gfx::maxY() - 4, gfx::YELLOW);
  }
};

TEST_F(OverlaysTest, ThreePressesGoThroughFullDrawnAndOff) {
  const drawing::ExtentsBox full = drawing::header().fullBox;
  const drawing::ExtentsBox drawn = drawing::header().drawnBox;
  struct Step {
    const char* name;
    int mode;
    bool full, drawn;
    std::string_view readoutX, readoutY;  // empty: no readout
  };
  const Step steps[] = {
      {"full box with the size of the drawing and the origin", ui::BoundariesFull, true, false,
       "X= 4.0000", "Y= 2.0000"},
      {"drawn box with its own size", ui::BoundariesDrawn, false, true, "X= 3.0000", "Y= 1.0000"},
      {"off", ui::BoundariesOff, false, false, "", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ui::CycleBoundaries();
    EXPECT_EQ(ui::boundariesMode(), s.mode);
    EXPECT_EQ(topEdgeHas(full, gfx::WHITE), s.full);
    EXPECT_EQ(topEdgeHas(drawn, gfx::WHITE), s.drawn);
    if (s.readoutX.empty()) {
      EXPECT_TRUE(readoutEmpty());
    } else {
      EXPECT_TRUE(readoutShown(s.readoutX, s.readoutY));
    }
    EXPECT_EQ(ui::backgroundColor(), gfx::DARKGRAY);
  }
  // Nothing of either rectangle is left in the drawing area.
  EXPECT_FALSE(anyPixel(81, 21, gfx::maxX(), gfx::maxY(), gfx::WHITE));
}

TEST_F(OverlaysTest, FullBoxReadoutIsTheSizeWithTheOrigin) {
  struct Case {
    const char* name;
    drawing::ExtentsBox drawn;
    float scaleX, offsetX;
    std::string_view readoutX, readoutY;
  };
  const Case cases[] = {
      {"both ends positive: the upper one", {1, 2, 4, 6}, 1, 0, "X= 4.0000", "Y= 6.0000"},
      {"both ends negative: minus the lower", {-5, -3, -1, -2}, 1, 0, "X= 5.0000", "Y= 3.0000"},
      {"across the origin: the width", {-2, -1, 3, 1}, 1, 0, "X= 5.0000", "Y= 2.0000"},
      {"through the header's scale and offset", {1, 1, 2, 2}, 10, 5, "X=25.0000", "Y= 2.0000"},
      {"a long number loses its 8th character",
       {0, 0, 123.4567f, 1},
       1,
       0,
       "X=123.456",
       "Y= 1.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::initOverlays();
    drawing::DrawingHeader& header = drawing::header();
    header.drawnBox = c.drawn;
    header.scaleX = c.scaleX;
    header.offsetX = c.offsetX;
    ui::CycleBoundaries();
    EXPECT_TRUE(readoutShown(c.readoutX, c.readoutY));
  }
}

TEST_F(OverlaysTest, CycleBoundariesLeavesTheViewportAsItFoundIt) {
  gfx::setViewport(10, 20, 300, 400, false);
  ui::CycleBoundaries();
  const gfx::ViewportSettings v = gfx::viewSettings();
  EXPECT_EQ(v.x1, 10);
  EXPECT_EQ(v.y1, 20);
  EXPECT_EQ(v.x2, 300);
  EXPECT_EQ(v.y2, 400);
  EXPECT_FALSE(v.clip);
  EXPECT_EQ(ui::overlaySavedViewport().x2, 300);
}

TEST_F(OverlaysTest, AxisCrossThroughTheOrigin) {
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  const int x = 81 + origin.x;
  const int y = 21 + origin.y;
  ui::ToggleAxis();
  EXPECT_TRUE(settings::working().showAxis);
  EXPECT_EQ(pixel(x, 100), gfx::WHITE);
  EXPECT_EQ(pixel(x, gfx::maxY()), gfx::WHITE);
  EXPECT_EQ(pixel(300, y), gfx::WHITE);
  EXPECT_EQ(pixel(gfx::maxX(), y), gfx::WHITE);
  // Only inside the drawing area.
  EXPECT_EQ(pixel(x, 10), gfx::DARKGRAY);
  ui::ToggleAxis();
  EXPECT_FALSE(settings::working().showAxis);
  EXPECT_FALSE(anyPixel(81, 21, gfx::maxX(), gfx::maxY(), gfx::WHITE));
  const gfx::ViewportSettings v = gfx::viewSettings();
  EXPECT_EQ(v.x1, 81);
  EXPECT_EQ(v.y1, 21);
}

TEST_F(OverlaysTest, ProjectedViewDrawsThreeAxesInLightGrey) {
  // Tilted and turned about y: the x axis stays level, y and z lean.
  view::viewMode() = true;
  view::setViewAngles(
      {.tilt = std::numbers::pi_v<float> / 3, .turnY = std::numbers::pi_v<float> / 6});
  ui::ToggleAxis();
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  // The solid positive x axis, right of the origin.
  EXPECT_EQ(pixel(81 + origin.x + 20, 21 + origin.y), gfx::LIGHTGRAY);
  EXPECT_FALSE(anyPixel(81, 21, gfx::maxX(), gfx::maxY(), gfx::WHITE));
  ui::ToggleAxis();
  EXPECT_FALSE(anyPixel(81, 21, gfx::maxX(), gfx::maxY(), gfx::LIGHTGRAY));
}

TEST_F(OverlaysTest, RefreshDrawsTheOverlaysThatAreOnAgain) {
  ui::CycleBoundaries();
  ui::CycleBoundaries();  // the drawn box
  ui::ToggleAxis();
  // The area is cleared, as a redraw does.
  ui::ClearScreen(ui::ClearDrawingArea);
  ASSERT_FALSE(anyPixel(81, 21, gfx::maxX(), gfx::maxY(), gfx::WHITE));
  ui::RefreshOverlays();
  EXPECT_EQ(ui::boundariesMode(), ui::BoundariesDrawn);
  EXPECT_TRUE(settings::working().showAxis);
  EXPECT_TRUE(topEdgeHas(drawing::header().drawnBox, gfx::WHITE));
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  EXPECT_EQ(pixel(81 + origin.x, 200), gfx::WHITE);
  EXPECT_EQ(ui::backgroundColor(), gfx::DARKGRAY);
}

TEST_F(OverlaysTest, RefreshWithNothingOnDrawsNothing) {
  ui::RefreshOverlays();
  EXPECT_EQ(ui::boundariesMode(), ui::BoundariesOff);
  EXPECT_FALSE(settings::working().showAxis);
  EXPECT_FALSE(anyPixel(81, 21, gfx::maxX(), gfx::maxY(), gfx::WHITE));
}

}  // namespace
