// The time window: the time of day on the 12-hour dial, written again every
// second of the virtual clock with the text before taken away.
#include <string>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "tool_session.h"
#include "tools/accelerators.h"

namespace {

using testsupport::anyPixel;

constexpr int64_t seconds(int h, int m, int s) {
  return h * 3600 + m * 60 + s;
}

class TimeWindowTest : public toolstest::ToolSession {
 protected:
  void startAt(int64_t clock, const std::string& script) {
    platform::Options options;
    options.clockStartSeconds = clock;
    start(script, options);
  }
  // The window's inside starts at (maxX - 181, maxY - 14); the text row is
  // 3 below, centred in 180.
  static int textY() { return gfx::maxY() - 14 + 3; }
  static bool timeShown(const std::string& time) {
    const std::string text = "It is now " + time;
    return exactText(centredX(gfx::maxX() - 181, 180, text), textY(), text, gfx::WHITE);
  }
};

TEST_F(TimeWindowTest, WritesTheHourOnTheTwelveHourDial) {
  struct Case {
    int64_t clock;
    const char* shown;
  };
  const Case cases[] = {
      {seconds(14, 5, 9), "2:05:09 pm"},    {seconds(0, 30, 0), "12:30:00"},
      {seconds(9, 7, 3), "9:07:03"},        {seconds(12, 0, 0), "12:00:00 pm"},
      {seconds(23, 59, 59), "11:59:59 pm"}, {seconds(11, 59, 59), "11:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    startAt(c.clock, "");
    runToScriptEnd(tools::ShowTime);
    EXPECT_TRUE(timeShown(c.shown));
    testsupport::stopHeadless();
  }
}

TEST_F(TimeWindowTest, WritesTheTimeAgainEverySecondOverTheOldText) {
  // From 12:59:58, two and a half seconds on: the text got shorter, and
  // nothing of the longer ones before stays in white.
  startAt(seconds(12, 59, 58), "wait 2500\n");
  runToScriptEnd(tools::ShowTime);
  EXPECT_TRUE(timeShown("1:00:00 pm"));
  const std::string text = "It is now 1:00:00 pm";
  const int left = centredX(gfx::maxX() - 181, 180, text);
  const int right = left + 8 * static_cast<int>(text.size()) - 1;
  EXPECT_FALSE(anyPixel(gfx::maxX() - 180, textY(), left - 1, textY() + 7, gfx::WHITE));
  EXPECT_FALSE(anyPixel(right + 1, textY(), gfx::maxX() - 1, textY() + 7, gfx::WHITE));
}

}  // namespace
