// A whole session through the headless runner: the program starts, reads
// keys and clicks from the script, draws them and ends on X.
#include "app/program.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "support/headless_session.h"

namespace {

class ProgramTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }
};

// True when some pixel of the row band y..y+7 from x on has `colour`.
bool bandHas(int x, int y, int colour) {
  const gfx::Framebuffer& fb = gfx::framebuffer();
  for (int row = y; row < y + 8; ++row) {
    for (int col = x; col < fb.width; ++col) {
      if (fb.pixels[static_cast<size_t>(row * fb.width + col)] == colour) return true;
    }
  }
  return false;
}

TEST_F(ProgramTest, SessionEndsOnXWithExitCodeZero) {
  ASSERT_TRUE(testsupport::startHeadless("key a\nclick 300 200\nkey x\n"));
  EXPECT_EQ(app::run(), 0);
  EXPECT_FALSE(gfx::graphicsOpen());
}

TEST_F(ProgramTest, ScriptUsedUpLeavesTheScreenAsDrawn) {
  ASSERT_TRUE(testsupport::startHeadless("key F1\nclick 300 200\n"));
  EXPECT_THROW(app::run(), testsupport::ScriptUsedUp);
  ASSERT_TRUE(gfx::graphicsOpen());
  EXPECT_EQ(gfx::framebuffer().width, 640);
  EXPECT_EQ(gfx::framebuffer().height, 480);
  // The key line and the click line are written in white.
  EXPECT_TRUE(bandHas(100, 60, gfx::WHITE));
  EXPECT_TRUE(bandHas(100, 72, gfx::WHITE));
  // The side panel is dark grey.
  EXPECT_EQ(gfx::getPixel(40, 300), gfx::DARKGRAY);
}

TEST_F(ProgramTest, GosvgaArgumentSelectsTheVesaMode) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
  };
  const Case cases[] = {
      {{"GOSVGA", "4"}, 1024, 768}, {{"gosvga", "3"}, 800, 600}, {{"GOSVGA"}, 320, 200},
      {{"GOSVGA", "x"}, 320, 200},  {{"DRAWING.CWV"}, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ASSERT_TRUE(testsupport::startHeadless("key a\n"));
    dos::setCommandLine(c.args);
    EXPECT_THROW(app::run(), testsupport::ScriptUsedUp);
    EXPECT_EQ(gfx::maxX() + 1, c.width);
    EXPECT_EQ(gfx::maxY() + 1, c.height);
    testsupport::stopHeadless();
  }
}

}  // namespace
