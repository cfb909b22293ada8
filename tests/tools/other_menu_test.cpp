// The Other menu: its items with the hot letters (Measure's only with a
// drawing), the keys and the mouse rows that run the windows, Accelerators
// pressed while the help shows, and how the menu closes.
#include "tools/other_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "drawing/format.h"
#include "platform/graphics.h"
#include "tool_session.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using testsupport::pixel;

// The popup's inside starts at (407, 53).
constexpr int kLeft = 407;
constexpr int kTop = 53;

// What stands on the screen while the script's last step waits.
enum class Shows { Menu, Time, DiskSpace, Help, Crosshair, Nothing };

// Each test prepares a session with startMenu, lets runMenu go to the script's end or to the
// menu's own end, and then judges the result from screen pixels through the predicates below.
class OtherMenuTest : public toolstest::ToolSession {
 protected:
  void startMenu(const std::string& script, bool withDrawing) {
    start(script);
    if (withDrawing) {
      showLoaded(toolstest::kSquare);
    }
    // The menu acts only when the current key is O; with another key it returns without drawing,
    // as the last test checks.
    ui::currentKey().code = 'O';
  }
  static void runMenu() { tools::OpenOtherMenu(); }

  // The A is the letter to look for because it is yellow with or without a drawing, while
  // Measure's M turns white without one.
  static bool menuShown() { return exactText(kLeft + 3, kTop + 53, "A", gfx::YELLOW); }
  // The headless clock starts at noon.
  static bool timeShown() {
    const std::string text = "It is now 12:00:00 pm";
    return exactText(centredX(gfx::maxX() - 181, 180, text), gfx::maxY() - 11, text, gfx::WHITE);
  }
  // Only the label is compared, since the number after it depends on the drive.
  static bool diskSpaceShown() {
    return exactText(gfx::maxX() - 109, gfx::maxY() - 22, "Disk:", gfx::WHITE);
  }
  static bool helpShown() {
    return exactText(407 + 3, 115 + 3, "Zoom                F1/Z", gfx::WHITE);
  }
  static bool crosshairShown() {
    // The start crosshair through the middle of the drawing area.
    const int y = (gfx::maxY() - 21) / 2 + 21;
    // With maxY 479 the row is 229 + 21 = 250. Two pixels far apart on it must both be white, so a
    // short mark or a single glyph does not pass for the crosshair.
    return pixel(100, y) == gfx::WHITE && pixel(gfx::maxX() - 10, y) == gfx::WHITE;
  }
  // The menu counts as waiting only if no window is open as well, because its A alone does not
  // rule one out. The window cases do not ask whether the menu is still visible beneath.
  static bool shows(Shows what) {
    switch (what) {
      case Shows::Menu:
        return menuShown() && !timeShown() && !diskSpaceShown() && !helpShown();
      case Shows::Time:
        return timeShown();
      case Shows::DiskSpace:
        return diskSpaceShown();
      case Shows::Help:
        return helpShown();
      case Shows::Crosshair:
        return crosshairShown() && !menuShown();
      case Shows::Nothing:
        return !menuShown();
    }
    return false;
  }
};

TEST_F(OtherMenuTest, ShowsItsItemsWithMeasuresLetterOnlyWithADrawing) {
  for (const bool withDrawing : {false, true}) {
    SCOPED_TRACE(withDrawing ? "with a drawing" : "without a drawing");
    startMenu("", withDrawing);
    runToScriptEnd(runMenu);
    const int x = kLeft + 3;
    EXPECT_TRUE(exactText(x, kTop + 3, "M", withDrawing ? gfx::YELLOW : gfx::WHITE));
    EXPECT_TRUE(exactText(x + 8, kTop + 3, "easure", gfx::WHITE));
    EXPECT_TRUE(exactText(x, kTop + 23, "D", gfx::YELLOW));
    EXPECT_TRUE(exactText(x + 8, kTop + 23, "isk space", gfx::WHITE));
    EXPECT_TRUE(exactText(x, kTop + 33, "T", gfx::YELLOW));
    EXPECT_TRUE(exactText(x + 8, kTop + 33, "ime", gfx::WHITE));
    EXPECT_TRUE(exactText(x, kTop + 53, "A", gfx::YELLOW));
    EXPECT_TRUE(exactText(x + 8, kTop + 53, "ccelerators", gfx::WHITE));
    // The light-grey separators lie at y 70 and 100, in the ten-line gaps left after Measure and
    // after Time.
    for (const int y : {13, 43}) EXPECT_EQ(pixel(kLeft + 50, kTop + y + 4), gfx::LIGHTGRAY);
    testsupport::stopHeadless();
  }
}

TEST_F(OtherMenuTest, KeysAndMouseRowsRunTheWindows) {
  struct Case {
    const char* name;
    std::string script;
    bool withDrawing;
    Shows shows;
  };
  const Case cases[] = {
      {"T", "key t\n", false, Shows::Time},
      {"D", "key d\n", false, Shows::DiskSpace},
      {"A", "key a\n", false, Shows::Help},
      {"M with a drawing", "key m\n", true, Shows::Crosshair},
      {"M without a drawing does nothing", "key m\n", false, Shows::Menu},
      {"a key of no item", "key x\n", false, Shows::Menu},
      {"Enter", "key Enter\n", false, Shows::Menu},
      {"Alt-T inside the menu, closed by a key", "key Alt+T\nkey x\n", false, Shows::Menu},
      {"the Measure row", "click 450 59\n", true, Shows::Crosshair},
      {"the Measure row without a drawing", "click 450 59\n", false, Shows::Menu},
      {"the Disk space row", "click 450 79\n", false, Shows::DiskSpace},
      {"the Time row", "click 450 89\n", false, Shows::Time},
      {"the Accelerators row", "click 450 109\n", false, Shows::Help},
      // Row 84 is Disk space's last and Time's first: Disk space is tested first.
      {"the row both share", "click 407 84\n", false, Shows::DiskSpace},
      {"the Time row's first line of its own", "click 407 85\n", false, Shows::Time},
      {"the Time row's last line", "click 511 94\n", false, Shows::Time},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startMenu(c.script, c.withDrawing);
    // The run stops once the script is used up and the program waits for input, so a window opened
    // by the last step is still on the screen.
    runToScriptEnd(runMenu);
    EXPECT_TRUE(shows(c.shows));
    // Measure itself beeps when there is no drawing, so silence here shows that the menu ignores M
    // and its row instead of calling Measure.
    EXPECT_FALSE(beeped());
    testsupport::stopHeadless();
  }
}

TEST_F(OtherMenuTest, EndsAfterTheTimeDiskSpaceAndMeasureOrOnEsc) {
  struct Case {
    const char* name;
    std::string script;
    bool withDrawing;
  };
  // The measurement needs three Enters after M: the start pick, the end pick and the closing of
  // the result. The help returns to the menu, so that case needs an Esc of its own.
  const Case cases[] = {
      {"Esc", "key Esc\n", false},
      {"a click between the rows", "click 450 69\n", false},
      {"a click beside the menu", "click 300 300\n", false},
      {"the time, closed by a click", "key t\nclick 10 10\n", false},
      {"the disk space, closed by a click", "key d\nclick 10 10\n", false},
      {"a measurement", "key m\nkey Enter\nkey Enter\nkey Enter\n", true},
      {"the help, then Esc", "key a\nkey Enter\nkey Esc\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startMenu("", c.withDrawing);
    // Taken before the menu opens, so the later comparison covers the menu as well as the window
    // it ran.
    const std::vector<uint8_t> before = screen();
    testsupport::queue(c.script);
    runToEnd(runMenu);
    EXPECT_EQ(ui::popupDepth(), 0);
    // A click that closes the time or disk-space window leaves KEY_HANDLED, yet the menu ends with
    // KEY_ESC in every case, so its caller sees one result however it closed.
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_TRUE(screen() == before);
    testsupport::stopHeadless();
  }
}

TEST_F(OtherMenuTest, AcceleratorsIsPressedWhileTheHelpShows) {
  startMenu("key a\n", false);
  runToScriptEnd(runMenu);
  EXPECT_TRUE(helpShown());
  EXPECT_EQ(pixel(450, 105), gfx::BLACK);  // the pressed outline's top edge
  // Light grey marks the other items as inactive, hot letters included, while the pressed item
  // keeps its white text.
  EXPECT_TRUE(exactText(kLeft + 3, kTop + 3, "Measure", gfx::LIGHTGRAY));
  EXPECT_TRUE(exactText(kLeft + 3, kTop + 23, "Disk space", gfx::LIGHTGRAY));
  EXPECT_TRUE(exactText(kLeft + 3 + 8, kTop + 53, "ccelerators", gfx::WHITE));
  testsupport::stopHeadless();

  // Closed, the outline goes and the menu is drawn again.
  startMenu("", false);
  runToScriptEnd(runMenu);
  // The reference is a menu that never opened the help, so anything left over from the outline,
  // the greyed items or the help window would make the screens differ.
  const std::vector<uint8_t> waiting = screen();
  testsupport::stopHeadless();
  startMenu("key a\nkey Enter\n", false);
  runToScriptEnd(runMenu);
  EXPECT_TRUE(screen() == waiting);
}

TEST_F(OtherMenuTest, AnyOtherKeyReturnsAtOnce) {
  startMenu("", false);
  ui::currentKey().code = 'F';
  const std::vector<uint8_t> before = screen();
  // Called directly with an empty script, because the menu must return without reading a key. The
  // F stays in place for the caller to act on.
  tools::OpenOtherMenu();
  EXPECT_EQ(ui::currentKey().code, 'F');
  EXPECT_EQ(ui::popupDepth(), 0);
  EXPECT_TRUE(screen() == before);
}

}  // namespace
