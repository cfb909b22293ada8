// Panning with the eight keys and with the Pan dialog's arrow buttons: the
// window each leaves, which way the picture moves, and what the dialog
// leaves on the screen.
#include "view/pan.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace {

using testsupport::anyPixel;
using testsupport::areaPixels;
using testsupport::pixel;

using drawing::StoredRecord;

StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}

// A 100 x 80 rectangle with a corner at the origin, fitted by its width,
// and its diagonal in the second colour.
const std::vector<StoredRecord> kRectangle = {
    point(0, 0, 0),  point(0, 0, 1), point(100, 0, 1),  point(100, 80, 1),
    point(0, 80, 1), point(0, 0, 1), point(100, 80, 2), point(0, 0, 0),
};

constexpr float kH = 458.0f;  // the VGA drawing area's height

struct Shift {
  float dx, dy;  // in widths and heights of the window
};

class PanTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
    ASSERT_TRUE(testsupport::showDrawing(folder.path(), testsupport::plainHeader(), kRectangle));
    before = view::viewState();
  }

  // The window from before, slid by `shift`.
  view::VisibleWindow shifted(Shift shift) const {
    const view::VisibleWindow& w = before.visibleWindow;
    const float dx = shift.dx * (w.maxX - w.minX), dy = shift.dy * (w.maxY - w.minY);
    return {w.maxX + dx, w.minY + dy, w.minX + dx, w.maxY + dy};
  }
  static void expectWindow(const view::VisibleWindow& actual, const view::VisibleWindow& expected) {
    EXPECT_FLOAT_EQ(actual.minX, expected.minX);
    EXPECT_FLOAT_EQ(actual.maxX, expected.maxX);
    EXPECT_FLOAT_EQ(actual.minY, expected.minY);
    EXPECT_FLOAT_EQ(actual.maxY, expected.maxY);
  }

  static int drawn(double x, double y) {
    const view::ScreenPoint p = view::toScreen(x, y);
    return pixel(p.x + view::AreaLeft, p.y + view::AreaTop);
  }

  testsupport::ScratchFolder folder;
  view::ViewState before;
};

TEST_F(PanTest, EachKeySlidesTheWindowByAQuarterOrAWhole) {
  struct Case {
    std::string_view name;
    ui::KeyRecord key;
    Shift shift;
  };
  const Case cases[] = {
      {"up", {ui::KEY_GREY, view::ScanUp}, {0, 0.25f}},
      {"down", {ui::KEY_GREY, view::ScanDown}, {0, -0.25f}},
      {"left", {ui::KEY_GREY, view::ScanLeft}, {-0.25f, 0}},
      {"right", {ui::KEY_GREY, view::ScanRight}, {0.25f, 0}},
      {"Ctrl-up", {ui::KEY_GREY, view::ScanCtrlUp}, {0, 1}},
      {"Ctrl-down", {ui::KEY_GREY, view::ScanCtrlDown}, {0, -1}},
      {"Ctrl-left", {ui::KEY_GREY, view::ScanCtrlLeft}, {-1, 0}},
      {"Ctrl-right", {ui::KEY_GREY, view::ScanCtrlRight}, {1, 0}},
      {"up on the keypad", {ui::KEY_EXTENDED, view::ScanUp}, {0, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    ui::currentKey() = c.key;
    view::Pan(ui::currentKey());
    const view::ViewState& v = view::viewState();
    expectWindow(v.visibleWindow, shifted(c.shift));
    // The redraw showed the window; unzoomed, the window mode is off again.
    EXPECT_EQ(v.viewX, -v.visibleWindow.minX);
    EXPECT_EQ(v.viewY, -v.visibleWindow.minY);
    EXPECT_FALSE(v.windowMode);
    EXPECT_EQ(ui::currentKey().code, 0);
    testsupport::stopHeadless();
  }
}

TEST_F(PanTest, UpBringsMoreOfTheDrawingAboveIntoSight) {
  start("");
  // The rectangle's top edge, and where it is drawn before the pan.
  const int rowBefore = view::toScreen(50, 80).y;
  ASSERT_EQ(drawn(50, 80), gfx::CYAN);
  view::Pan({ui::KEY_GREY, view::ScanUp});
  const int rowAfter = view::toScreen(50, 80).y;
  // The picture slides down by a quarter of the area's height.
  EXPECT_NEAR(rowAfter - rowBefore, kH / 4, 1);
  EXPECT_EQ(drawn(50, 80), gfx::CYAN);
  EXPECT_EQ(pixel(50 + view::AreaLeft + 200, rowBefore + view::AreaTop), gfx::BLACK);
}

TEST_F(PanTest, PanningWhileZoomedKeepsTheWindowMode) {
  start("key enter\n");
  view::Zoom();
  before = view::viewState();
  view::Pan({ui::KEY_GREY, view::ScanRight});
  expectWindow(view::viewState().visibleWindow, shifted({0.25f, 0}));
  EXPECT_TRUE(view::viewState().windowMode);
  EXPECT_EQ(view::viewState().zoomDepth, 1);
}

TEST_F(PanTest, OtherKeysDoNothing) {
  struct Case {
    std::string_view name;
    ui::KeyRecord key;
  };
  const Case cases[] = {
      {"grey Home", {ui::KEY_GREY, 71}},
      {"a letter with an arrow's scan", {'A', view::ScanUp}},
      {"Alt-Z", {ui::KEY_EXTENDED, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    const uint64_t generation = gfx::framebuffer().generation;
    ui::currentKey() = c.key;
    view::Pan(c.key);
    EXPECT_EQ(view::viewState().visibleWindow, before.visibleWindow);
    EXPECT_EQ(gfx::framebuffer().generation, generation);  // not redrawn
    EXPECT_EQ(ui::currentKey().code, c.key.code);
    testsupport::stopHeadless();
  }
}

TEST_F(PanTest, DialogButtonsPanByTheirNearAndFarHalves) {
  struct Case {
    std::string_view name;
    std::string script;
    Shift shift;
  };
  const Case cases[] = {
      {"up, its far half", "click 546 50\n", {0, 1}},
      {"up, its near half", "click 546 65\n", {0, 0.25f}},
      {"up, the first row of the near half", "click 546 58\n", {0, 0.25f}},
      {"down, its near half", "click 546 105\n", {0, -0.25f}},
      {"down, its far half", "click 546 120\n", {0, -1}},
      {"left, its far half", "click 510 85\n", {-1, 0}},
      {"left, its near half", "click 525 85\n", {-0.25f, 0}},
      {"right, its near half", "click 565 85\n", {0.25f, 0}},
      {"right, its far half", "click 580 85\n", {1, 0}},
      {"twice up near", "click 546 65\nclick 546 65\n", {0, 0.5f}},
      {"the arrow keys", "key up\nkey ctrl+right\n", {1, 0.25f}},
      {"another key", "key q\n", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script + "key esc\n");
    view::PanDialog();
    expectWindow(view::viewState().visibleWindow, shifted(c.shift));
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

TEST_F(PanTest, AClickBesideTheButtonsEndsTheDialog) {
  start("click 300 300\n");
  view::PanDialog();
  EXPECT_EQ(view::viewState().visibleWindow, before.visibleWindow);
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
  EXPECT_EQ(ui::popupDepth(), 0);
}

TEST_F(PanTest, DialogShowsFourButtonsWithTwoArrowsEach) {
  start("");
  EXPECT_THROW(view::PanDialog(), testsupport::ScriptUsedUp);
  struct Case {
    std::string_view name;
    int x1, y1, x2, y2;  // one half of a button
  };
  const Case cases[] = {
      {"up, far", 537, 43, 556, 57},     {"up, near", 537, 58, 556, 73},
      {"down, near", 537, 98, 556, 113}, {"down, far", 537, 114, 556, 128},
      {"left, far", 504, 76, 518, 95},   {"left, near", 519, 76, 534, 95},
      {"right, near", 559, 76, 574, 95}, {"right, far", 575, 76, 590, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Inside the bevels: the dark grey panel and a white glyph.
    EXPECT_TRUE(anyPixel(c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2, gfx::WHITE));
    EXPECT_TRUE(anyPixel(c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2, gfx::DARKGRAY));
  }
  EXPECT_EQ(ui::popupDepth(), 4);
}

TEST_F(PanTest, DialogLeavesThePictureOfThePanAlone) {
  // The buttons are put up again over each new picture, so that closing
  // them shows the panned drawing, not the one from before.
  start("");
  view::Pan({ui::KEY_GREY, view::ScanLeft});
  view::Pan({ui::KEY_GREY, view::ScanDown});
  const std::vector<uint8_t> panned = areaPixels();
  // The diagonal runs under the buttons.
  ASSERT_TRUE(anyPixel(537, 43, 556, 128, gfx::GREEN));
  testsupport::stopHeadless();

  start("click 525 85\nkey down\nkey esc\n");
  view::PanDialog();
  EXPECT_EQ(areaPixels(), panned);
}

}  // namespace
