// Selection regions: the containment rules of every kind, with the
// crossing test's exact edge rules and the arcs' 45-degree samples, and the
// picking of a region by scripted mouse steps and keys, with the marks it
// leaves and takes away.
#include "edit/selection_region.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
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
#include "view/zoom.h"

namespace {

using testsupport::anyPixel;
using testsupport::areaPixels;
using testsupport::pixel;

using testsupport::textShown;

using drawing::Point;
using edit::SelectionKind;
using edit::SelectionRegion;

SelectionRegion windowRegion(float xmin, float ymin, float xmax, float ymax) {
  SelectionRegion region;
  region.kind = SelectionKind::Window;
  region.window = {xmin, ymin, xmax, ymax};
  return region;
}

// A polygon through `points`, which end where they begin.
SelectionRegion polygonRegion(const std::vector<Point>& points) {
  SelectionRegion region;
  region.kind = SelectionKind::Polygon;
  for (size_t i = 0; i < points.size(); ++i) region.vertices[i] = points[i];
  region.count = static_cast<uint8_t>(points.size() - 1);
  return region;
}

SelectionRegion colourRegion(uint8_t colour) {
  SelectionRegion region;
  region.kind = SelectionKind::Colour;
  region.colour = colour;
  return region;
}

TEST(Between, EitherEndMayBeTheLarger) {
  struct Case {
    double v, a, b;
    bool between;
  };
  const Case cases[] = {
      {2, 1, 3, true},  {2, 3, 1, true},  {1, 1, 3, true},    {3, 3, 1, true},
      {0, 1, 3, false}, {4, 3, 1, false}, {-1, -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " in " << c.a << ".." << c.b);
    EXPECT_EQ(edit::between(c.v, c.a, c.b), c.between);
  }
}

TEST(ContainsPoint, EachKindByItsOwnRule) {
  struct Case {
    std::string_view name;
    SelectionRegion region;
    double x, y;
    int colour;
    bool inside;
  };
  const Case cases[] = {
      {"nothing chosen", SelectionRegion{}, 0, 0, 1, false},
      {"all",
       [] {
         SelectionRegion r;
         r.kind = SelectionKind::All;
         return r;
       }(),
       1e9, -1e9, 7, true},
      {"inside a window", windowRegion(-1, -2, 3, 4), 0, 0, 1, true},
      {"on the window's corner", windowRegion(-1, -2, 3, 4), 3, 4, 1, true},
      {"on the window's left side", windowRegion(-1, -2, 3, 4), -1, 0, 1, true},
      {"just right of the window", windowRegion(-1, -2, 3, 4), 3.001, 0, 1, false},
      {"below the window", windowRegion(-1, -2, 3, 4), 0, -2.5, 1, false},
      {"the colour, anywhere", colourRegion(3), 1e9, 1e9, 3, true},
      {"another colour", colourRegion(3), 0, 0, 1, false},
      {"the colour's low byte", colourRegion(3), 0, 0, 256 + 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.region.containsPoint(c.x, c.y, c.colour), c.inside);
  }
}

TEST(ContainsPoint, PolygonsByTheCrossingNumberWithItsEdgeRules) {
  const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // The square's bottom edge in two halves with a zero-length edge between.
  const std::vector<Point> squareWithDoubledVertex = {{0, 0},   {5, 0},  {5, 0}, {10, 0},
                                                      {10, 10}, {0, 10}, {0, 0}};
  const std::vector<Point> diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  const std::vector<Point> wide = {{-200000, 0}, {10, 0}, {10, 10}, {-200000, 10}, {-200000, 0}};
  struct Case {
    std::string_view name;
    const std::vector<Point>& polygon;
    double x, y;
    bool inside;
  };
  const Case cases[] = {
      {"the middle", square, 5, 5, true},
      {"right of it", square, 15, 5, false},
      {"above it", square, 5, 15, false},
      // A vertical edge crosses where it stands.
      {"on the right side", square, 10, 5, true},
      // The ray from the left side crosses that side and the right one.
      {"on the left side", square, 0, 5, false},
      // Horizontal edges never count: on the bottom edge only the right
      // side is crossed, and left of the square the ray runs along the
      // bottom edge without it changing the parity.
      {"on the bottom edge", square, 5, 0, true},
      {"on the top edge", square, 5, 10, true},
      {"left of the square at the bottom edge's height", square, -5, 0, false},
      // A zero-length edge at the point's height is never counted.
      {"beside a doubled vertex", squareWithDoubledVertex, 2, 0, true},
      {"the middle, with a doubled vertex", squareWithDoubledVertex, 5, 5, true},
      // Edge ends are inclusive: the ray through the diamond's right corner
      // crosses both edges that meet there, so its centre tests outside.
      {"the diamond's centre, level with a corner", diamond, 0, 0, false},
      {"inside the diamond, above its corners", diamond, 0, 0.5, true},
      // The ray is 100000 units long: from far inside a wide polygon it
      // reaches no edge.
      {"deep inside a wide polygon", wide, -150000, 5, false},
      {"inside a wide polygon, near its right side", wide, -5, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(polygonRegion(c.polygon).containsPoint(c.x, c.y, 1), c.inside);
  }
}

TEST(ContainsLine, BothPointsMustBeInside) {
  struct Case {
    std::string_view name;
    SelectionRegion region;
    drawing::PointRecord previous, current;
    bool inside;
  };
  const Case cases[] = {
      {"both of the colour", colourRegion(3), {0, 0, 3}, {5, 5, 3}, true},
      {"the previous point of another colour", colourRegion(3), {0, 0, 1}, {5, 5, 3}, false},
      {"the current point of another colour", colourRegion(3), {0, 0, 3}, {5, 5, 1}, false},
      {"both in the window", windowRegion(0, 0, 10, 10), {1, 1, 1}, {9, 9, 2}, true},
      {"one out of the window", windowRegion(0, 0, 10, 10), {1, 1, 1}, {11, 9, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.region.containsLine(c.previous, c.current), c.inside);
  }
}

TEST(ContainsArc, EndPointsAndEvery45DegreesAlongTheArc) {
  using drawing::ArcRecord;
  // Arcs on the unit circle about the origin; 1 counter-clockwise.
  const ArcRecord upperHalfFromRight = {1, {1, 0}, {-1, 0}, {0, 0}, 1};
  const ArcRecord leftHalfFromTop = {1, {0, 1}, {0, -1}, {0, 0}, 1};
  const ArcRecord rightHalfFromTop = {0, {0, 1}, {0, -1}, {0, 0}, 1};
  const ArcRecord fullCircle = {1, {1, 0}, {1, 0}, {0, 0}, 1};
  // From 10 to 170 degrees: samples at 55, 100 and 145, none at the top.
  const float c10 = 0.98480775f, s10 = 0.17364818f;
  const ArcRecord overTheTop = {1, {c10, s10}, {-c10, s10}, {0, 0}, 1};
  struct Case {
    std::string_view name;
    SelectionRegion region;
    ArcRecord arc;
    bool inside;
  };
  const Case cases[] = {
      {"in a window round the circle", windowRegion(-2, -2, 2, 2), upperHalfFromRight, true},
      {"its colour", colourRegion(1), upperHalfFromRight, true},
      {"another colour", colourRegion(3), upperHalfFromRight, false},
      {"an end point out", windowRegion(-0.5f, -2, 2, 2), upperHalfFromRight, false},
      // Both ends on the y axis: which way the arc goes decides.
      {"counter-clockwise through the left", windowRegion(0, -2, 2, 2), leftHalfFromTop, false},
      {"clockwise through the right", windowRegion(0, -2, 2, 2), rightHalfFromTop, true},
      // Start and end together: the whole circle, sampled all round.
      {"a full circle in a window round it", windowRegion(-2, -2, 2, 2), fullCircle, true},
      {"a full circle whose far side is out", windowRegion(-0.9f, -2, 2, 2), fullCircle, false},
      {"a full circle with its top cut off", windowRegion(-2, -2, 2, 0.7f), fullCircle, false},
      // Only the samples are looked at: the top of the arc, between two of
      // them, may leave the window.
      {"over the top, between samples", windowRegion(-2, -2, 2, 0.99f), overTheTop, true},
      {"over the top, a sample out", windowRegion(-2, -2, 2, 0.98f), overTheTop, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.region.containsArc(c.arc), c.inside);
  }
}

// --- Picking ---

using drawing::StoredRecord;

StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}

// A 100 x 80 rectangle in colour 1 with its diagonal in colour 3, fitted
// by its width; its lines keep clear of the marks at the area's top left.
const std::vector<StoredRecord> kDrawing = {
    point(0, 0, 0),  point(0, 0, 1), point(100, 0, 1),  point(100, 80, 1),
    point(0, 80, 1), point(0, 0, 1), point(100, 80, 3), point(0, 0, 0),
};

class PickRegionTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
    ASSERT_TRUE(testsupport::showDrawing(folder.path(), drawingHeader(), kDrawing));
    before = view::viewState();
    shown = areaPixels();
    // What the caller had set: the whole screen, another colour.
    gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
    gfx::setColour(gfx::MAGENTA);
  }

  static drawing::DrawingHeader drawingHeader() {
    drawing::DrawingHeader header = testsupport::plainHeader();
    header.colourUsed = {1, 1, 0, 1, 0, 0, 0, 0, 0};
    return header;
  }

  // Area pixels in drawing units, with the view as it stands.
  static Point world(int x, int y) { return view::toWorld(x, y); }
  static void expectPointNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
  }

  // The graphics state, the pointer's limits and the window are the
  // caller's again.
  void expectRestored(bool sameWindow = true) const {
    const gfx::ViewportSettings viewport = gfx::viewSettings();
    EXPECT_EQ(viewport.x1, 0);
    EXPECT_EQ(viewport.y1, 0);
    EXPECT_EQ(viewport.x2, gfx::maxX());
    EXPECT_EQ(viewport.y2, gfx::maxY());
    EXPECT_EQ(gfx::colour(), gfx::MAGENTA);
    EXPECT_EQ(gfx::writeMode(), gfx::WriteMode::Copy);
    ui::MouseMoveTo(5, 5);
    int x = 0, y = 0;
    ui::MouseButtonDown(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    if (sameWindow) {
      EXPECT_EQ(view::viewState().visibleWindow, before.visibleWindow);
    }
  }

  testsupport::ScratchFolder folder;
  view::ViewState before;
  std::vector<uint8_t> shown;  // the area before the pick
};

TEST_F(PickRegionTest, ADragBeyondFivePixelsChoosesAWindow) {
  struct Case {
    std::string_view name;
    std::string script;
    int left, top, right, bottom;  // area pixels
  };
  const Case cases[] = {
      {"down and right", "move 200 150\npress\nmove 250 200\nmove 300 250\nrelease\n", 119, 129,
       219, 229},
      {"up and left", "move 300 250\npress\nmove 200 150\nrelease\n", 119, 129, 219, 229},
      {"six pixels each way", "move 200 150\npress\nmove 206 156\nrelease\n", 119, 129, 125, 135},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    SelectionRegion region;
    region.pickRegion();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    ASSERT_EQ(region.kind, SelectionKind::Window);
    const Point low = world(c.left, c.bottom), high = world(c.right, c.top);
    EXPECT_NEAR(region.window.xmin, low.x, 1e-4);
    EXPECT_NEAR(region.window.ymin, low.y, 1e-4);
    EXPECT_NEAR(region.window.xmax, high.x, 1e-4);
    EXPECT_NEAR(region.window.ymax, high.y, 1e-4);
    expectRestored();
    region.eraseMarks();
    EXPECT_EQ(areaPixels(), shown);  // the rubber band is gone with the marks
    testsupport::stopHeadless();
  }
}

TEST_F(PickRegionTest, AFivePixelDragStartsAPolygonAtItsLowerLeftCorner) {
  // Screen (200, 150) to (205, 170): area (119, 129) to (124, 149). Then
  // vertices at area (219, 149) and (169, 229), and a click 2.2 pixels from
  // the first vertex, which snaps onto it and closes the polygon.
  start(
      "move 200 150\npress\nmove 205 170\nrelease\n"
      "click 300 170\nclick 250 250\nclick 202 171\n");
  SelectionRegion region;
  region.pickRegion();
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
  ASSERT_EQ(region.kind, SelectionKind::Polygon);
  ASSERT_EQ(region.count, 3);
  expectPointNear(region.vertices[0], world(119, 149));
  expectPointNear(region.vertices[1], world(219, 149));
  expectPointNear(region.vertices[2], world(169, 229));
  EXPECT_EQ(region.vertices[3], region.vertices[0]);
  // The outline in white, the first edge along area row 149.
  EXPECT_EQ(pixel(170 + 81, 149 + 21), gfx::WHITE);
  EXPECT_TRUE(region.containsPoint(world(170, 160).x, world(170, 160).y, 1));
  EXPECT_FALSE(region.containsPoint(world(170, 140).x, world(170, 140).y, 1));
  expectRestored();
  region.eraseMarks();
  EXPECT_EQ(areaPixels(), shown);
}

TEST_F(PickRegionTest, ClickingTheFirstVertexAgainChoosesNothing) {
  struct Case {
    std::string_view name;
    std::string script;
  };
  const Case cases[] = {
      {"on the same pixel", "click 200 150\nclick 200 150\n"},
      // Five pixels away it does not snap, but lies within the closing box.
      {"four across and three down", "click 200 150\nclick 204 153\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    SelectionRegion region;
    region.pickRegion();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(region.kind, SelectionKind::None);
    EXPECT_FALSE(region.containsPoint(world(119, 129).x, world(119, 129).y, 1));
    region.eraseMarks();
    EXPECT_EQ(areaPixels(), shown);  // no line is left behind
    testsupport::stopHeadless();
  }
}

TEST_F(PickRegionTest, SixtyFourClickedVerticesCloseThePolygon) {
  std::string script = "click 150 100\n";
  for (int i = 0; i < edit::MaxPolygonClicks; ++i) {
    script +=
        "click " + std::to_string(160 + 6 * i) + " " + std::to_string(300 + 10 * (i % 2)) + "\n";
  }
  start(script);
  SelectionRegion region;
  EXPECT_NO_THROW(region.pickRegion());  // it asks for no further click
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
  ASSERT_EQ(region.kind, SelectionKind::Polygon);
  EXPECT_EQ(region.count, edit::MaxPolygonClicks + 1);
  EXPECT_EQ(region.vertices[edit::MaxPolygonClicks + 1], region.vertices[0]);
  expectPointNear(region.vertices[edit::MaxPolygonClicks], world(160 + 6 * 63 - 81, 310 - 21));
  // The closing edge, from the last vertex back to the first, is drawn.
  const int midX = (69 + 457) / 2 + 81, midY = (79 + 289) / 2 + 21;
  EXPECT_TRUE(anyPixel(midX - 1, midY - 1, midX + 1, midY + 1, gfx::WHITE));
  region.eraseMarks();
  EXPECT_FALSE(anyPixel(midX - 1, midY - 1, midX + 1, midY + 1, gfx::WHITE));
}

TEST_F(PickRegionTest, MarksShowTheColoursInUseAndAll) {
  start("");
  SelectionRegion region;
  EXPECT_THROW(region.pickRegion(), testsupport::ScriptUsedUp);
  // Swatches at area (4, 10 i + 22)-(12, 10 i + 30), screen (85, 10 i + 43).
  EXPECT_EQ(pixel(89, 57), view::penScreenColour(1));
  EXPECT_EQ(pixel(89, 77), view::penScreenColour(3));
  EXPECT_EQ(pixel(89, 67), gfx::BLACK);  // colour 2 is not in use
  EXPECT_TRUE(textShown(85, 45, "All", gfx::WHITE));
  region.eraseMarks();
  EXPECT_EQ(areaPixels(), shown);
}

TEST_F(PickRegionTest, AClickOnTheSwatchColumnChoosesAColourOrAll) {
  struct Case {
    std::string_view name;
    std::string script;
    SelectionKind kind;
    uint8_t colour;
  };
  const Case cases[] = {
      {"colour 1's swatch", "click 89 57\n", SelectionKind::Colour, 1},
      {"colour 3's swatch, its corner", "click 93 81\n", SelectionKind::Colour, 3},
      {"the swatch of a colour not in use", "click 89 67\n", SelectionKind::None, 0},
      {"between two swatches", "click 89 62\n", SelectionKind::None, 0},
      {"the All label", "click 95 48\n", SelectionKind::All, 0},
      {"the All label's last column", "click 109 53\n", SelectionKind::All, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    SelectionRegion region;
    region.pickRegion();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(region.kind, c.kind);
    EXPECT_EQ(region.colour, c.colour);
    expectRestored();
    testsupport::stopHeadless();
  }
}

TEST_F(PickRegionTest, EscCancelsAtEveryStage) {
  struct Case {
    std::string_view name;
    std::string script;
    SelectionKind kind;
  };
  const Case cases[] = {
      {"before anything", "key esc\n", SelectionKind::None},
      {"while dragging", "move 200 150\npress\nmove 300 250\nkey esc\n", SelectionKind::None},
      // The polygon is kept as it was drawn; the key says it was cancelled.
      {"while clicking a polygon", "click 200 150\nclick 300 150\nmove 300 200\nkey esc\n",
       SelectionKind::Polygon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    SelectionRegion region;
    region.pickRegion();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_EQ(region.kind, c.kind);
    expectRestored();
    region.eraseMarks();
    EXPECT_EQ(areaPixels(), shown);
    testsupport::stopHeadless();
  }
}

TEST_F(PickRegionTest, AfterEscThePolygonsLinesStayUntilTheMarksAreErased) {
  start("click 200 150\nclick 300 150\nmove 300 200\nkey esc\n");
  SelectionRegion region;
  region.pickRegion();
  EXPECT_EQ(pixel(250, 150), gfx::WHITE);
  EXPECT_EQ(pixel(300, 175), gfx::WHITE);
  ASSERT_EQ(region.count, 2);
  expectPointNear(region.vertices[2], world(219, 179));
  region.eraseMarks();
  EXPECT_EQ(pixel(250, 150), gfx::BLACK);
  EXPECT_EQ(pixel(300, 175), gfx::BLACK);
}

TEST_F(PickRegionTest, ZoomKeysChangeTheViewAndChooseNothing) {
  struct Case {
    std::string_view name;
    std::string script;
    int zoomDepth;
    bool windowMode;
    bool windowKept;  // visibleWindow as before the pick
  };
  const Case cases[] = {
      {"Z, the zoom taken", "key z\nkey enter\n", 1, true, false},
      {"F1, the zoom taken", "key f1\nkey enter\n", 1, true, false},
      {"Z, the zoom cancelled", "key z\nkey esc\n", 0, true, true},
      {"Alt-Z", "key alt+z\n", 0, true, false},
      {"F2", "key f2\n", 0, true, false},
      {"another key", "key q\n", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    SelectionRegion region;
    region.pickRegion();
    const view::ViewState& v = view::viewState();
    EXPECT_EQ(ui::currentKey().code, 'Z');
    EXPECT_EQ(region.kind, SelectionKind::None);
    EXPECT_EQ(v.zoomDepth, c.zoomDepth);
    EXPECT_EQ(v.windowMode, c.windowMode);
    EXPECT_EQ(v.visibleWindow == before.visibleWindow, c.windowKept);
    // A zoom or unzoom keeps the window it shows: the next redraw shows it
    // again.
    if (v.windowMode) {
      EXPECT_EQ(v.viewX, -v.visibleWindow.minX);
    }
    expectRestored(false);
    testsupport::stopHeadless();
  }
}

TEST_F(PickRegionTest, TheZoomItemIsPressedWhileTheZoomRuns) {
  start("key z\n");
  SelectionRegion region;
  EXPECT_THROW(region.pickRegion(), testsupport::ScriptUsedUp);
  // The sunken outline of (259, 4)-(307, 16): light grey bottom and right.
  EXPECT_EQ(pixel(280, 16), gfx::LIGHTGRAY);
  EXPECT_EQ(pixel(307, 10), gfx::LIGHTGRAY);
}

TEST_F(PickRegionTest, DestroyingTheRegionErasesItsMarks) {
  start("click 89 57\n");
  {
    SelectionRegion region;
    region.pickRegion();
    ASSERT_EQ(region.kind, SelectionKind::Colour);
    EXPECT_EQ(pixel(89, 57), view::penScreenColour(1));
  }
  EXPECT_EQ(areaPixels(), shown);
}

TEST_F(PickRegionTest, OnlyTheRegionThatOwnsTheMarksErasesThem) {
  struct Case {
    std::string_view name;
    bool moved;  // moved into the second region, else copied
  };
  const Case cases[] = {{"a copy", false}, {"a move", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("click 89 57\n");
    std::optional<SelectionRegion> picked(std::in_place);
    picked->pickRegion();
    std::optional<SelectionRegion> second;
    if (c.moved) {
      second.emplace(std::move(*picked));
    } else {
      second.emplace(*picked);
    }
    EXPECT_EQ(second->kind, SelectionKind::Colour);
    EXPECT_EQ(second->colour, 1);
    // A copy leaves the marks to its original; a move takes them along.
    std::optional<SelectionRegion>& owner = c.moved ? second : picked;
    std::optional<SelectionRegion>& other = c.moved ? picked : second;
    other.reset();
    EXPECT_EQ(pixel(89, 57), view::penScreenColour(1));
    EXPECT_TRUE(textShown(85, 45, "All", gfx::WHITE));
    owner.reset();
    EXPECT_EQ(areaPixels(), shown);
    testsupport::stopHeadless();
  }
}

}  // namespace
