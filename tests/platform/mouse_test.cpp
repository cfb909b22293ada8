// The mouse driver's services: hide level, release and press counts with
// their positions, limits and motion.
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "support/headless_session.h"

namespace {

// Each test starts with an empty script, graphics open and a mouse that answered the reset with
// 0xFFFF. A failed ASSERT in SetUp keeps the test body from running. Tests feed input through play
// and then ask the driver what it counted.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadless());
    gfx::initGraph();
    ASSERT_EQ(mousedrv::reset(), 0xFFFF);
  }
  void TearDown() override { testsupport::stopHeadless(); }

  // Delivers the whole script, as a program waiting for input would take it.
  void play(const std::string& script) {
    // Waiting goes on until no step is left, so the counts and the position are final when play
    // returns.
    testsupport::queue(script);
    while (headless::stepsLeft() > 0) platform::backend().waitForInput();
  }
};

// With 0 as the visible level, two shows stay at 0 and one hide gives -1. A second hide gives -2,
// so the next show reaches -1, still hidden, and one more brings the pointer back.
TEST_F(MouseTest, ResetHidesAndShowCountsTheDriversLevel) {
  EXPECT_FALSE(mousedrv::pointerVisible());
  mousedrv::show();
  EXPECT_TRUE(mousedrv::pointerVisible());
  mousedrv::show();  // the level never goes above visible
  mousedrv::hide();
  EXPECT_FALSE(mousedrv::pointerVisible());
  mousedrv::hide();
  mousedrv::show();
  EXPECT_FALSE(mousedrv::pointerVisible());
  mousedrv::show();
  EXPECT_TRUE(mousedrv::pointerVisible());
}

// Two left clicks give a count of 2 but one position, that of the later click. The right click and
// the move after them must not disturb it.
TEST_F(MouseTest, ReleaseCountsKeepTheLastReleasePerButton) {
  play("click 10 20\nclick 30 40\nclick 50 60 right\nmove 70 80\n");
  const mousedrv::Count left = mousedrv::releaseInfo(mousedrv::Left);
  EXPECT_EQ(left.count, 2);
  EXPECT_EQ(left.x, 30);
  EXPECT_EQ(left.y, 40);
  // Asking clears the count.
  EXPECT_EQ(mousedrv::releaseInfo(mousedrv::Left).count, 0);
  const mousedrv::Count right = mousedrv::releaseInfo(mousedrv::Right);
  EXPECT_EQ(right.count, 1);
  EXPECT_EQ(right.x, 50);
  EXPECT_EQ(mousedrv::releaseInfo(mousedrv::Middle).count, 0);
  EXPECT_EQ(mousedrv::position().x, 70);
}

// The move between press and release tells the two records apart: the press stays at x 5, the
// release is at x 9.
TEST_F(MouseTest, PressCountsAndButtonState) {
  play("move 5 6\npress\n");
  EXPECT_EQ(mousedrv::position().buttons, 1);
  const mousedrv::Count press = mousedrv::pressInfo(mousedrv::Left);
  EXPECT_EQ(press.count, 1);
  EXPECT_EQ(press.x, 5);
  EXPECT_EQ(mousedrv::releaseInfo(mousedrv::Left).count, 0);
  play("move 9 9\nrelease\n");
  EXPECT_EQ(mousedrv::position().buttons, 0);
  const mousedrv::Count release = mousedrv::releaseInfo(mousedrv::Left);
  EXPECT_EQ(release.count, 1);
  EXPECT_EQ(release.x, 9);
}

// Both ways of moving are confined: the script's move to 0,0 stops at 81,21, and setPosition(1000,
// 300) is cut to 639 in x while y, within its limits, is kept.
TEST_F(MouseTest, LimitsConfineThePointer) {
  mousedrv::setHorizontalLimits(81, 639);
  mousedrv::setVerticalLimits(21, 479);
  play("move 0 0\n");
  EXPECT_EQ(mousedrv::position().x, 81);
  EXPECT_EQ(mousedrv::position().y, 21);
  mousedrv::setPosition(1000, 300);
  EXPECT_EQ(mousedrv::position().x, 639);
  EXPECT_EQ(mousedrv::position().y, 300);
}

TEST_F(MouseTest, MotionCountsInMickeysSinceTheLastLook) {
  play("move 100 100\n");
  int dx = 0, dy = 0;
  // This look throws away the motion of getting to 100,100.
  mousedrv::motion(dx, dy);
  play("move 110 95\n");
  mousedrv::motion(dx, dy);
  EXPECT_EQ(dx, 10);
  // Five pixels up count as -10, as a vertical pixel is two mickeys and a horizontal one is one.
  EXPECT_EQ(dy, -10);
  mousedrv::motion(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  // The driver moving the pointer is no motion of the mouse.
  mousedrv::setPosition(300, 300);
  play("move 301 300\n");
  mousedrv::motion(dx, dy);
  // Counted from the 300 just set; had setPosition counted as motion, this would be 191, from 110
  // to 301.
  EXPECT_EQ(dx, 1);
  EXPECT_EQ(dy, 0);
}

TEST_F(MouseTest, NoMouseMeansResetAnswersZero) {
  mousedrv::setPresent(false);
  EXPECT_EQ(mousedrv::reset(), 0);
  mousedrv::show();
  EXPECT_FALSE(mousedrv::pointerVisible());
}

}  // namespace
