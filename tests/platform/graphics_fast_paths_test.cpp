// The graphics library's quick ways of drawing short lines (a walk without
// the clip's arithmetic, and a table of pixels for solid ones) and the pen
// it keeps with the colour, style and write mode: every short line of every
// direction must give the pixels of the line rule, inside the clip and
// across its edges, in each driver's screen width.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "support/line_rule.h"

namespace {

using Point = std::pair<int, int>;
// Screen pixel -> palette index, for the pixels that are not 0.
using Pixels = std::map<Point, int>;

// The pixels that are not 0 within `reach` + 1 of (x, y) on the screen,
// where a line of up to `reach` pixels each way from there draws.
Pixels pixelsAround(int x, int y, int reach) {
  Pixels lit;
  const gfx::Framebuffer& screen = gfx::framebuffer();
  for (int row = std::max(0, y - reach - 1); row <= std::min(screen.height - 1, y + reach + 1);
       ++row) {
    for (int column = std::max(0, x - reach - 1);
         column <= std::min(screen.width - 1, x + reach + 1); ++column) {
      const int value = screen.pixels[static_cast<size_t>(row) * screen.width + column];
      if (value != 0) lit[{column, row}] = value;
    }
  }
  return lit;
}

void clearAround(int x, int y, int reach) {
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::setFillStyle(gfx::FillStyle::Solid, 0);
  gfx::bar(x - reach - 1, y - reach - 1, x + reach + 1, y + reach + 1);
}

// The line rule's pixels set to `colour`, or flipped by it in XOR, unless
// they lie outside `clip`.
struct Clip {
  int x1, y1, x2, y2;
};
void ruleLine(Pixels& pixels, int xa, int ya, int xb, int yb, uint16_t pattern, int colour,
              bool exclusiveOr, const Clip& clip) {
  for (const Point& p : testsupport::lineRulePixels(xa, ya, xb, yb, pattern)) {
    if (p.first < clip.x1 || p.first > clip.x2 || p.second < clip.y1 || p.second > clip.y2) {
      continue;
    }
    int& value = pixels[p];
    value = exclusiveOr ? value ^ colour : colour;
    if (value == 0) pixels.erase(p);
  }
}

struct Pen {
  const char* name;
  gfx::LineStyle style;
  uint16_t pattern;
  gfx::WriteMode mode;
};
constexpr Pen kPens[] = {
    {"solid", gfx::LineStyle::Solid, 0xFFFF, gfx::WriteMode::Copy},
    {"move dashes", gfx::LineStyle::User, 0x18E3, gfx::WriteMode::Copy},
    {"dotted", gfx::LineStyle::Dotted, 0xCCCC, gfx::WriteMode::Copy},
    {"solid xor", gfx::LineStyle::Solid, 0xFFFF, gfx::WriteMode::Xor},
};

class GraphicsFastPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::init(); }
  void TearDown() override { gfx::init(); }

  // Draws every line of up to `reach` pixels each way from (x, y) in the
  // viewport `clip` (clipped), one line at a time on a cleared screen, and
  // compares its pixels with the rule. XOR lines are drawn over a pixel of
  // colour 5 at their start, so that both the flip and the untouched
  // pixels show.
  void expectEveryShortLineFollowsTheRule(int x, int y, int reach, const Clip& clip) {
    for (const Pen& pen : kPens) {
      SCOPED_TRACE(pen.name);
      gfx::setLineStyle(pen.style, pen.pattern, 1);
      gfx::setWriteMode(pen.mode);
      const bool exclusiveOr = pen.mode == gfx::WriteMode::Xor;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          clearAround(x, y, reach);
          gfx::setViewport(clip.x1, clip.y1, clip.x2, clip.y2, true);
          Pixels expected;
          if (exclusiveOr) {
            gfx::putPixel(x - clip.x1, y - clip.y1, 5);
            expected[{x, y}] = 5;
          }
          gfx::setColour(gfx::LIGHTCYAN);
          gfx::line(x - clip.x1, y - clip.y1, x + dx - clip.x1, y + dy - clip.y1);
          ruleLine(expected, x, y, x + dx, y + dy, pen.pattern, gfx::LIGHTCYAN, exclusiveOr, clip);
          ASSERT_EQ(pixelsAround(x, y, reach), expected)
              << "from " << x << "," << y << " by " << dx << "," << dy;
        }
      }
    }
    gfx::setWriteMode(gfx::WriteMode::Copy);
    gfx::setLineStyle(gfx::LineStyle::Solid, 0xFFFF, 1);
  }
};

TEST_F(GraphicsFastPathsTest, ShortLinesFollowTheLineRuleInsideAndAcrossTheClip) {
  struct Case {
    const char* name;
    gfx::Adapter adapter;
    int x, y;  // the first end point, on the screen
    Clip clip;
  };
  // Lines of up to 18 pixels each way reach past the walked length (16),
  // the tabled reach (4) and, from points near the viewport's edges, past
  // the clip on every side.
  const Case cases[] = {
      {"VGA, inside", gfx::Adapter::Vga, 300, 200, {81, 21, 639, 479}},
      {"VGA, near the top left corner", gfx::Adapter::Vga, 84, 23, {81, 21, 639, 479}},
      {"VGA, near the bottom right corner", gfx::Adapter::Vga, 636, 477, {81, 21, 639, 479}},
      {"Hercules, 720 wide", gfx::Adapter::Hercules, 700, 300, {0, 0, 719, 347}},
      {"EGA, small viewport", gfx::Adapter::Ega, 110, 105, {100, 100, 119, 114}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::setDetectedAdapter(c.adapter);
    gfx::initGraph();
    ASSERT_TRUE(gfx::graphicsOpen());
    expectEveryShortLineFollowsTheRule(c.x, c.y, 18, c.clip);
  }
}

TEST_F(GraphicsFastPathsTest, LinesTakeTheColourStyleAndModeSetLast) {
  gfx::initGraph();
  struct Case {
    const char* name;
    void (*change)();
    int overColour6;  // the first pixel of a tabled line drawn over colour 6
    int onBlack;      // the first pixel of a walked line drawn on black
  };
  const Case cases[] = {
      {"nothing changed", [] {}, gfx::LIGHTGREEN, gfx::LIGHTGREEN},
      {"colour", [] { gfx::setColour(gfx::RED); }, gfx::RED, gfx::RED},
      {"colour cut to four bits", [] { gfx::setColour(0x13); }, 0x3, 0x3},
      {"xor", [] { gfx::setWriteMode(gfx::WriteMode::Xor); }, 6 ^ gfx::LIGHTGREEN, gfx::LIGHTGREEN},
      // The pattern's first bit is clear: the first pixel is left as it was.
      {"user pattern", [] { gfx::setLineStyle(gfx::LineStyle::User, 0x18E3, 1); }, 6, 0},
      {"solid after a user pattern",
       [] {
         gfx::setLineStyle(gfx::LineStyle::User, 0x18E3, 1);
         gfx::setLineStyle(gfx::LineStyle::Solid, 0, 1);
       },
       gfx::LIGHTGREEN, gfx::LIGHTGREEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearDevice();
    gfx::putPixel(10, 10, 6);
    gfx::setColour(gfx::LIGHTGREEN);
    gfx::setLineStyle(gfx::LineStyle::Solid, 0xFFFF, 1);
    gfx::setWriteMode(gfx::WriteMode::Copy);
    c.change();
    gfx::line(10, 10, 11, 10);
    gfx::line(10, 20, 40, 20);
    EXPECT_EQ(gfx::getPixel(10, 10), c.overColour6);
    EXPECT_EQ(gfx::getPixel(10, 20), c.onBlack);
  }
}

TEST_F(GraphicsFastPathsTest, TheDriverOpenedLastDecidesThePixelValues) {
  // The 256-colour driver keeps eight bits of the colour; the pen set
  // before the opening is not kept.
  gfx::installSvgaDriver(2);
  gfx::initGraph();
  gfx::setColour(0x93);
  gfx::line(5, 5, 6, 6);
  EXPECT_EQ(gfx::getPixel(6, 6), 0x93);
  gfx::init();
  gfx::initGraph();
  gfx::line(5, 5, 6, 6);
  EXPECT_EQ(gfx::getPixel(6, 6), gfx::WHITE);
}

// Outlines of small radii are computed in 64 bits, large ones in 128: on
// both sides of the change the visible part of a circle reaches its axis
// point and keeps to its radius, one pixel to each column of its flat side.
TEST_F(GraphicsFastPathsTest, CirclesKeepToTheirRadiusOnBothSidesOfTheWideArithmetic) {
  gfx::initGraph();
  const int radii[] = {16382, 16383, 16384, 16385, 30000, 32767};
  for (const int radius : radii) {
    SCOPED_TRACE(radius);
    gfx::clearDevice();
    // The centre far to the left: the right-hand end shows at x = 400.
    const int cx = 400 - radius, cy = 240;
    gfx::circle(cx, cy, radius);
    EXPECT_EQ(gfx::getPixel(400, 240), gfx::WHITE);
    EXPECT_EQ(gfx::getPixel(401, 240), 0);
    int lit = 0;
    for (int y = 0; y <= gfx::maxY(); ++y) {
      for (int x = 0; x <= gfx::maxX(); ++x) {
        if (gfx::getPixel(x, y) == 0) continue;
        ++lit;
        const double distance =
            std::hypot(static_cast<double>(x - cx), static_cast<double>(y - cy));
        EXPECT_NEAR(distance, radius, 0.75) << x << "," << y;
      }
    }
    // Near the axis the outline is steep: one pixel to each row.
    EXPECT_EQ(lit, gfx::maxY() + 1);
  }
}

}  // namespace
