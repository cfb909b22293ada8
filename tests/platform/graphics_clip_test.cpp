// Long lines against the viewport's clip: a line that misses the clip draws
// nothing, whichever side or corner it passes, and one that crosses an edge
// draws exactly the line rule's pixels inside the clip, whatever its length
// and direction.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "support/line_rule.h"

namespace {

struct Clip {
  int x1, y1, x2, y2;
};
constexpr Clip kArea{81, 21, 639, 479};  // the VGA drawing area

// The screen, one byte a pixel.
std::vector<uint8_t> screenPixels() {
  const gfx::Framebuffer& screen = gfx::framebuffer();
  return {screen.pixels.begin(), screen.pixels.end()};
}

// The screen the rule expects after the line (screen coordinates) is drawn
// into the clip on a black screen.
std::vector<uint8_t> ruleScreen(int xa, int ya, int xb, int yb, uint16_t pattern, uint8_t colour) {
  const gfx::Framebuffer& screen = gfx::framebuffer();
  std::vector<uint8_t> pixels(screen.pixels.size(), 0);
  for (const testsupport::LinePixel& p : testsupport::lineRulePixels(xa, ya, xb, yb, pattern)) {
    if (p.first < kArea.x1 || p.first > kArea.x2 || p.second < kArea.y1 || p.second > kArea.y2) {
      continue;
    }
    pixels[static_cast<size_t>(p.second) * screen.width + p.first] = colour;
  }
  return pixels;
}

class GraphicsClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::init();
    gfx::setDetectedAdapter(gfx::Adapter::Vga);
    gfx::initGraph();
    ASSERT_TRUE(gfx::graphicsOpen());
  }
  void TearDown() override { gfx::init(); }

  // Draws the line (screen coordinates) in the drawing area's viewport on a
  // cleared screen.
  void drawClipped(int xa, int ya, int xb, int yb, gfx::LineStyle style, uint16_t pattern) {
    gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
    gfx::clearViewport();
    gfx::setViewport(kArea.x1, kArea.y1, kArea.x2, kArea.y2, true);
    gfx::setLineStyle(style, pattern, 1);
    gfx::setColour(gfx::YELLOW);
    gfx::line(xa - kArea.x1, ya - kArea.y1, xb - kArea.x1, yb - kArea.y1);
  }
};

TEST_F(GraphicsClipTest, LinesThatMissTheClipDrawNothing) {
  struct Case {
    const char* name;
    int xa, ya, xb, yb;
  };
  const Case cases[] = {
      {"left of it", 10, 0, 80, 600},
      {"right of it", 640, -50, 2000, 900},
      {"above it", -300, 20, 1200, -4000},
      {"below it", -300, 480, 1200, 1000},
      {"past the top left corner", 0, 60, 120, -20},
      {"past the top right corner", 600, -20, 700, 60},
      {"past the bottom left corner", 0, 440, 120, 520},
      {"past the bottom right corner", 600, 520, 700, 440},
      {"far away", -2000000000, -2000000000, -1000000000, 2000000000},
  };
  const std::vector<uint8_t> black(gfx::framebuffer().pixels.size(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const uint16_t pattern : {uint16_t{0xFFFF}, uint16_t{0x18E3}}) {
      drawClipped(c.xa, c.ya, c.xb, c.yb, gfx::LineStyle::User, pattern);
      EXPECT_EQ(screenPixels(), black);
      drawClipped(c.xb, c.yb, c.xa, c.ya, gfx::LineStyle::User, pattern);
      EXPECT_EQ(screenPixels(), black);
    }
  }
}

TEST_F(GraphicsClipTest, LongLinesAcrossTheEdgesFollowTheLineRule) {
  // End points up to a screen beyond the clip on every side, so that lines
  // cross one edge, two edges, a corner or none.
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> x(-560, 1200);
  std::uniform_int_distribution<int> y(-460, 940);
  for (int i = 0; i < 600; ++i) {
    const int xa = x(random), ya = y(random), xb = x(random), yb = y(random);
    const uint16_t pattern = (i % 2 == 0) ? 0xFFFF : 0x18E3;
    drawClipped(xa, ya, xb, yb, gfx::LineStyle::User, pattern);
    ASSERT_EQ(screenPixels(), ruleScreen(xa, ya, xb, yb, pattern, gfx::YELLOW))
        << "from " << xa << "," << ya << " to " << xb << "," << yb;
  }
}

}  // namespace
