// The graphics library: modes, clipping, line styles, XOR drawing, ellipses,
// text, saved pixel blocks and the palette, read back from the framebuffer.
#include "platform/graphics.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/font.h"
#include "support/line_rule.h"

namespace {

using Point = std::pair<int, int>;

// A pixel of the screen, in screen coordinates.
int at(int x, int y) {
  // There is no bounds check here: the index is computed straight from x and y, so a caller must
  // stay inside the open screen. gfx::getPixel is the call to use for positions that may lie
  // outside it. The cast makes the multiplication run in size_t.
  const gfx::Framebuffer& screen = gfx::framebuffer();
  return screen.pixels[static_cast<size_t>(y) * screen.width + x];
}

// The screen coordinates of every pixel that is not 0.
std::set<Point> litPixels() {
  // The scan covers the whole screen whatever the viewport is, so a test also sees pixels that
  // were drawn outside the clip. Pixels drawn in colour 0 cannot be told from the background.
  std::set<Point> lit;
  const gfx::Framebuffer& screen = gfx::framebuffer();
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (at(x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

// A row of pixels as text: '#' for lit, '.' for 0.
std::string rowText(int y, int x1, int x2) {
  // Both ends are included, so the text has x2 - x1 + 1 characters: columns 49 to 51 give three.
  std::string text;
  for (int x = x1; x <= x2; ++x) text += at(x, y) != 0 ? '#' : '.';
  return text;
}

// The vertical counterpart of rowText, read from the top down with both ends included.
std::string columnText(int x, int y1, int y2) {
  std::string text;
  for (int y = y1; y <= y2; ++y) text += at(x, y) != 0 ? '#' : '.';
  return text;
}

// Colours in bands 40 pixels wide, white at the left, so that XOR and put
// operations meet many values.
void paintBackground() {
  // Sixteen bands of 40 fill a 640 pixel wide screen: band 0 is colour 15 at columns 0-39, band 15
  // is colour 0 at columns 600-639. Each band has one colour from top to bottom, so a test can
  // read the untouched background of a column in some other row. bar() takes viewport coordinates,
  // so call this while the viewport is the whole screen.
  for (int band = 0; band < 16; ++band) {
    gfx::setFillStyle(gfx::FillStyle::Solid, 15 - band);
    gfx::bar(band * 40, 0, band * 40 + 39, gfx::maxY());
  }
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::WHITE);
}

// The library keeps its state between calls, so each test starts from init() and leaves by it. The
// fatal assertion in SetUp keeps the test body from running when the screen did not open, since
// at() would then index an empty framebuffer.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::init();
    gfx::initGraph();  // VGA 640 x 480
    ASSERT_TRUE(gfx::graphicsOpen());
  }
  void TearDown() override { gfx::init(); }
};

// An installed 256-colour driver wins over the detected adapter: "SVGA 0" is set up with an EGA
// and still opens at 320 x 200. Colour starts at the mode's highest index, which is 15, 1 or 255
// here.
TEST(GraphicsModes, DetectionOpensTheAdaptersModeOrTheInstalledDriver) {
  struct Case {
    const char* name;
    gfx::Adapter adapter;
    int svgaMode;  // -1: no 256-colour driver installed
    int driver, mode, width, height, maxColour;
  };
  const Case cases[] = {
      {"VGA", gfx::Adapter::Vga, -1, gfx::VGA, 2, 640, 480, 15},
      {"EGA", gfx::Adapter::Ega, -1, gfx::EGA, 1, 640, 350, 15},
      {"Hercules", gfx::Adapter::Hercules, -1, gfx::HERCMONO, 0, 720, 348, 1},
      {"SVGA 0", gfx::Adapter::Ega, 0, gfx::SVGA256, 0, 320, 200, 255},
      {"SVGA 1", gfx::Adapter::Vga, 1, gfx::SVGA256, 1, 640, 400, 255},
      {"SVGA 2", gfx::Adapter::Vga, 2, gfx::SVGA256, 2, 640, 480, 255},
      {"SVGA 3", gfx::Adapter::Vga, 3, gfx::SVGA256, 3, 800, 600, 255},
      {"SVGA 4", gfx::Adapter::Hercules, 4, gfx::SVGA256, 4, 1024, 768, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset comes before the adapter and driver are chosen, so that a driver installed for one
    // case does not decide the mode of the next.
    gfx::init();
    gfx::setDetectedAdapter(c.adapter);
    if (c.svgaMode >= 0) gfx::installSvgaDriver(c.svgaMode);
    gfx::initGraph();
    EXPECT_EQ(gfx::graphResult(), gfx::grOk);
    ASSERT_TRUE(gfx::graphicsOpen());
    EXPECT_EQ(gfx::driver(), c.driver);
    EXPECT_EQ(gfx::graphMode(), c.mode);
    EXPECT_EQ(gfx::maxX(), c.width - 1);
    EXPECT_EQ(gfx::maxY(), c.height - 1);
    EXPECT_EQ(gfx::maxColour(), c.maxColour);
    const gfx::Framebuffer& screen = gfx::framebuffer();
    EXPECT_EQ(screen.width, c.width);
    // One byte for each pixel and no padding between rows, which is what lets at() use the width
    // as the row stride.
    EXPECT_EQ(screen.pixels.size(), static_cast<size_t>(c.width) * c.height);
    const gfx::ViewportSettings view = gfx::viewSettings();
    EXPECT_EQ(view.x2, c.width - 1);
    EXPECT_EQ(view.y2, c.height - 1);
    EXPECT_TRUE(view.clip);
    EXPECT_EQ(gfx::colour(), c.maxColour);
  }
  gfx::init();
}

TEST(GraphicsModes, UnknownSvgaModeLeavesGraphicsClosed) {
  gfx::init();
  // 5 is one past the highest mode in the table of the detection test, 4.
  gfx::installSvgaDriver(5);
  gfx::initGraph();
  EXPECT_EQ(gfx::graphResult(), gfx::grInvalidMode);
  EXPECT_EQ(gfx::graphResult(), gfx::grOk);  // reading it reset it
  EXPECT_FALSE(gfx::graphicsOpen());
  EXPECT_EQ(gfx::driver(), gfx::DETECT);
  EXPECT_EQ(gfx::framebuffer().pixels.size(), 0u);
}

TEST(GraphicsModes, CloseGraphEmptiesTheFramebuffer) {
  gfx::init();
  gfx::initGraph();
  gfx::closeGraph();
  EXPECT_FALSE(gfx::graphicsOpen());
  EXPECT_EQ(gfx::framebuffer().width, 0);
  EXPECT_EQ(gfx::framebuffer().height, 0);
}

TEST(GraphicsDeathTest, DrawingWithoutGraphicsEndsTheProgram) {
  // The threadsafe style runs the test program again for the child process instead of going on
  // from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in a child process, so its init() and exit leave this process alone. The
  // text is a regular expression matched against the child's error output, hence the escaped
  // parentheses.
  EXPECT_EXIT(
      {
        gfx::init();
        gfx::line(0, 0, 10, 10);
      },
      ::testing::ExitedWithCode(1), "BGI Error: Graphics not initialized \\(use InitGraph\\)");
}

TEST_F(GraphicsTest, DrawingRaisesTheGeneration) {
  // The count is copied as a number before the drawing, so the later reading is compared with the
  // old value.
  const uint64_t before = gfx::framebuffer().generation;
  gfx::putPixel(1, 1, gfx::RED);
  EXPECT_GT(gfx::framebuffer().generation, before);
}

TEST_F(GraphicsTest, LinesDrawBothEndsAndOnePixelPerStepOfTheMajorAxis) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{10, 10, 50, 10}, {10, 10, 10, 60},     {5, 5, 45, 25}, {45, 25, 5, 5},
                        {5, 40, 30, 2},   {100, 100, 100, 100}, {3, 3, 13, 13}, {20, 3, 17, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    gfx::clearDevice();
    gfx::line(c.x1, c.y1, c.x2, c.y2);
    const std::set<Point> lit = litPixels();
    EXPECT_TRUE(lit.count({c.x1, c.y1}));
    EXPECT_TRUE(lit.count({c.x2, c.y2}));
    // On a tie, as in (3,3)-(13,13), x counts as the major axis; either would do, since both then
    // take the same number of steps.
    const bool majorX = std::abs(c.x2 - c.x1) >= std::abs(c.y2 - c.y1);
    std::set<int> majors;
    for (const auto& [x, y] : lit) {
      // insert() reports false when the step already has a pixel, so a line that is two pixels
      // thick at some step fails here.
      EXPECT_TRUE(majors.insert(majorX ? x : y).second) << "two pixels at one step";
    }
    // Both ends count, hence the + 1: (5,5)-(45,25) has 41 steps, and the single point (100,100)
    // has one. Together with the check above this rules out gaps.
    EXPECT_EQ(static_cast<int>(majors.size()),
              std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
    // The line drawn the other way round covers the same pixels.
    gfx::clearDevice();
    gfx::line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(litPixels(), lit);
  }
}

// The line rule's pixels as a set, to compare with the lit pixels.
std::set<Point> referenceLine(int xa, int ya, int xb, int yb, uint16_t pattern) {
  // A set drops the order of drawing, which the framebuffer cannot show either. The pattern has
  // already been applied, so pixels at its clear bits are absent.
  std::set<Point> pixels;
  for (const auto& [x, y] : testsupport::lineRulePixels(xa, ya, xb, yb, pattern)) {
    pixels.insert(Point{x, y});
  }
  return pixels;
}

TEST_F(GraphicsTest, LinesOfEveryLengthAndSlopeFollowTheLineRule) {
  // The fixed seed gives the same lines on each run of one build, so a failure can be repeated.
  // Each coordinate is drawn in its own declarator, which fixes the order of the calls; as
  // arguments of one call their order would be open.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> x(0, 639), y(0, 479);
  for (const uint16_t pattern : {uint16_t{0xFFFF}, uint16_t{0x18E3}, uint16_t{0xCCCC}}) {
    // The full pattern goes through the solid style and the other two through the user style, so
    // both ways of setting a pen are compared with the same rule.
    gfx::setLineStyle(pattern == 0xFFFF ? gfx::LineStyle::Solid : gfx::LineStyle::User, pattern, 1);
    for (int i = 0; i < 150; ++i) {
      const int x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
      SCOPED_TRACE(::testing::Message() << std::hex << pattern << std::dec << " " << x1 << "," << y1
                                        << " - " << x2 << "," << y2);
      gfx::clearDevice();
      gfx::line(x1, y1, x2, y2);
      ASSERT_EQ(litPixels(), referenceLine(x1, y1, x2, y2, pattern));
    }
  }
}

TEST_F(GraphicsTest, ClippedLinesKeepThePixelsOfTheWholeLineInsideTheViewport) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Viewport-relative lines that cross the viewport (100, 100)-(199, 149);
  // the last four leave it where a pixel's row or column rounds a half up.
  const Case cases[] = {{-80, 20, 180, 20},  {40, -70, 40, 120}, {-90, -60, 170, 110},
                        {170, -50, -60, 90}, {-3, 10, 107, 47},  {50, 55, 60, -95},
                        {-100, 49, 199, 0},  {10, 10, 20, 20},   {0, 48, 4, 50},
                        {97, 0, 99, 4},      {4, 1, 0, -1},      {1, 4, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    gfx::clearDevice();
    // The first drawing is not clipped and supplies the expected pixels, those of the whole line
    // that happen to fall in the viewport. A clipped line that restarted its rounding at the edge
    // would differ from it.
    gfx::setViewport(100, 100, 199, 149, false);
    gfx::line(c.x1, c.y1, c.x2, c.y2);
    std::set<Point> expected;
    // For the line (0,48)-(4,50) the row at step 3 is 49.5, half way between the viewport's last
    // row 49 and row 50 outside it, so clipping and rounding must agree on which side the pixel
    // falls. In the plain case (-80,20)-(180,20), screen columns 100 to 199 are kept.
    for (const Point& p : litPixels()) {
      if (p.first >= 100 && p.first <= 199 && p.second >= 100 && p.second <= 149) {
        expected.insert(p);
      }
    }
    gfx::clearDevice();
    gfx::setViewport(100, 100, 199, 149, true);
    gfx::line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(litPixels(), expected);
  }
}

TEST_F(GraphicsTest, UnclippedViewportDrawsAnywhereOnTheScreenButNotBeyond) {
  gfx::setViewport(100, 100, 199, 149, false);
  // The line is relative to the viewport's corner even without clipping, so on the screen it runs
  // from column 50 to 400 in row 120. The two readings below straddle its ends.
  gfx::line(-50, 20, 300, 20);
  EXPECT_EQ(rowText(120, 49, 51), ".##");
  EXPECT_EQ(rowText(120, 399, 401), "##.");
  gfx::clearDevice();
  gfx::setViewport(100, 100, 199, 149, false);
  gfx::line(-100000, 5, 100000, 5);  // far beyond both sides
  EXPECT_EQ(rowText(105, 0, 639), std::string(640, '#'));
  gfx::clearDevice();
  // The viewport's offset is the same in x and y, so the line stays on the screen's diagonal x =
  // y. The screen is 480 rows high, which leaves the 480 pixels from (0,0) to (479,479).
  gfx::line(-1000, -1000, 2000, 2000);
  EXPECT_EQ(at(0, 0), gfx::WHITE);
  EXPECT_EQ(at(479, 479), gfx::WHITE);
  EXPECT_EQ(litPixels().size(), 480u);
}

TEST_F(GraphicsTest, LineStylesRepeatTheirPatternFromTheFirstPixel) {
  struct Case {
    const char* name;
    gfx::LineStyle style;
    uint16_t pattern;
    const char* first32;  // the first 32 pixels from the line's start
  };
  const Case cases[] = {
      {"solid", gfx::LineStyle::Solid, 0, "################################"},
      {"dotted", gfx::LineStyle::Dotted, 0, "##..##..##..##..##..##..##..##.."},
      {"dash rhythm", gfx::LineStyle::User, 0x18E3, "...##...###...##...##...###...##"},
      {"dashed", gfx::LineStyle::Dashed, 0, "#####...#####...#####...#####..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pattern is used from its highest bit down and starts again after 16 pixels: 0x18E3 is
    // 0001 1000 1110 0011, which gives "...##...###...##". The built-in styles bring their own
    // pattern, so the 0 passed with them has no effect.
    gfx::setLineStyle(c.style, c.pattern, 1);
    gfx::clearDevice();
    gfx::line(10, 10, 100, 10);
    EXPECT_EQ(rowText(10, 10, 41), c.first32);
    gfx::line(10, 20, 10, 110);  // vertical: the pattern follows y
    EXPECT_EQ(columnText(10, 20, 51), c.first32);
    std::string reversed;  // from the right-hand start leftwards
    // This line meets the vertical one at (10,30). That does no harm, because the column was read
    // before and the loop below stops at x = 69.
    gfx::line(100, 30, 10, 30);
    for (int x = 100; x > 68; --x) reversed += at(x, 30) != 0 ? '#' : '.';
    EXPECT_EQ(reversed, c.first32);
  }
}

TEST_F(GraphicsTest, XorDrawingTwiceRestoresTheScreen) {
  // Each draw function runs twice in a row, so it must set up what it depends on: the polyline
  // moves to its start, or the second run would begin where the first ended. The styles set in
  // some cases are put back after each case, since SetUp runs once for the whole table.
  struct Case {
    const char* name;
    void (*draw)();
  };
  const Case cases[] = {
      {"line", [] { gfx::line(-20, 7, 700, 400); }},
      {"dotted line",
       [] {
         gfx::setLineStyle(gfx::LineStyle::Dotted, 0, 1);
         gfx::line(3, 300, 600, 20);
       }},
      {"rectangle", [] { gfx::rectangle(30, 40, 230, 140); }},
      {"reversed rectangle", [] { gfx::rectangle(230, 140, 30, 40); }},
      {"flat rectangle", [] { gfx::rectangle(30, 40, 230, 40); }},
      {"thin rectangle", [] { gfx::rectangle(30, 40, 30, 90); }},
      {"two-row rectangle", [] { gfx::rectangle(30, 40, 90, 41); }},
      {"one-pixel rectangle", [] { gfx::rectangle(5, 5, 5, 5); }},
      {"dash rectangle",
       [] {
         gfx::setLineStyle(gfx::LineStyle::User, 0x18E3, 1);
         gfx::rectangle(11, 12, 300, 200);
       }},
      {"circle", [] { gfx::circle(320, 240, 50); }},
      {"ellipse", [] { gfx::ellipse(300, 200, 0, 360, 90, 17); }},
      {"flat ellipse", [] { gfx::ellipse(300, 200, 0, 360, 30, 1); }},
      {"arc", [] { gfx::ellipse(100, 100, 45, 300, 40, 60); }},
      {"clipped circle", [] { gfx::circle(5, 5, 40); }},
      {"polyline",
       [] {
         gfx::moveTo(10, 10);
         gfx::lineTo(200, 50);
         gfx::lineRel(-30, 160);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearDevice();
    paintBackground();
    // This is a full copy of the pixels, because the framebuffer itself changes with the drawing.
    const std::vector<uint8_t> before = gfx::framebuffer().pixels;
    gfx::setWriteMode(gfx::WriteMode::Xor);
    gfx::setColour(gfx::LIGHTMAGENTA);
    c.draw();
    // Without this check a shape that drew nothing would pass the comparison below.
    EXPECT_NE(gfx::framebuffer().pixels, before);
    c.draw();
    EXPECT_EQ(gfx::framebuffer().pixels, before);
    gfx::setWriteMode(gfx::WriteMode::Copy);
    gfx::setLineStyle(gfx::LineStyle::Solid, 0, 1);
  }
}

TEST_F(GraphicsTest, XorOutlinesFlipEveryPixelOnce) {
  struct Case {
    const char* name;
    void (*draw)();
  };
  const Case cases[] = {
      {"rectangle", [] { gfx::rectangle(30, 40, 230, 140); }},
      {"flat rectangle", [] { gfx::rectangle(30, 40, 230, 40); }},
      {"thin rectangle", [] { gfx::rectangle(30, 40, 30, 90); }},
      {"two-row rectangle", [] { gfx::rectangle(30, 40, 90, 41); }},
      {"circle", [] { gfx::circle(320, 240, 50); }},
      {"radius 0", [] { gfx::circle(320, 240, 0); }},
      {"flat ellipse", [] { gfx::ellipse(300, 200, 0, 360, 30, 1); }},
      {"line ellipse", [] { gfx::ellipse(300, 200, 0, 360, 0, 12); }},
      {"arc over 0 degrees", [] { gfx::ellipse(100, 100, 300, 420, 40, 60); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearDevice();
    // The same shape is drawn in copy mode and then in XOR, both on black. A pixel flipped once
    // becomes 0 ^ 15 = 15, as in the copy; one visited twice, such as a corner shared by two
    // sides, goes back to 0 and shows as a difference. Drawing twice in XOR, as the test above
    // does, would not reveal that.
    c.draw();
    const std::vector<uint8_t> copied = gfx::framebuffer().pixels;
    gfx::clearDevice();
    gfx::setWriteMode(gfx::WriteMode::Xor);
    c.draw();
    gfx::setWriteMode(gfx::WriteMode::Copy);
    EXPECT_EQ(gfx::framebuffer().pixels, copied);
  }
}

TEST_F(GraphicsTest, EllipsesReachTheirAxesWithoutGaps) {
  struct Case {
    int xRadius, yRadius;
  };
  // The last cases collapse the outline: 5 x 0 is a row of 11 pixels, 0 x 5 a column of 11, and 0
  // x 0 a single pixel.
  const Case cases[] = {{10, 10}, {50, 7}, {10, 1}, {1, 10}, {3, 40}, {5, 0}, {0, 5}, {0, 0}};
  const int cx = 300, cy = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.xRadius << " x " << c.yRadius);
    gfx::clearDevice();
    gfx::ellipse(cx, cy, 0, 360, c.xRadius, c.yRadius);
    for (const Point& p : {Point{cx + c.xRadius, cy}, Point{cx - c.xRadius, cy},
                           Point{cx, cy - c.yRadius}, Point{cx, cy + c.yRadius}}) {
      EXPECT_EQ(at(p.first, p.second), gfx::WHITE) << p.first << "," << p.second;
    }
    std::set<int> columns, rows;
    for (const auto& [x, y] : litPixels()) {
      EXPECT_LE(std::abs(x - cx), c.xRadius);
      EXPECT_LE(std::abs(y - cy), c.yRadius);
      columns.insert(x);
      rows.insert(y);
    }
    // The columns lie within the radius on each side, so reaching 2 * xRadius + 1 different ones
    // means that none is empty: radius 10 needs 21. The same holds for the rows.
    EXPECT_EQ(static_cast<int>(columns.size()), 2 * c.xRadius + 1);
    EXPECT_EQ(static_cast<int>(rows.size()), 2 * c.yRadius + 1);
  }
}

TEST_F(GraphicsTest, CircleLiesOnItsRadius) {
  gfx::circle(100, 100, 25);
  for (const auto& [x, y] : litPixels()) {
    const double distance = std::hypot(x - 100, y - 100);
    // The tolerance is a little more than half a pixel's diagonal, about 0.71, the farthest a
    // point can be from the nearest pixel centre.
    EXPECT_NEAR(distance, 25.0, 0.75) << x << "," << y;
  }
}

TEST_F(GraphicsTest, ArcsRunCounterClockwiseFromThreeOClock) {
  // Angles grow counter-clockwise while y grows downwards, so the quarter from 0 to 90 degrees has
  // y at or below 100 in value. Both end points belong to the arc: (120,100) at 0 degrees and
  // (100,90) at 90.
  gfx::ellipse(100, 100, 0, 90, 20, 10);  // the upper right quarter
  for (const auto& [x, y] : litPixels()) {
    EXPECT_GE(x, 100);
    EXPECT_LE(y, 100);
  }
  EXPECT_EQ(at(120, 100), gfx::WHITE);
  EXPECT_EQ(at(100, 90), gfx::WHITE);
  // The first quarter has to go, or its pixels would fail the checks for the second.
  gfx::clearDevice();
  gfx::ellipse(100, 100, 180, 270, 20, 10);  // the lower left quarter
  for (const auto& [x, y] : litPixels()) {
    EXPECT_LE(x, 100);
    EXPECT_GE(y, 100);
  }
  EXPECT_EQ(at(80, 100), gfx::WHITE);
  EXPECT_EQ(at(100, 110), gfx::WHITE);
}

TEST_F(GraphicsTest, PixelsAreViewportRelativeClippedAndIgnoreXor) {
  gfx::setViewport(100, 50, 199, 99, true);
  gfx::setWriteMode(gfx::WriteMode::Xor);
  gfx::putPixel(0, 0, gfx::YELLOW);
  // The second write shows the mode: under XOR it would turn the pixel back to 0.
  gfx::putPixel(0, 0, gfx::YELLOW);
  EXPECT_EQ(at(100, 50), gfx::YELLOW);
  EXPECT_EQ(gfx::getPixel(0, 0), gfx::YELLOW);
  gfx::putPixel(100, 0, gfx::YELLOW);  // just right of the viewport
  EXPECT_EQ(at(200, 50), 0);
  gfx::setViewport(100, 50, 199, 99, false);
  gfx::putPixel(100, 0, gfx::YELLOW);
  EXPECT_EQ(at(200, 50), gfx::YELLOW);
  EXPECT_EQ(gfx::getPixel(100, 0), gfx::YELLOW);  // reading is never clipped
  // -101 is one column left of the screen, at 100 - 101 = -1.
  EXPECT_EQ(gfx::getPixel(-101, 0), 0);           // off the screen
  EXPECT_EQ(gfx::getPixel(0, 1000), 0);
}

TEST_F(GraphicsTest, BarsFillInCopyModeWithoutOutline) {
  paintBackground();
  gfx::setWriteMode(gfx::WriteMode::Xor);
  // Yellow differs from the fill, so an outline would show at the corner (50,50), which is checked
  // to be dark gray.
  gfx::setColour(gfx::YELLOW);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::setViewport(10, 10, 59, 59, true);
  gfx::bar(40, 40, -10, -10);  // corners either way round, clipped at the top left
  // Repeated for the XOR mode set above: flipping twice would bring the background back. On the
  // screen the bar spans (0,0)-(50,50), of which the viewport keeps the part from (10,10).
  gfx::bar(40, 40, -10, -10);
  EXPECT_EQ(at(10, 10), gfx::DARKGRAY);
  EXPECT_EQ(at(50, 50), gfx::DARKGRAY);
  EXPECT_NE(at(51, 50), gfx::DARKGRAY);
  EXPECT_NE(at(9, 10), gfx::DARKGRAY);
  // The empty style fills with 0 and ignores the colour given with it.
  gfx::setFillStyle(gfx::FillStyle::Empty, gfx::DARKGRAY);
  gfx::bar(0, 0, 5, 5);
  EXPECT_EQ(at(12, 12), 0);
}

TEST_F(GraphicsTest, ClearViewportClearsOnlyTheViewportAndGoesHome) {
  paintBackground();
  gfx::setViewport(100, 100, 199, 199, true);
  gfx::moveTo(30, 40);
  gfx::clearViewport();
  EXPECT_EQ(at(100, 100), 0);
  EXPECT_EQ(at(199, 199), 0);
  // Row 300 is below the viewport and keeps the band's colour, so it tells what the pixel just
  // outside the edge should still hold.
  EXPECT_EQ(at(99, 100), at(99, 300));
  EXPECT_EQ(at(200, 199), at(200, 300));
  EXPECT_EQ(gfx::getX(), 0);
  EXPECT_EQ(gfx::getY(), 0);
}

TEST_F(GraphicsTest, BadViewportIsIgnored) {
  gfx::setViewport(10, 10, 20, 20, true);
  // The right edge, 40, lies left of the left edge, 50. The second refused call fails for another
  // reason: 640 is one past the last column.
  gfx::setViewport(50, 50, 40, 60, true);
  EXPECT_EQ(gfx::graphResult(), gfx::grError);
  gfx::setViewport(0, 0, 640, 100, true);
  // Reading the result above reset it, so this error belongs to the second call.
  EXPECT_EQ(gfx::graphResult(), gfx::grError);
  EXPECT_EQ(gfx::viewSettings().x1, 10);
  EXPECT_EQ(gfx::viewSettings().x2, 20);
}

TEST_F(GraphicsTest, CurrentPositionMovesWithLineToAndText) {
  gfx::setViewport(10, 10, 300, 300, true);
  gfx::moveTo(5, 5);
  // Positions are relative to the viewport: this goes from (5,5) to (15,5), on the screen from
  // (15,15) to (25,15), and the next line ends at (25,30).
  gfx::lineRel(10, 0);
  gfx::lineTo(15, 20);
  EXPECT_EQ(gfx::getX(), 15);
  EXPECT_EQ(gfx::getY(), 20);
  EXPECT_EQ(at(15, 15), gfx::WHITE);
  EXPECT_EQ(at(25, 30), gfx::WHITE);
  gfx::line(0, 0, 50, 50);  // line() leaves the position alone
  EXPECT_EQ(gfx::getX(), 15);
  gfx::outText("abc");
  EXPECT_EQ(gfx::getX(), 15 + 24);
  EXPECT_EQ(gfx::textWidth("abc"), 24);
  EXPECT_EQ(gfx::textHeight("abc"), 8);
}

TEST_F(GraphicsTest, TextDrawsOnlyTheGlyphsSetPixelsClippedByPixel) {
  paintBackground();
  gfx::setColour(gfx::LIGHTBLUE);
  gfx::setWriteMode(gfx::WriteMode::Xor);  // text ignores it
  gfx::outTextXY(80, 100, "A\xDB");
  const font::Glyph& a = font::glyph('A');
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      // Bit 7 of a glyph's row is its leftmost column. Where a bit is clear, the pixel must still
      // have the colour of its band, read from row 300 of the same column.
      const bool set = (a[row] >> (7 - column)) & 1;
      EXPECT_EQ(at(80 + column, 100 + row), set ? gfx::LIGHTBLUE : at(80 + column, 300))
          << row << "," << column;
      EXPECT_EQ(at(88 + column, 100 + row), gfx::LIGHTBLUE);  // the full block
    }
  }
  // Four columns of a block inside the viewport's left edge, nothing left of it.
  gfx::clearDevice();
  gfx::setViewport(100, 100, 199, 199, true);
  // The block covers (96,96)-(103,103) on the screen, so rows and columns 100 to 103 are left
  // after clipping.
  gfx::outTextXY(-4, -4, "\xDB");
  EXPECT_EQ(rowText(100, 98, 102), "..###");
  EXPECT_EQ(columnText(101, 98, 104), "..####.");
}

// A block has 6 bytes besides its pixels. With four planes a row takes its width rounded up to
// whole bytes, once for each plane: 9 pixels need 2 * 4 = 8 bytes. 640 x 204 comes to 65286 and
// fits; one row more gives 65606, reported as 0. With a byte for each pixel, 10 x 6553 comes to
// exactly 65536, which is already too big.
TEST(GraphicsImages, ImageSizeIsThatOfFourPlanesOrOneBytePerPixelAndZeroFrom64K) {
  struct Case {
    const char* name;
    int svgaMode;  // -1: VGA
    int x1, y1, x2, y2;
    unsigned size;
  };
  const Case cases[] = {
      {"one pixel", -1, 5, 5, 5, 5, 6 + 4},
      {"10 x 10", -1, 0, 0, 9, 9, 6 + 10 * 2 * 4},
      {"9 pixels wide", -1, 0, 0, 8, 0, 6 + 2 * 4},
      {"corners reversed", -1, 9, 9, 0, 0, 6 + 10 * 2 * 4},
      {"640 x 204", -1, 0, 0, 639, 203, 6 + 204 * 80 * 4},
      {"640 x 205", -1, 0, 0, 639, 204, 0},
      {"whole screen", -1, 0, 0, 639, 479, 0},
      {"256 colours 10 x 6552", 2, 0, 0, 9, 6551, 6 + 65520},
      {"256 colours just 64K", 2, 0, 0, 9, 6552, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::init();
    if (c.svgaMode >= 0) gfx::installSvgaDriver(c.svgaMode);
    gfx::initGraph();
    EXPECT_EQ(gfx::imageSize(c.x1, c.y1, c.x2, c.y2), c.size);
  }
  gfx::init();
}

// The parameter is a 256-colour mode to install, or -1 for plain VGA. Both modes used are 640
// wide, as paintBackground needs. The circle and text give the blocks detail that the bands alone
// lack.
class GraphicsImageTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    gfx::init();
    if (GetParam() >= 0) gfx::installSvgaDriver(GetParam());
    gfx::initGraph();
    paintBackground();
    gfx::setColour(gfx::YELLOW);
    gfx::circle(100, 100, 30);
    gfx::setColour(gfx::LIGHTRED);
    gfx::outTextXY(70, 95, "Cut");
  }
  void TearDown() override { gfx::init(); }

  // Pixels of a screen rectangle, row by row.
  static std::vector<int> block(int x1, int y1, int x2, int y2) {
    // For a block w pixels wide, the pixel (x, y) is at index (y - y1) * w + (x - x1); the tests
    // below index the result that way.
    std::vector<int> values;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) values.push_back(at(x, y));
    }
    return values;
  }
};

TEST_P(GraphicsImageTest, GetAndPutRoundTrip) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{"odd width", 61, 63, 141, 131},
                        {"one pixel", 100, 70, 100, 70},
                        {"too big for one block", 0, 0, 639, 299}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> saved = block(c.x1, c.y1, c.x2, c.y2);
    gfx::Image image;
    gfx::getImage(c.x1, c.y1, c.x2, c.y2, image);
    const unsigned size = gfx::imageSize(c.x1, c.y1, c.x2, c.y2);
    // A size of 0 means too big for one block, as with the 640 x 300 case. getImage and putImage
    // must still work on it, but there is no size to compare.
    if (size != 0) {
      EXPECT_EQ(image.size(), size);
    }
    // The bar wipes the area first, so a put that does nothing cannot pass. The put then restores
    // the picture for the next case.
    gfx::setFillStyle(gfx::FillStyle::Solid, gfx::GREEN);
    gfx::bar(c.x1, c.y1, c.x2, c.y2);
    gfx::putImage(c.x1, c.y1, image, gfx::PutOp::Copy);
    EXPECT_EQ(block(c.x1, c.y1, c.x2, c.y2), saved);
  }
}

TEST_P(GraphicsImageTest, PutOperationsCombineWithTheScreen) {
  struct Case {
    const char* name;
    gfx::PutOp op;
    int (*combine)(int screen, int image);
  };
  const Case cases[] = {
      {"copy", gfx::PutOp::Copy, [](int, int image) { return image; }},
      {"xor", gfx::PutOp::Xor, [](int screen, int image) { return screen ^ image; }},
      {"or", gfx::PutOp::Or, [](int screen, int image) { return screen | image; }},
      {"and", gfx::PutOp::And, [](int screen, int image) { return screen & image; }},
      {"not", gfx::PutOp::Not, [](int, int image) { return ~image & gfx::maxColour(); }},
  };
  // The block covers the circle and text; it is put over the colour bands.
  gfx::Image image;
  gfx::getImage(60, 60, 140, 140, image);
  const std::vector<int> source = block(60, 60, 140, 140);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again for each case, since the previous operation has already changed this part of the
    // screen. "Not" keeps just the bits of the highest colour: an image value of 5 gives 10 in 16
    // colours and 250 in 256.
    const std::vector<int> under = block(200, 150, 280, 230);
    gfx::putImage(200, 150, image, c.op);
    const std::vector<int> after = block(200, 150, 280, 230);
    for (size_t i = 0; i < after.size(); ++i) {
      ASSERT_EQ(after[i], c.combine(under[i], source[i])) << "pixel " << i;
    }
  }
  // XOR twice leaves the screen as it was.
  const std::vector<uint8_t> before = gfx::framebuffer().pixels;
  gfx::putImage(300, 10, image, gfx::PutOp::Xor);
  gfx::putImage(300, 10, image, gfx::PutOp::Xor);
  EXPECT_EQ(gfx::framebuffer().pixels, before);
}

TEST_P(GraphicsImageTest, PutIsClippedToTheViewportAndTheScreen) {
  gfx::Image image;
  gfx::getImage(60, 60, 140, 140, image);
  const std::vector<int> source = block(60, 60, 140, 140);
  gfx::clearDevice();
  gfx::setViewport(20, 30, 99, 89, true);
  gfx::putImage(-40, -50, image, gfx::PutOp::Copy);  // block at screen (-20, -20)
  std::set<Point> expected;
  for (int y = 30; y <= 60; ++y) {
    for (int x = 20; x <= 60; ++x) {
      // The block is 81 pixels wide and starts at screen (-20,-20), so screen (20,30) shows its
      // pixel (40,50), at index 50 * 81 + 40 = 4090. It ends at -20 + 80 = 60, which sets the
      // loops' upper limits.
      const int value = source[(y + 20) * 81 + (x + 20)];
      EXPECT_EQ(at(x, y), value) << x << "," << y;
      // Zero pixels are left out because litPixels does not report them.
      if (value != 0) expected.insert({x, y});
    }
  }
  EXPECT_EQ(litPixels(), expected);  // nothing outside the viewport
  // Hanging off the bottom right of the screen.
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::putImage(gfx::maxX() - 10, gfx::maxY() - 10, image, gfx::PutOp::Copy);
  // With its corner 10 pixels in from the last column and row, the block shows its pixel (10,10)
  // in the screen's last corner.
  EXPECT_EQ(at(gfx::maxX(), gfx::maxY()), source[10 * 81 + 10]);
}

TEST_P(GraphicsImageTest, BlocksReachingOffTheScreenReadAsZero) {
  gfx::Image image;
  // The block is 10 x 10, and its first five columns and rows lie off the screen. Put at (20,20),
  // its pixel (4,4) comes from (-1,-1) and lands at (24,24), while (5,5) comes from (0,0). It ends
  // at 29, so (30,30) keeps the bar's green.
  gfx::getImage(-5, -5, 4, 4, image);
  gfx::clearDevice();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::GREEN);
  gfx::bar(20, 20, 40, 40);
  gfx::putImage(20, 20, image, gfx::PutOp::Copy);
  EXPECT_EQ(at(24, 24), 0);
  EXPECT_EQ(at(25, 25), gfx::WHITE);  // the background band under (0, 0)
  EXPECT_EQ(at(30, 30), gfx::GREEN);
}

// VGA, and the 256-colour driver's mode of the same size.
INSTANTIATE_TEST_SUITE_P(Graphics, GraphicsImageTest, ::testing::Values(-1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Test names may hold just letters, digits and underscores, so the
                           // value -1 cannot serve as a name.
                           return info.param < 0 ? std::string("Vga") : std::string("Svga");
                         });

TEST_F(GraphicsTest, DefaultPaletteShowsTheSixteenStandardColours) {
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // Each value holds two bits for each colour: bits 0 to 2 add 0xAA to blue, green and red, and
  // bits 3 to 5 add 0x55 to the same three. Entry 6 is 20, bits 2 and 4, giving 0xAA5500; entry 8
  // is 56, bits 3 to 5, giving 0x555555.
  const int ega[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gfx::framebuffer().rgb[i], expected[i]);
    EXPECT_EQ(gfx::paletteEntry(i), ega[i]);
  }
}

TEST_F(GraphicsTest, PaletteEntryThirteenCanBeHiddenAndShownAgain) {
  // The change shows at once in the framebuffer's colour table, with no drawing in between; the
  // pixels keep their index.
  gfx::setPalette(gfx::LIGHTMAGENTA, 0);
  EXPECT_EQ(gfx::paletteEntry(gfx::LIGHTMAGENTA), 0);
  EXPECT_EQ(gfx::framebuffer().rgb[gfx::LIGHTMAGENTA], 0x000000u);
  gfx::setPalette(gfx::LIGHTMAGENTA, 61);
  EXPECT_EQ(gfx::framebuffer().rgb[gfx::LIGHTMAGENTA], 0xFF55FFu);
  gfx::setPalette(gfx::BLUE, 36);  // bits 2 and 5: full red
  EXPECT_EQ(gfx::framebuffer().rgb[gfx::BLUE], 0xFF0000u);
  gfx::setAllPaletteDefault();
  EXPECT_EQ(gfx::framebuffer().rgb[gfx::BLUE], 0x0000AAu);
}

TEST(GraphicsPalettes, HerculesShowsBlackAndWhiteAndSvgaKeepsTheStandardColours) {
  gfx::init();
  gfx::setDetectedAdapter(gfx::Adapter::Hercules);
  gfx::initGraph();
  // This reference is read before the next init(); the checks for the 256-colour driver ask
  // framebuffer() again.
  const std::vector<uint32_t>& rgb = gfx::framebuffer().rgb;
  EXPECT_EQ(rgb[0], 0x000000u);
  EXPECT_EQ(rgb[1], 0xFFFFFFu);
  // Index 15 is white as well as index 1, so pixels drawn with WHITE show although the mode's
  // highest colour is 1.
  EXPECT_EQ(rgb[15], 0xFFFFFFu);
  gfx::setColour(gfx::WHITE);
  gfx::putPixel(3, 3, gfx::WHITE);
  EXPECT_EQ(gfx::getPixel(3, 3), gfx::WHITE);  // the index is kept as given

  gfx::init();
  gfx::installSvgaDriver(3);
  gfx::initGraph();
  ASSERT_EQ(gfx::framebuffer().rgb.size(), 256u);
  EXPECT_EQ(gfx::framebuffer().rgb[gfx::BROWN], 0xAA5500u);
  EXPECT_EQ(gfx::framebuffer().rgb[gfx::WHITE], 0xFFFFFFu);
  gfx::init();
}

}  // namespace
