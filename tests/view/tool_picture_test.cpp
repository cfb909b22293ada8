// The tool picture: drawn twice it leaves the screen as it was, whatever
// lies under it and wherever it stands; a flash leaves nothing behind and
// turns the flutes on; its size follows the tool radius; and an animated
// redraw leaves the drawing a plain one leaves.
#include "view/tool_picture.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "projected_view_session.h"
#include "support/program_session.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/projection.h"
#include "view/redraw.h"
#include "view/screen_menu.h"
#include "view/view_state.h"

namespace {

using Pixels = std::vector<uint8_t>;

Pixels screen() {
  return gfx::framebuffer().pixels;
}

// Something to draw over: stripes of every colour and a few lines.
void busyBackground() {
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  for (int colour = 0; colour < 16; ++colour) {
    gfx::setFillStyle(gfx::FillStyle::Solid, colour);
    gfx::bar(colour * 40, 0, colour * 40 + 39, gfx::maxY());
  }
  gfx::setColour(gfx::WHITE);
  for (int y = 5; y < gfx::maxY(); y += 7) gfx::line(0, y, gfx::maxX(), y - 40);
  view::setAreaViewport();
}

// The pixels where two pictures of the screen differ: their bounding box's
// width, 0 when none.
int changedWidth(const Pixels& a, const Pixels& b) {
  const int width = gfx::framebuffer().width;
  int left = width, right = -1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i) % width;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  return right < left ? 0 : right - left + 1;
}

class ToolPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testsupport::startProgramSession()); }
  void TearDown() override { testsupport::stopHeadless(); }
};

TEST_F(ToolPictureTest, DrawnTwiceItLeavesTheScreenAsItWas) {
  struct Case {
    const char* name;
    int radiusPx;
    bool viewMode;
    view::ViewAngles angles;
    float aspectRatio;
    int x, y;  // in the drawing area
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      {"no tool diameter", 0, false, {}, 1.0f, 200, 200},
      {"a middling tool", 12, false, {}, 1.0f, 250, 230},
      {"a huge tool", 5000, false, {}, 1.0f, 250, 230},
      {"the EGA's stretch", 12, false, {}, 1.45f, 250, 230},
      {"seen from the side", 12, true, {.tilt = pi / 2, .spin = pi / 2}, 1.0f, 250, 230},
      {"seen from straight above", 12, true, {}, 1.0f, 250, 230},
      {"across the area's corner", 30, false, {}, 1.0f, 2, 2},
      {"beyond the area", 12, false, {}, 1.0f, -500, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view::viewState().aspectRatio = c.aspectRatio;
    view::viewMode() = c.viewMode;
    view::setViewAngles(c.angles);
    view::prepareToolImage(c.radiusPx);
    busyBackground();
    const Pixels before = screen();
    view::drawToolPicture(c.x, c.y);
    const Pixels drawn = screen();
    view::drawToolPicture(c.x, c.y);
    EXPECT_TRUE(screen() == before);
    const bool inArea = c.x >= 0 && c.y >= 0;
    EXPECT_EQ(drawn != before, inArea);
  }
}

TEST_F(ToolPictureTest, AFlashLeavesNothingAndTurnsTheFlutesOn) {
  view::prepareToolImage(10);
  busyBackground();
  gfx::moveTo(17, 23);
  gfx::setColour(gfx::GREEN);
  const Pixels before = screen();
  std::vector<Pixels> turns;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(view::toolPictureTurn(), i);
    view::drawToolPicture(200, 200);
    turns.push_back(screen());
    view::drawToolPicture(200, 200);
    view::flashTool(200, 200);
    EXPECT_TRUE(screen() == before);
  }
  EXPECT_EQ(view::toolPictureTurn(), 0);
  // The pen's position and colour are the plotting's, untouched.
  EXPECT_EQ(gfx::getX(), 17);
  EXPECT_EQ(gfx::getY(), 23);
  EXPECT_EQ(gfx::colour(), gfx::GREEN);
  // Each turn shows the flutes somewhere else.
  EXPECT_FALSE(turns[0] == turns[1]);
  EXPECT_FALSE(turns[1] == turns[2]);
}

TEST_F(ToolPictureTest, ThePictureIsAsWideAsTheTool) {
  struct Case {
    int radiusPx;
    float aspectRatio;
    int width;
  };
  const Case cases[] = {
      {10, 1.0f, 21},
      {20, 1.0f, 41},
      {20, 1.45f, 59},
      {1, 1.0f, 9},  // never smaller than a radius of 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radiusPx);
    view::viewState().aspectRatio = c.aspectRatio;
    view::prepareToolImage(c.radiusPx);
    gfx::clearDevice();
    view::setAreaViewport();
    const Pixels before = screen();
    view::drawToolPicture(250, 300);
    EXPECT_EQ(changedWidth(before, screen()), c.width);
  }
}

TEST_F(ToolPictureTest, ItsLinesAreLightGreyWhiteAndDarkGrey) {
  view::prepareToolImage(16);
  gfx::clearDevice();
  view::setAreaViewport();
  view::drawToolPicture(250, 300);
  const Pixels& p = gfx::framebuffer().pixels;
  for (const int colour : {gfx::LIGHTGRAY, gfx::WHITE, gfx::DARKGRAY}) {
    EXPECT_NE(std::count(p.begin(), p.end(), colour), 0) << colour;
  }
  EXPECT_EQ(std::count_if(p.begin(), p.end(),
                          [](uint8_t v) {
                            return v != gfx::BLACK && v != gfx::LIGHTGRAY && v != gfx::WHITE &&
                                   v != gfx::DARKGRAY;
                          }),
            0);
}

using AnimatedRedrawTest = viewtest::ProjectedViewTest;

TEST_F(AnimatedRedrawTest, AnAnimatedRedrawLeavesWhatAPlainOneLeaves) {
  struct Case {
    const char* name;
    uint8_t showMode;
    bool viewMode;
  };
  const Case cases[] = {
      {"show path", view::ShowPath, false},
      {"show endpoints", view::ShowEndpoints, false},
      {"show none in the view", view::ShowNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    view::viewState().showMode = c.showMode;
    if (c.viewMode) {
      view::viewMode() = true;
      view::setViewAngles(view::presetAngles(view::PresetView::Isometric));
    }
    view::Redraw();
    const Pixels plain = screen();
    ui::setAnimateTool(true);
    view::Redraw();
    EXPECT_TRUE(screen() == plain);
    testsupport::stopHeadless();
  }
}

TEST_F(AnimatedRedrawTest, DollarTurnsThePictureUntilAKeyWhichItTakes) {
  // Were the key left to the loop, T would be refused with the beep, as
  // there is no drawing.
  start("key $\nkey t\n");
  app::drawingLoaded() = false;
  runUntilScriptEnds(app::MainLoop);
  const std::vector<std::string>& events = headless::events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "tone 440 12"), 0);
  EXPECT_EQ(ui::popupDepth(), 0);
}

}  // namespace
