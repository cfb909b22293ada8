// The headless runner: script parsing, the virtual clock, tones and the
// events log, and the deterministic delivery of input.
#include "platform/headless/headless.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "platform/speaker.h"
#include "platform/timer.h"
#include "support/headless_session.h"

namespace {

class HeadlessTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }
};

TEST(HeadlessScript, RefusesBadLinesNamingThem) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  const Case cases[] = {
      {"key\n", "line 1"},       {"# fine\nkey Nope\n", "line 2"},
      {"move 1\n", "X Y"},       {"click 1 2 sideways\n", "button"},
      {"wait soon\n", "number"}, {"dance\n", "unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<headless::Step> steps;
    std::string error;
    EXPECT_FALSE(headless::parseScript(c.text, steps, error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_TRUE(steps.empty());
  }
}

TEST(HeadlessScript, TypeKeepsBlanksAndMakesAKeyPerCharacter) {
  std::vector<headless::Step> steps;
  std::string error;
  ASSERT_TRUE(headless::parseScript("type a b\n\n  # note\nclick 3 4 middle\n", steps, error));
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].stroke.key, keys::HostKey::Space);
  EXPECT_EQ(steps[3].kind, headless::Step::Kind::Click);
  EXPECT_EQ(steps[3].button, 2);
}

TEST_F(HeadlessTest, DelaysAdvanceTheVirtualClockAndTicks) {
  platform::Options options;
  options.clockStartSeconds = 10 * 3600 + 30 * 60;
  ASSERT_TRUE(testsupport::startHeadless("", options));
  const uint32_t ticks = timer::biosTicks();
  EXPECT_EQ(timer::timeOfDay().hours, 10);
  EXPECT_EQ(timer::timeOfDay().minutes, 30);
  timer::delayMs(1000);
  // 18.2 ticks a second.
  EXPECT_EQ(timer::biosTicks() - ticks, 18u);
  EXPECT_EQ(timer::timeOfDay().seconds, 1);
}

TEST_F(HeadlessTest, WaitHoldsInputBackForVirtualTime) {
  ASSERT_TRUE(testsupport::startHeadless("wait 500\nkey x\n"));
  const uint64_t start = timer::nowMicros();
  EXPECT_EQ(keyboard::readKey().code, 'x');
  EXPECT_GE(timer::nowMicros() - start, 500'000u);
}

TEST_F(HeadlessTest, KeyAfterWaitArrivesDuringDelays) {
  // An animation that only delays and polls still gets the key once the
  // wait has run out.
  ASSERT_TRUE(testsupport::startHeadless("wait 100\nkey Esc\n"));
  int delays = 0;
  while (!keyboard::keyWaiting() && delays < 1000) {
    timer::delayMs(20);
    ++delays;
  }
  EXPECT_EQ(delays, 5);
}

// With the script used up, a program that only delays and polls (the about
// box's bouncing title) ends the run as a wait for input would, after a
// minute of virtual time; delays before that leave it running.
TEST_F(HeadlessTest, OnlyDelayingAfterTheScriptEndsTheRun) {
  ASSERT_TRUE(testsupport::startHeadless("key x\n"));
  EXPECT_EQ(keyboard::readKey().code, 'x');
  int delays = 0;
  bool ended = false;
  try {
    while (!keyboard::keyWaiting() && delays < 10'000) {
      timer::delayMs(20);
      ++delays;
    }
  } catch (const testsupport::ScriptUsedUp&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(delays, 2999);
}

// The final screenshot of a program that closed its graphics is the
// screen as it last waited for input, not what it drew after that.
TEST_F(HeadlessTest, ShotAfterGraphicsClosedShowsTheScreenOfTheLastWait) {
  testsupport::ScratchFolder scratch;
  headless::Settings settings;
  settings.screenshot = scratch.file("END.PNG");
  std::string error;
  ASSERT_TRUE(platform::start({}, {}, headless::makeBackend(settings), error)) << error;
  ASSERT_TRUE(testsupport::queue("key x\n"));
  gfx::initGraph();
  gfx::setPalette(1, 0x3F);  // white, as the shot must show it
  gfx::putPixel(10, 20, 1);
  EXPECT_EQ(keyboard::readKey().code, 'x');  // a wait for input: the screen kept
  gfx::setPalette(1, 0x00);
  gfx::putPixel(30, 40, 1);  // after the last wait
  gfx::closeGraph();
  platform::backend().programExit(0);
  png::Picture shot;
  ASSERT_TRUE(png::read(scratch.file("END.PNG"), shot, error)) << error;
  ASSERT_EQ(shot.width, 640);
  EXPECT_EQ(shot.rgb[20 * 640 + 10], 0xFFFFFFu);
  EXPECT_EQ(shot.rgb[40 * 640 + 30], 0x000000u);
  EXPECT_EQ(shot.rgb[0], 0x000000u);
}

TEST_F(HeadlessTest, TonesAndBellsAreLogged) {
  ASSERT_TRUE(testsupport::startHeadless());
  speaker::sound(440);
  timer::delayMs(12);
  speaker::sound(10);  // too low: the tone goes on
  timer::delayMs(3);
  speaker::noSound();
  speaker::bell();
  const std::vector<std::string> expected = {"tone 440 15", "bell"};
  EXPECT_EQ(headless::events(), expected);
}

}  // namespace
