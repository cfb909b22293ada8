// Measure over a drawing shown fitted to the drawing area: the two picks
// with the mouse and the cursor keys, the crosshair, start cross, rubber
// line and live length drawn in exclusive-or, the result window in drawing
// units with the error of a pixel (on VGA and on the wider-stretched EGA),
// the marks gone afterwards, and the refusal without a drawing.
#include "tools/measure.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "drawing/format.h"
#include "platform/graphics.h"
#include "tool_session.h"
#include "tools/accelerators.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "view/view_state.h"

namespace {

using drawing::Point;
using testsupport::pixel;
using view::AreaLeft;
using view::AreaTop;

using toolstest::point;

// A 100 x 80 rectangle with a corner at the origin and its diagonal.
const std::vector<drawing::StoredRecord> kRectangle = {
    point(0, 0, 0),  point(0, 0, 1), point(100, 0, 1),  point(100, 80, 1),
    point(0, 80, 1), point(0, 0, 1), point(100, 80, 2),
};

// The result window's inside starts at (121, 51); its texts are centred in
// 160.
constexpr int kResultLeft = 121;
constexpr int kResultTop = 51;

std::string coordinate(float value) {
  return ui::formatReal(value, 6, 4).substr(0, 6);
}

class MeasureTest : public toolstest::ToolSession {
 protected:
  void startWithDrawing(const std::string& script, platform::Options options = {}) {
    start(script, options);
    view::viewState().aspectRatio = view::aspectRatioForDriver(gfx::driver());
    showLoaded(kRectangle);
  }

  // The middle of the drawing area, where the start pick begins.
  static Point middle() {
    return {static_cast<float>(gfx::maxX() - AreaLeft) / 2.0f,
            static_cast<float>(gfx::maxY() - AreaTop) / 2.0f};
  }
  // The screen pixel of a drawing point, and a click there.
  static view::ScreenPoint onScreen(float x, float y) {
    const view::ScreenPoint p = view::toScreen(x, y);
    return {p.x + AreaLeft, p.y + AreaTop};
  }
  static std::string clickAt(view::ScreenPoint p) {
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }

  static bool distanceShown(float distance) {
    const std::string number = ui::formatReal(distance);
    const std::string label = "Distance:";
    const int x = centredX(kResultLeft, 160, label + number);
    return exactText(x, kResultTop + 3, label, gfx::WHITE) &&
           exactText(x + 8 * 9, kResultTop + 3, number, gfx::YELLOW);
  }
  static bool errorShown(float error) {
    const std::string number = ui::formatReal(error);
    const std::string label = "Error   :";
    const int x = centredX(kResultLeft, 160, label + " " + number);
    return exactText(x, kResultTop + 13, label, gfx::WHITE) &&
           exactText(x + 8 * 9, kResultTop + 13, "\xF1" + number, gfx::YELLOW);
  }
  // The start's and the end's drawing coordinates in the window.
  static bool pointsShown(const tools::Measurement& m) {
    const int x = kResultLeft + 3;
    return exactText(x + 3 * 8, kResultTop + 39, coordinate(m.start.x), gfx::YELLOW) &&
           exactText(x + 3 * 8, kResultTop + 49, coordinate(m.start.y), gfx::YELLOW) &&
           exactText(x + 13 * 8, kResultTop + 39, coordinate(m.end.x), gfx::YELLOW) &&
           exactText(x + 13 * 8, kResultTop + 49, coordinate(m.end.y), gfx::YELLOW);
  }
  static bool resultShown(Point startPx, Point endPx) {
    const tools::Measurement m = tools::measureBetween(startPx, endPx);
    return distanceShown(m.distance) && errorShown(m.error) && pointsShown(m);
  }
};

TEST_F(MeasureTest, MeasuresBetweenTwoClickedPointsInDrawingUnits) {
  // Two points of the rectangle 100 apart, inside the drawing area (its
  // corners lie on the area's edges, which the pointer cannot reach).
  startWithDrawing("");
  const view::ScreenPoint from = onScreen(10, 10), to = onScreen(90, 70);
  testsupport::stopHeadless();
  startWithDrawing(clickAt(from) + clickAt(to));
  runToScriptEnd(tools::Measure);
  const Point fromPx{static_cast<float>(from.x - AreaLeft), static_cast<float>(from.y - AreaTop)};
  const Point toPx{static_cast<float>(to.x - AreaLeft), static_cast<float>(to.y - AreaTop)};
  const tools::Measurement m = tools::measureBetween(fromPx, toPx);
  EXPECT_NEAR(m.start.x, 10.0f, m.error);
  EXPECT_NEAR(m.start.y, 10.0f, m.error);
  EXPECT_NEAR(m.end.x, 90.0f, m.error);
  EXPECT_NEAR(m.end.y, 70.0f, m.error);
  EXPECT_NEAR(m.distance, 100.0f, 2 * m.error);
  EXPECT_TRUE(resultShown(fromPx, toPx));
  EXPECT_TRUE(exactText(kResultLeft + 3 + 2 * 8, kResultTop + 29, "Start", gfx::WHITE));
  EXPECT_TRUE(exactText(kResultLeft + 3 + 13 * 8, kResultTop + 29, "End", gfx::WHITE));
}

TEST_F(MeasureTest, TheErrorIsThePixelsDiagonalInDrawingUnits) {
  // The end moved back onto the start: no distance, and still the error.
  // On EGA a pixel spans fewer drawing units across than down.
  struct Case {
    const char* name;
    gfx::Adapter adapter;
    float aspect;
  };
  const Case cases[] = {
      {"VGA", gfx::Adapter::Vga, 1.0f},
      {"EGA", gfx::Adapter::Ega, 1.45f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Options options;
    options.adapter = c.adapter;
    startWithDrawing("key Enter\nkey Left\nkey Down\nkey Enter\n", options);
    ASSERT_FLOAT_EQ(view::viewState().aspectRatio, c.aspect);
    runToScriptEnd(tools::Measure);
    const float zoom = view::viewState().zoom;
    const float error =
        std::sqrt(std::pow(1.0f / (zoom * c.aspect), 2.0f) + std::pow(1.0f / zoom, 2.0f));
    EXPECT_TRUE(distanceShown(0.0f));
    EXPECT_TRUE(errorShown(error));
    EXPECT_TRUE(resultShown(middle(), middle()));
    testsupport::stopHeadless();
  }
}

TEST_F(MeasureTest, CursorKeysMoveThePointByOneOrEightPixels) {
  // The end pick starts one pixel right of and above the start.
  struct Case {
    const char* key;
    float dx, dy;
    bool beeps;
  };
  const Case cases[] = {
      {"Up", 0, -1, false},
      {"Down", 0, 1, false},
      {"Left", -1, 0, false},
      {"Right", 1, 0, false},
      {"Ctrl+Up", 0, -8, false},
      {"Ctrl+Down", 0, 8, false},
      {"Ctrl+Left", -8, 0, false},
      {"Ctrl+Right", 8, 0, false},
      // The keypad's cursor keys are not the grey ones; letters do nothing.
      {"KpLeft", 0, 0, true},
      {"q", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    startWithDrawing(std::string("key Enter\nkey ") + c.key + "\nkey Enter\n");
    runToScriptEnd(tools::Measure);
    const Point start = middle();
    EXPECT_TRUE(resultShown(start, {start.x + 1 + c.dx, start.y - 1 + c.dy}));
    EXPECT_EQ(beeped(), c.beeps);
    testsupport::stopHeadless();
  }
}

TEST_F(MeasureTest, EscDuringTheStartPickGoesOnToTheEndPick) {
  startWithDrawing("");
  const std::vector<uint8_t> before = screen();
  testsupport::stopHeadless();
  startWithDrawing("key Esc\n");
  runToScriptEnd(tools::Measure);
  // Waiting in the end pick: the start's small cross at the middle, the
  // crosshair one pixel right and above, the live length in the side panel.
  const int x = static_cast<int>(middle().x) + AreaLeft, y = static_cast<int>(middle().y) + AreaTop;
  auto flipped = [&before](int px, int py) {
    return pixel(px, py) != before[static_cast<std::size_t>(py * (gfx::maxX() + 1) + px)];
  };
  EXPECT_TRUE(flipped(x - 7, y));
  EXPECT_TRUE(flipped(x, y + 5));
  EXPECT_TRUE(flipped(AreaLeft + 5, y - 1));     // the crosshair's horizontal line
  EXPECT_TRUE(flipped(x + 1, gfx::maxY() - 5));  // and its vertical line
  EXPECT_FALSE(flipped(AreaLeft + 5, y));        // no crosshair left at the start
  EXPECT_TRUE(exactText(4, gfx::maxY() - 21, " Length:", gfx::WHITE));
  const float length = tools::measureBetween(middle(), {middle().x + 1, middle().y - 1}).distance;
  EXPECT_TRUE(
      exactText(4, gfx::maxY() - 12, ui::formatReal(length, 7, 4).substr(0, 7), gfx::YELLOW));
  testsupport::stopHeadless();

  // Esc at both picks still measures.
  startWithDrawing("key Esc\nkey Esc\n");
  runToScriptEnd(tools::Measure);
  EXPECT_TRUE(resultShown(middle(), {middle().x + 1, middle().y - 1}));
}

TEST_F(MeasureTest, TheMarksGoAndTheScreenIsAsBefore) {
  // Left by 8 pixels 40 times from the middle: well off the drawing area.
  std::string offTheArea;
  for (int i = 0; i < 40; ++i) offTheArea += "key Ctrl+Left\n";
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"keys only, closed by a key", "key Enter\nkey Enter\nkey Enter\n"},
      {"the end back on the start", "key Enter\nkey Left\nkey Down\nkey Enter\nkey q\n"},
      {"clicks and moves, closed by a click",
       "move 300 200\nmove 310 220\nclick 320 240\nmove 500 100\nkey Ctrl+Left\nkey Up\n"
       "click 200 400\nclick 5 5\n"},
      {"a start moved off the area by keys", offTheArea + "key Enter\nkey Enter\nkey Enter\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithDrawing(c.script);
    const std::vector<uint8_t> before = screen();
    runToEnd(tools::Measure);
    EXPECT_EQ(ui::currentKey().code, ui::KEY_HANDLED);
    EXPECT_FALSE(ui::KeyWaiting());  // the key that closed the result is used up
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(gfx::writeMode(), gfx::WriteMode::Copy);
    EXPECT_TRUE(screen() == before);
    testsupport::stopHeadless();
  }
}

TEST_F(MeasureTest, AltMInsideAPickIsRefusedNotStartedAgain) {
  startWithDrawing("key Enter\nkey Alt+M\n");
  runToScriptEnd(tools::Measure);
  EXPECT_TRUE(beeped());
  EXPECT_EQ(ui::popupDepth(), 0);
}

TEST_F(MeasureTest, WithoutADrawingItOnlyBeeps) {
  start("key b\n");
  const std::vector<uint8_t> before = screen();
  EXPECT_TRUE(tools::Measure());
  EXPECT_TRUE(beeped());
  EXPECT_EQ(ui::currentKey().code, ui::KEY_HANDLED);
  EXPECT_EQ(ui::popupDepth(), 0);
  EXPECT_TRUE(screen() == before);
  // The next key is left for the next read.
  ui::ReadCommandKey();
  EXPECT_EQ(ui::currentKey().code, 'B');
}

}  // namespace
