// The status corner of the main screen: the entity counter and the progress
// bar of long passes, as pixels.
#include "ui/main_screen.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "support/headless_session.h"
#include "ui/input.h"

namespace {

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadless());
    gfx::initGraph();  // VGA, 640 x 480
    ui::initInput();
    ui::initMainScreen();
    drawing::init();
  }
  void TearDown() override { testsupport::stopHeadless(); }

  static int pixel(int x, int y) {
    const gfx::Framebuffer& f = gfx::framebuffer();
    return f.pixels[static_cast<size_t>(y * f.width + x)];
  }
  // Every set pixel of each glyph of `text`, written at (x, y), has `colour`.
  static bool textShown(int x, int y, std::string_view text, int colour) {
    for (size_t i = 0; i < text.size(); ++i) {
      const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(text[i]));
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          const bool set = (glyph[static_cast<size_t>(row)] & (0x80 >> column)) != 0;
          if (set && pixel(x + 8 * static_cast<int>(i) + column, y + row) != colour) return false;
        }
      }
    }
    return true;
  }
  static bool anyPixel(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (pixel(x, y) == colour) return true;
      }
    }
    return false;
  }
  // How far right of its left edge the bar reaches; -1 when not drawn.
  static int barRightEdge() {
    const int left = gfx::maxX() - 45;
    int edge = -1;
    for (int x = left; x <= gfx::maxX() - 3; ++x) {
      if (pixel(x, 6) == gfx::LIGHTCYAN) edge = x - left;
    }
    return edge;
  }
  // The bar fills its rows 2..10 from the left edge to the right one.
  static bool barIsSolid(int edge) {
    const int left = gfx::maxX() - 45;
    for (int y = 2; y <= 10; ++y) {
      for (int x = left; x <= left + edge; ++x) {
        if (pixel(x, y) != gfx::LIGHTCYAN) return false;
      }
    }
    return true;
  }
};

TEST_F(MainScreenTest, ProgressBarIsFortyPixelsForTheWholeCount) {
  struct Case {
    const char* name;
    int32_t recordCount;
    std::vector<int32_t> done;  // one call each, in order
    int barRightEdge;           // after the last; -1 for an empty bar
  };
  const Case cases[] = {
      {"a header count of 0 draws an empty bar", 0, {500}, -1},
      {"the whole count", 2500, {2500}, 40},
      {"a third rounds down", 3, {1}, 13},
      {"half a pixel rounds up", 80, {1}, 1},
      {"below 1000 done the box is cleared first", 100, {100, 50}, 20},
      {"from 1000 done on the bar is drawn over", 4000, {4000, 2000}, 40},
      {"more than the count stays inside the box", 10, {20}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearDevice();
    drawing::header().recordCount = c.recordCount;
    for (const int32_t done : c.done) ui::ShowProgress(done);
    EXPECT_EQ(barRightEdge(), c.barRightEdge);
    if (c.barRightEdge >= 0) {
      EXPECT_TRUE(barIsSolid(c.barRightEdge));
    }
    // Nothing is drawn outside the box.
    EXPECT_FALSE(anyPixel(gfx::maxX() - 2, 0, gfx::maxX(), 12, gfx::LIGHTCYAN));
    EXPECT_FALSE(anyPixel(0, 11, gfx::maxX(), 12, gfx::LIGHTCYAN));
  }
  // A count of 0 leaves the box cleared in dark grey.
  gfx::clearDevice();
  drawing::header().recordCount = 0;
  ui::ShowProgress(0);
  EXPECT_FALSE(anyPixel(gfx::maxX() - 45, 2, gfx::maxX() - 3, 10, gfx::BLACK));
}

TEST_F(MainScreenTest, EntityCounterIsRightAlignedInSixDigits) {
  const int x = gfx::maxX() - 149;
  ui::ShowEntityCount(123);
  EXPECT_TRUE(textShown(x, 3, "   entities:", gfx::WHITE));
  EXPECT_TRUE(textShown(x + 15 * 8, 3, "123", gfx::LIGHTCYAN));
  // The next count clears the digits the box covers before it is written.
  ui::ShowEntityCount(42);
  EXPECT_TRUE(textShown(x + 16 * 8, 3, "42", gfx::LIGHTCYAN));
  EXPECT_FALSE(anyPixel(x + 15 * 8, 3, x + 16 * 8 - 1, 10, gfx::LIGHTCYAN));
  EXPECT_TRUE(textShown(x, 3, "   entities:", gfx::WHITE));
}

// The box that is cleared starts at the second of the six digits, so the
// first digit of a six-digit count stays until the frame is drawn again.
// Kept as laid out: counts of 100000 records and more are rare, and the
// counter's place is shared with the progress bar, which the box fits.
TEST_F(MainScreenTest, FirstOfSixDigitsIsNotCleared) {
  const int x = gfx::maxX() - 149;
  ui::ShowEntityCount(923456);
  ui::ShowEntityCount(7);
  EXPECT_TRUE(textShown(x + 12 * 8, 3, "9", gfx::LIGHTCYAN));
  EXPECT_TRUE(textShown(x + 17 * 8, 3, "7", gfx::LIGHTCYAN));
  EXPECT_FALSE(anyPixel(x + 13 * 8, 3, x + 17 * 8 - 1, 10, gfx::LIGHTCYAN));
}

TEST_F(MainScreenTest, StatusCornerLeavesTheCallersViewportPositionAndColour) {
  struct Case {
    const char* name;
    void (*show)();
  };
  const Case cases[] = {
      {"ShowEntityCount", [] { ui::ShowEntityCount(5); }},
      {"ShowProgress", [] { ui::ShowProgress(1); }},
  };
  drawing::header().recordCount = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::setViewport(81, 21, gfx::maxX(), gfx::maxY(), true);
    gfx::moveTo(30, 40);
    gfx::setColour(gfx::MAGENTA);
    const int hidesBefore = ui::mouseHideCount();
    c.show();
    const gfx::ViewportSettings v = gfx::viewSettings();
    EXPECT_EQ(v.x1, 81);
    EXPECT_EQ(v.y1, 21);
    EXPECT_EQ(v.x2, gfx::maxX());
    EXPECT_EQ(v.y2, gfx::maxY());
    EXPECT_TRUE(v.clip);
    EXPECT_EQ(gfx::getX(), 30);
    EXPECT_EQ(gfx::getY(), 40);
    EXPECT_EQ(gfx::colour(), gfx::MAGENTA);
    EXPECT_EQ(ui::mouseHideCount(), hidesBefore);
    // Drawn in screen coordinates, not in the caller's viewport.
    EXPECT_TRUE(anyPixel(gfx::maxX() - 45, 2, gfx::maxX() - 3, 10, gfx::LIGHTCYAN));
  }
}

// A pass streamed without a screen (a tool, a test) goes through the
// progress step too; with graphics closed it must not stop the program.
TEST_F(MainScreenTest, NothingIsDrawnWhileGraphicsAreClosed) {
  gfx::closeGraph();
  drawing::header().recordCount = 10;
  ui::ShowProgress(10);
  ui::ShowEntityCount(10);
  EXPECT_FALSE(gfx::graphicsOpen());
}

}  // namespace
