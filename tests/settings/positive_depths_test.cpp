// The positive depths question: which depths it names, its one-colour and
// several-colour windows, and its answers by key and by click.
#include "settings/positive_depths.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_shot.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace {

// The questions' corner: popup-relative (0, 0) is this screen point.
constexpr int kLeft = 121;
constexpr int kTop = 51;

using testsupport::shotPixel;

// Whether `text` stands centred in `width` at popup row y, in `colour`.
bool centredAt(const png::Picture& picture, int width, int y, std::string_view text, int colour) {
  const int x = kLeft + (width - 8 * static_cast<int>(text.size())) / 2;
  const auto pixelAt = [&](int px, int py) { return shotPixel(picture, px, py); };
  return testsupport::glyphsAt(pixelAt, x, kTop + y, text, colour);
}

// The main screen's frame stands on the screen: the session starts on a
// black one, and only a redraw of the frame writes this heading.
bool frameDrawn() {
  return testsupport::textShown(4, 137, "feedrates", gfx::WHITE);
}

class PositiveDepthsTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  static void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
  }

  // Asks about `depths`; the script must answer and be used up.
  static void ask(std::array<float, 9>& depths) {
    try {
      settings::AskPositiveDepths(depths);
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the question waited for more";
    }
    EXPECT_EQ(headless::stepsLeft(), 0u);
    EXPECT_EQ(ui::popupDepth(), 0);
  }

  std::string shotPath(const std::string& name) const { return folder_.file(name); }

 private:
  testsupport::ScratchFolder folder_;
};

TEST_F(PositiveDepthsTest, OnlyDepthsAboveZeroOfTheCuttingColoursAreAsked) {
  start("");
  std::array<float, 9> depths{};
  depths[0] = 5.0f;                     // the move colour is never asked about
  depths[1] = settings::ZeroDepthMark;  // an entered 0: not positive
  depths[2] = 0.0f;
  depths[3] = -0.5f;
  const std::array<float, 9> before = depths;
  ask(depths);
  EXPECT_EQ(depths, before);
  EXPECT_FALSE(frameDrawn());
}

TEST_F(PositiveDepthsTest, OneColourIsNamedAndYMakesItNegative) {
  const std::string path = shotPath("one.png");
  start("shot " + path + "\nkey y");
  std::array<float, 9> depths{};
  depths.fill(-1.0f);
  depths[2] = 0.5f;
  depths[3] = -0.25f;
  ask(depths);
  EXPECT_EQ(depths[2], -0.5f);
  EXPECT_EQ(depths[3], -0.25f);
  EXPECT_EQ(depths[1], -1.0f);
  EXPECT_TRUE(frameDrawn());

  png::Picture picture;
  std::string error;
  ASSERT_TRUE(png::read(path, picture, error)) << error;
  constexpr int kWidth = 384 - kLeft;
  EXPECT_TRUE(centredAt(picture, kWidth, 3, "Number 2 is positive.", gfx::WHITE));
  EXPECT_TRUE(centredAt(picture, kWidth, 23, "Should it be made negative?", gfx::WHITE));
  EXPECT_TRUE(centredAt(picture, kWidth, 33, "Y      N ", gfx::YELLOW));
  EXPECT_TRUE(centredAt(picture, kWidth, 33, " es     o", gfx::WHITE));
  // The separator after y 13, across the popup.
  EXPECT_EQ(shotPixel(picture, kLeft + 100, kTop + 17), gfx::LIGHTGRAY);
  // The popup's bottom edge.
  EXPECT_EQ(shotPixel(picture, kLeft + 100, 97), gfx::LIGHTGRAY);
}

// The frame that Y redraws comes with the entity counter at 0; afterwards
// the counter shows the drawing's count again. No leaves the screen alone.
TEST_F(PositiveDepthsTest, TheCounterShowsTheDrawingsCountAfterTheAnswer) {
  for (const char* answer : {"y", "n"}) {
    SCOPED_TRACE(answer);
    start(std::string("key ") + answer);
    ui::initMainScreen();
    drawing::init();
    drawing::header().recordCount = 4321;
    ui::DrawMainScreen();
    ui::ShowEntityCount(4321);
    std::array<float, 9> depths{};
    depths[2] = 0.5f;
    ask(depths);
    const int x = gfx::maxX() - 149;
    EXPECT_TRUE(testsupport::textShown(x, 3, "   entities:", gfx::WHITE));
    EXPECT_TRUE(testsupport::textShown(x + 14 * 8, 3, "4321", gfx::LIGHTCYAN));
    testsupport::stopHeadless();
  }
}

TEST_F(PositiveDepthsTest, SeveralColoursAreListed) {
  const std::string path = shotPath("several.png");
  start("shot " + path + "\nkey n");
  std::array<float, 9> depths{};
  depths.fill(-1.0f);
  depths[1] = 1.0f;
  depths[4] = 2.0f;
  depths[8] = 3.0f;
  const std::array<float, 9> before = depths;
  ask(depths);
  EXPECT_EQ(depths, before);
  EXPECT_FALSE(frameDrawn());

  png::Picture picture;
  std::string error;
  ASSERT_TRUE(png::read(path, picture, error)) << error;
  constexpr int kWidth = 410 - kLeft;
  EXPECT_TRUE(centredAt(picture, kWidth, 3, "The following numbers are positive.", gfx::WHITE));
  EXPECT_TRUE(centredAt(picture, kWidth, 13, "1, 4, 8", gfx::WHITE));
  EXPECT_TRUE(centredAt(picture, kWidth, 37, "Should they be made negative?", gfx::WHITE));
  EXPECT_TRUE(centredAt(picture, kWidth, 49, "Y      N ", gfx::YELLOW));
  EXPECT_EQ(shotPixel(picture, kLeft + 100, kTop + 29), gfx::LIGHTGRAY);
}

TEST_F(PositiveDepthsTest, TheAnswerByKeyOrByClick) {
  struct Case {
    const char* name;
    std::string answer;
    bool several;
    bool negated;
  };
  const Case cases[] = {
      {"Y", "key y", false, true},
      {"N", "key n", false, false},
      {"any other key", "key esc", true, false},
      {"a click on Yes", "click 220 85", false, true},
      {"a click on No", "click 274 85", false, false},
      {"a click on Yes of the longer question", "click 232 101", true, true},
      {"a click on No of the longer question", "click 288 101", true, false},
      // The answer area reaches 59 pixels down from the corner, below the
      // one-colour question: a click there still says yes.
      {"a click just below the one-colour question", "click 130 108", false, true},
      {"a click right of the answer area", "click 266 60", false, false},
      {"a click far away", "click 600 400", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.answer);
    std::array<float, 9> depths{};
    depths.fill(-1.0f);
    depths[5] = 0.75f;
    if (c.several) depths[6] = 0.5f;
    ask(depths);
    EXPECT_EQ(depths[5], c.negated ? -0.75f : 0.75f);
    if (c.several) {
      EXPECT_EQ(depths[6], c.negated ? -0.5f : 0.5f);
    }
  }
}

}  // namespace
