// The zoom dialog driven by scripted keys and mouse steps: its box, handles
// and readout on the screen, the windows it leaves behind, the zoom stack
// with unzoom, and the rubber-band box.
#include "view/zoom.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

using testsupport::areaPixels;
using testsupport::pixel;

using testsupport::textShown;

using drawing::StoredRecord;

StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}

// A 100 x 80 rectangle with a corner at the origin. Fitted to the VGA
// drawing area (558 x 458 pixels) its width decides: 5.58 pixels a unit,
// and its outline runs along the area's edges, clear of the zoom box.
const std::vector<StoredRecord> kRectangle = {
    point(0, 0, 0),  point(0, 0, 1), point(100, 0, 1), point(100, 80, 1),
    point(0, 80, 1), point(0, 0, 1), point(0, 0, 0),
};

// The starting box in area pixels: a tenth of the area free on each side.
constexpr float kW = 558.0f, kH = 458.0f;
constexpr float kRatio = kW / kH;
struct Box {
  float left, top, right, bottom;
};
const Box kStartBox = {kW - 0.9f * kW, kH - 0.9f * kH, 0.9f * kW, 0.9f * kH};

class ZoomTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  // The rectangle loaded and shown fitted, as after the File menu.
  void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
    ASSERT_TRUE(testsupport::showDrawing(folder.path(), testsupport::plainHeader(), kRectangle));
    before = view::viewState();
  }

  // A box in area pixels as a window in drawing units, seen with the view
  // from before the zoom.
  view::VisibleWindow windowOf(const Box& box) const {
    const float factorX = before.zoom * before.aspectRatio;
    return {box.right / factorX - before.viewX, (kH - box.bottom) / before.zoom - before.viewY,
            box.left / factorX - before.viewX, (kH - box.top) / before.zoom - before.viewY};
  }
  static void expectWindowNear(const view::VisibleWindow& actual,
                               const view::VisibleWindow& expected) {
    constexpr float kUnits = 1e-3f;  // a two-hundredth of a pixel here
    EXPECT_NEAR(actual.minX, expected.minX, kUnits);
    EXPECT_NEAR(actual.maxX, expected.maxX, kUnits);
    EXPECT_NEAR(actual.minY, expected.minY, kUnits);
    EXPECT_NEAR(actual.maxY, expected.maxY, kUnits);
  }
  // The box the zoomed window came from, in the pixels of the view before.
  Box boxOf(const view::VisibleWindow& w) const {
    const float factorX = before.zoom * before.aspectRatio;
    return {(w.minX + before.viewX) * factorX, kH - (w.maxY + before.viewY) * before.zoom,
            (w.maxX + before.viewX) * factorX, kH - (w.minY + before.viewY) * before.zoom};
  }

  // A pixel of the drawing area, in area coordinates.
  static int areaPixel(int x, int y) { return pixel(x + view::AreaLeft, y + view::AreaTop); }
  static bool beeped() {
    for (const std::string& event : headless::events()) {
      if (event.starts_with("tone")) return true;
    }
    return false;
  }
  static void expectSameView(const view::ViewState& a, const view::ViewState& b) {
    EXPECT_EQ(a.zoom, b.zoom);
    EXPECT_EQ(a.viewX, b.viewX);
    EXPECT_EQ(a.viewY, b.viewY);
    EXPECT_EQ(a.visibleWindow, b.visibleWindow);
    EXPECT_EQ(a.zoomDepth, b.zoomDepth);
    EXPECT_EQ(a.windowMode, b.windowMode);
  }

  testsupport::ScratchFolder folder;
  view::ViewState before;
};

TEST_F(ZoomTest, StartingBoxHasHandlesCrossAndReadout) {
  start("");
  EXPECT_THROW(view::Zoom(), testsupport::ScriptUsedUp);
  // The box (56, 46)-(502, 412) in exclusive-or white over black: where
  // two of its lines cross, the pixel is drawn twice and black again.
  struct Case {
    std::string_view name;
    int x, y;
    int colour;
  };
  const Case cases[] = {
      {"the top edge", 300, 46, gfx::WHITE},
      {"the right edge", 502, 200, gfx::WHITE},
      {"the top left handle's outer corner", 50, 40, gfx::WHITE},
      {"that handle's left side, beside the box", 50, 46, gfx::WHITE},
      {"that handle's right side crossing the top edge", 62, 46, gfx::BLACK},
      {"inside the handle", 58, 44, gfx::BLACK},
      {"the bottom right handle's corner", 508, 418, gfx::WHITE},
      {"the centre, where the cross's lines meet", 279, 229, gfx::BLACK},
      {"the cross's left end", 272, 229, gfx::WHITE},
      {"the cross crossing the centre handle", 273, 229, gfx::BLACK},
      {"the cross's upper end", 279, 224, gfx::WHITE},
      {"the centre handle's top side", 279, 223, gfx::WHITE},
      {"inside the box", 200, 200, gfx::BLACK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(areaPixel(c.x, c.y), c.colour);
  }
  // The box is four fifths of the window's width: 125 per cent.
  EXPECT_TRUE(textShown(4, gfx::maxY() - 12, " 125.00%", gfx::YELLOW));
  EXPECT_EQ(pixel(3, gfx::maxY() - 20), gfx::DARKGRAY);
}

TEST_F(ZoomTest, EscLeavesTheViewAsItWas) {
  start("key esc\n");
  const std::vector<uint8_t> shown = areaPixels();
  view::Zoom();
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
  view::ViewState after = view::viewState();
  // The window mode stays on after a cancelled zoom, as the zoom step set
  // it first; the window it takes is the one restored.
  EXPECT_TRUE(after.windowMode);
  after.windowMode = before.windowMode;
  expectSameView(after, before);
  EXPECT_EQ(areaPixels(), shown);  // the box is gone
  EXPECT_EQ(pixel(40, gfx::maxY() - 12), gfx::DARKGRAY);
  EXPECT_EQ(gfx::writeMode(), gfx::WriteMode::Copy);
}

TEST_F(ZoomTest, EnterTakesTheBoxAsTheWindowAndRedraws) {
  start("key enter\n");
  view::Zoom();
  const view::ViewState& v = view::viewState();
  EXPECT_EQ(v.zoomDepth, 1);
  EXPECT_TRUE(v.windowMode);
  expectWindowNear(v.visibleWindow, windowOf(kStartBox));
  // Redrawn with the window: its left edge at the area's left, its width
  // across the whole area.
  EXPECT_EQ(v.viewX, -v.visibleWindow.minX);
  EXPECT_FLOAT_EQ(v.zoom, before.zoom * kW / (kStartBox.right - kStartBox.left));
  EXPECT_EQ(ui::currentKey().code, 0);
}

TEST_F(ZoomTest, KeysGrowShrinkAndMoveTheBox) {
  struct Case {
    std::string_view name;
    std::string keys;
    float dLeft, dTop, dRight, dBottom;  // change of each edge, pixels
  };
  const float r = kRatio;
  const Case cases[] = {
      {"+ grows by one each side, W / H across", "key +\n", -r, -1, r, 1},
      {"- shrinks by the small step", "key -\n", r, 1, -r, -1},
      {"Ctrl with the grey + grows by four", "key ctrl+plus\n", -4 * r, -4, 4 * r, 4},
      {"Ctrl with the grey - shrinks by four", "key ctrl+minus\n", 4 * r, 4, -4 * r, -4},
      {"Ctrl with - shrinks by four", "key ctrl+-\n", 4 * r, 4, -4 * r, -4},
      {"up", "key up\n", 0, -1, 0, -1},
      {"down", "key down\n", 0, 1, 0, 1},
      {"left", "key left\n", -1, 0, -1, 0},
      {"right", "key right\n", 1, 0, 1, 0},
      {"up on the keypad", "key kpup\n", 0, -1, 0, -1},
      {"Ctrl-up", "key ctrl+up\n", 0, -4, 0, -4},
      {"Ctrl-down", "key ctrl+down\n", 0, 4, 0, 4},
      {"Ctrl-left", "key ctrl+left\n", -4, 0, -4, 0},
      {"Ctrl-right", "key ctrl+right\n", 4, 0, 4, 0},
      {"twice +, then left", "key +\nkey +\nkey left\n", -2 * r - 1, -2, 2 * r - 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.keys + "key enter\n");
    view::Zoom();
    const Box expected = {kStartBox.left + c.dLeft, kStartBox.top + c.dTop,
                          kStartBox.right + c.dRight, kStartBox.bottom + c.dBottom};
    expectWindowNear(view::viewState().visibleWindow, windowOf(expected));
    EXPECT_FALSE(beeped());
    testsupport::stopHeadless();
  }
}

TEST_F(ZoomTest, OtherKeysAreRefusedWithTheBeep) {
  start("key q\nkey enter\n");
  view::Zoom();
  EXPECT_TRUE(beeped());
  EXPECT_EQ(view::viewState().zoomDepth, 1);
  expectWindowNear(view::viewState().visibleWindow, windowOf(kStartBox));
}

TEST_F(ZoomTest, ShrinkingStopsAtTheSmallestBox) {
  struct Case {
    std::string_view name;
    std::string key;
    float step;
  };
  const Case cases[] = {
      {"small step", "key -\n", 1},
      {"large step", "key ctrl+minus\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script;
    for (int i = 0; i < 200; ++i) script += c.key;
    start(script + "key enter\n");
    view::Zoom();
    // A box is shrunk only while it is higher than eight steps (and wider
    // than eight steps times W / H), so it ends one step below that.
    const Box box = boxOf(view::viewState().visibleWindow);
    const float height = box.bottom - box.top, width = box.right - box.left;
    EXPECT_LE(height, 8 * c.step);
    EXPECT_GT(height, 8 * c.step - 2 * c.step);
    EXPECT_NEAR(width, height * kRatio, 1e-2);
    testsupport::stopHeadless();
  }
}

TEST_F(ZoomTest, DraggingACornerKeepsTheCentreAndTheProportions) {
  struct Case {
    std::string_view name;
    std::string script;
    float grow;  // horizontal growth on each side, pixels
  };
  // The bottom right corner is at screen (583, 433), the top left one at
  // (137, 67); the area's origin is at (81, 21).
  const Case cases[] = {
      {"x moves more: the width follows x", "move 583 433\npress\nmove 603 438\nrelease\n", 20},
      {"y moves more: the height follows y", "move 583 433\npress\nmove 585 453\nrelease\n",
       20 * kRatio},
      {"the top left corner outwards", "move 137 67\npress\nmove 127 68\nrelease\n", 10},
      {"a press within six pixels of the corner", "move 589 427\npress\nmove 609 427\nrelease\n",
       20},
      {"a box below eight pixels is not taken", "move 583 433\npress\nmove 362 252\nrelease\n", 0},
      {"several steps", "move 583 433\npress\nmove 593 433\nmove 573 433\nrelease\n", -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script + "key enter\n");
    view::Zoom();
    const float down = c.grow / kRatio;
    const Box expected = {kStartBox.left - c.grow, kStartBox.top - down, kStartBox.right + c.grow,
                          kStartBox.bottom + down};
    expectWindowNear(view::viewState().visibleWindow, windowOf(expected));
    testsupport::stopHeadless();
  }
}

TEST_F(ZoomTest, TheCentreHandleMovesTheBox) {
  start("move 360 250\npress\nmove 365 250\nmove 370 245\nrelease\nkey enter\n");
  view::Zoom();
  const Box expected = {kStartBox.left + 10, kStartBox.top - 5, kStartBox.right + 10,
                        kStartBox.bottom - 5};
  expectWindowNear(view::viewState().visibleWindow, windowOf(expected));
}

TEST_F(ZoomTest, ANewBoxIsTakenAtOnceUnlessItIsFlat) {
  struct Case {
    std::string_view name;
    std::string script;
    bool taken;
  };
  const Case cases[] = {
      {"drawn down and right", "move 150 100\npress\nmove 250 180\nmove 350 250\nrelease\n", true},
      {"drawn up and left", "move 350 250\npress\nmove 150 100\nrelease\n", true},
      {"no height", "move 150 100\npress\nmove 350 100\nrelease\n", false},
      {"no width", "move 150 100\npress\nmove 150 300\nrelease\n", false},
      {"Esc while drawing", "move 150 100\npress\nmove 350 250\nkey esc\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    view::Zoom();
    const view::ViewState& v = view::viewState();
    EXPECT_EQ(v.zoomDepth, c.taken ? 1 : 0);
    EXPECT_EQ(ui::currentKey().code, c.taken ? 0 : ui::KEY_ESC);
    if (c.taken) {
      expectWindowNear(v.visibleWindow, windowOf({69, 79, 269, 229}));
    } else {
      EXPECT_EQ(v.visibleWindow, before.visibleWindow);
    }
    testsupport::stopHeadless();
  }
}

TEST_F(ZoomTest, PressesBesideTheAreaCancelAndTheSidePanelBottomAccepts) {
  struct Case {
    std::string_view name;
    std::string script;
    bool accepted;
  };
  const Case cases[] = {
      {"a press left of the area", "move 40 200\npress\n", false},
      {"a press above the area", "move 300 10\npress\n", false},
      {"a click on the side panel's bottom", "click 40 470\n", true},
      {"a press and release there", "move 40 470\npress\nrelease\n", true},
      {"the corner's last row and column", "click 81 479\n", true},
      {"pressed there, released elsewhere", "move 40 470\npress\nmove 40 300\nrelease\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    view::Zoom();
    EXPECT_EQ(view::viewState().zoomDepth, c.accepted ? 1 : 0);
    EXPECT_EQ(ui::currentKey().code, c.accepted ? 0 : ui::KEY_ESC);
    if (c.accepted) expectWindowNear(view::viewState().visibleWindow, windowOf(kStartBox));
    testsupport::stopHeadless();
  }
}

TEST_F(ZoomTest, TheEleventhZoomIsRefusedAndChangesNothing) {
  std::string script;
  for (int i = 0; i < view::MaxZoomDepth; ++i) script += "key enter\n";
  start(script);
  for (int i = 0; i < view::MaxZoomDepth; ++i) view::Zoom();
  ASSERT_EQ(view::viewState().zoomDepth, view::MaxZoomDepth);
  EXPECT_FALSE(beeped());
  const view::ViewState deepest = view::viewState();
  const std::vector<uint8_t> shown = areaPixels();
  view::Zoom();  // no dialog: the script is used up and nothing throws
  EXPECT_TRUE(beeped());
  expectSameView(view::viewState(), deepest);
  EXPECT_EQ(areaPixels(), shown);
}

TEST_F(ZoomTest, UnzoomsGiveBackEachViewBitForBit) {
  start("key enter\nmove 150 100\npress\nmove 300 200\nrelease\n");
  view::Zoom();
  const view::ViewState first = view::viewState();
  view::Zoom();
  ASSERT_EQ(view::viewState().zoomDepth, 2);
  view::Unzoom();
  expectSameView(view::viewState(), first);
  view::Unzoom();
  expectSameView(view::viewState(), before);
  EXPECT_FALSE(view::viewState().windowMode);
}

TEST_F(ZoomTest, UnzoomWithoutZoomShowsAnEighthMoreOnEverySide) {
  start("");
  view::Unzoom();
  const view::ViewState& v = view::viewState();
  EXPECT_TRUE(v.windowMode);
  EXPECT_EQ(v.zoomDepth, 0);
  expectWindowNear(v.visibleWindow,
                   windowOf({kW - 1.125f * kW, kH - 1.125f * kH, 1.125f * kW, 1.125f * kH}));
  EXPECT_NEAR(v.zoom, before.zoom / 1.25f, 1e-4);
  // Again: the view widens once more by the same factor.
  view::Unzoom();
  EXPECT_NEAR(v.zoom, before.zoom / (1.25f * 1.25f), 1e-4);
  EXPECT_EQ(v.zoomDepth, 0);
}

TEST_F(ZoomTest, ViewChangesRedrawThroughThePreviewWhileOneIsSet) {
  static int previews = 0;
  previews = 0;
  start("key enter\n");
  const view::ScopedViewRedraw preview([] { ++previews; });
  const std::vector<uint8_t> shown = areaPixels();
  view::Zoom();
  view::Unzoom();
  EXPECT_EQ(previews, 2);
  EXPECT_EQ(areaPixels(), shown);  // no Redraw: the area was never cleared
}

// Which redisplay redrawView went through, one letter a call.
std::string& redisplays() {
  static std::string calls;
  return calls;
}

TEST_F(ZoomTest, TheRedisplayGuardPutsThePreviousOneBackOnEveryWayOut) {
  start("");
  redisplays().clear();
  {
    const view::ScopedViewRedraw outer([] { redisplays() += 'o'; });
    {
      const view::ScopedViewRedraw inner([] { redisplays() += 'i'; });
      view::redrawView();
    }
    view::redrawView();
    try {
      const view::ScopedViewRedraw inner([] { redisplays() += 'i'; });
      view::redrawView();
      throw std::runtime_error("left by an exception");
    } catch (const std::runtime_error&) {
    }
    view::redrawView();
  }
  EXPECT_EQ(redisplays(), "ioio");

  // With every guard gone, Redraw itself draws the drawing again.
  const std::vector<uint8_t> shown = areaPixels();
  gfx::setViewport(view::AreaLeft, view::AreaTop, gfx::maxX(), gfx::maxY(), true);
  gfx::clearViewport();
  ASSERT_NE(areaPixels(), shown);
  view::redrawView();
  EXPECT_EQ(redisplays(), "ioio");
  EXPECT_EQ(areaPixels(), shown);
}

TEST_F(ZoomTest, ResetZoomDropsTheZoom) {
  start("key enter\n");
  view::Zoom();
  view::ResetZoom();
  EXPECT_EQ(view::viewState().zoomDepth, 0);
  EXPECT_FALSE(view::viewState().windowMode);
}

// The rubber band on its own, with the press already made.
class RubberBandTest : public ZoomTest {
 protected:
  void pressAt(int x, int y) {
    start("move " + std::to_string(x) + " " + std::to_string(y) + "\npress\n");
    input::waitForInput();
    input::waitForInput();
    gfx::setViewport(view::AreaLeft, view::AreaTop, gfx::maxX(), gfx::maxY(), true);
  }
};

TEST_F(RubberBandTest, FollowsThePointerInExclusiveOr) {
  pressAt(150, 100);
  testsupport::queue("move 250 200\n");
  view::PixelBox box;
  EXPECT_THROW(view::DragRubberBand(150, 100, box), testsupport::ScriptUsedUp);
  // From area (69, 79) to (169, 179).
  EXPECT_EQ(areaPixel(120, 79), gfx::WHITE);
  EXPECT_EQ(areaPixel(169, 150), gfx::WHITE);
  EXPECT_EQ(areaPixel(120, 120), gfx::BLACK);
}

TEST_F(RubberBandTest, EndsAtTheReleaseAndLeavesNothing) {
  struct Case {
    std::string_view name;
    std::string script;
    view::DragEnd end;
    view::PixelBox box;
    int releaseX;  // screen
  };
  const Case cases[] = {
      {"released", "move 250 200\nrelease\n", view::DragEnd::Released, {69, 79, 169, 179}, 250},
      {"drawn backwards", "move 100 60\nrelease\n", view::DragEnd::Released, {19, 39, 69, 79}, 100},
      {"held to beyond the area",
       "move 20 5\nrelease\n",
       view::DragEnd::Released,
       {0, 0, 69, 79},
       81},
      {"not moved", "release\n", view::DragEnd::Released, {69, 79, 69, 79}, 150},
      {"Esc", "move 250 200\nkey esc\n", view::DragEnd::Cancelled, {69, 79, 169, 179}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pressAt(150, 100);
    const std::vector<uint8_t> shown = areaPixels();
    testsupport::queue(c.script);
    view::PixelBox box;
    EXPECT_EQ(view::DragRubberBand(150, 100, box), c.end);
    EXPECT_EQ(box, c.box);
    EXPECT_EQ(areaPixels(), shown);
    EXPECT_EQ(ui::releaseX(), c.releaseX);
    EXPECT_EQ(gfx::writeMode(), gfx::WriteMode::Copy);
    testsupport::stopHeadless();
  }
}

}  // namespace
