// The Screen menu: its items with their hot letters and check boxes, the
// rows a release picks an item in, what each item does and whether the
// menu stays open, the View submenu, and the menu inside the view mode.
#include "view/screen_menu.h"

#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "drawing/format.h"
#include "platform/graphics.h"
#include "projected_view_session.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/projection.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

using testsupport::textShown;

using ScreenMenuTest = viewtest::ProjectedViewTest;

// The menu's inside starts at (327, 40); its texts at x 3.
constexpr int kTextX = 327 + 3;
// Turns a y inside the menu into a screen y: Zoom's text at 3 is looked for at 43.
int itemY(int y) {
  return 40 + y;
}

// One row as drawn. `hot` counts the hot letter's place from 1, and `y` is measured from the
// menu's inside, so it needs itemY before it meets the screen.
struct ItemText {
  std::string_view text;
  int hot;
  int y;
};
// Rows stand 10 apart, with a step of 20 where a group ends, as from Show jaggies at 43 to Pan at
// 63. The capital inside a text marks its hot letter: the T of "show paTh" is character 8.
constexpr ItemText kItems[] = {
    {"Zoom", 1, 3},          {"Unzoom", 1, 13},
    {"Redraw", 1, 23},       {"Incremental redraw", 1, 33},
    {"Show jaggies", 1, 43}, {"Pan", 1, 63},
    {"View", 1, 73},         {"Animate tool", 1, 93},
    {"show paTh", 8, 103},   {"show Endpoints", 6, 113},
    {"show None", 6, 123},
};

// Characters are 8 pixels wide, so a hot letter at place 8 is index 7 of the text and is sought at
// 330 + 64 - 8 = 386.
bool hotLetterShown(const ItemText& item, int colour) {
  const auto at = static_cast<std::size_t>(item.hot - 1);
  return textShown(kTextX + 8 * item.hot - 8, itemY(item.y), item.text.substr(at, 1), colour);
}

// The X of check box `box` (0 Animate tool, 1 path, 2 endpoints, 3 none).
bool checked(int box) {
  // The boxes share the y of the last four items: box 2 is sought at 40 + 93 + 20 = 153, the row
  // of show Endpoints.
  return textShown(327 + 123, 40 + 93 + 10 * box, "X", gfx::YELLOW);
}

TEST_F(ScreenMenuTest, ItemsShowTheirHotLettersAndTheChecksTheState) {
  start("key s\n");
  ui::setAnimateTool(true);
  // Both settings are made before the loop reads the key, so the menu is drawn from them.
  view::viewState().showMode = view::ShowEndpoints;
  runUntilScriptEnds(app::MainLoop);
  ASSERT_EQ(ui::popupDepth(), 1);
  for (const ItemText& item : kItems) {
    SCOPED_TRACE(std::string(item.text));
    // Only the part before the hot letter is compared here, "show pa" for "show paTh"; for a hot
    // letter at place 1 that part is empty and the next check carries the row.
    EXPECT_TRUE(textShown(kTextX, itemY(item.y), item.text.substr(0, item.hot - 1), gfx::WHITE));
    EXPECT_TRUE(hotLetterShown(item, gfx::YELLOW));
  }
  EXPECT_TRUE(textShown(327 + 56, itemY(143), "ENTER", gfx::YELLOW));
  EXPECT_TRUE(checked(0));
  EXPECT_FALSE(checked(1));
  EXPECT_TRUE(checked(2));
  EXPECT_FALSE(checked(3));
}

TEST_F(ScreenMenuTest, F6SetsTheAnimationTheMenuShows) {
  start("key f6\nkey s\n");
  runUntilScriptEnds(app::MainLoop);
  EXPECT_TRUE(ui::animateTool());
  EXPECT_TRUE(checked(0));
  // The second run needs a session of its own, as an animation still on from the first would hide
  // whether F6 works inside the menu.
  testsupport::stopHeadless();

  // F6 inside the menu, with the next key read.
  start("key s\nkey f6\nkey t\n");
  runUntilScriptEnds(app::MainLoop);
  EXPECT_TRUE(ui::animateTool());
  EXPECT_TRUE(checked(0));
}

TEST_F(ScreenMenuTest, ToolOptionsKeepTheMenuOpenAndMoveTheirChecks) {
  struct Case {
    const char* name;
    std::string keys;
    bool animate;
    uint8_t showMode;
  };
  // The expected values count from animation off and ShowNone. A switches back and forth, so twice
  // ends off; N comes after T because ShowNone alone would not show that N did anything.
  const Case cases[] = {
      {"A", "key a\n", true, view::ShowNone},
      {"A twice", "key a\nkey a\n", false, view::ShowNone},
      {"T", "key t\n", false, view::ShowPath},
      {"E", "key e\n", false, view::ShowEndpoints},
      {"T then N", "key t\nkey n\n", false, view::ShowNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("key s\n" + c.keys);
    runUntilScriptEnds(app::MainLoop);
    EXPECT_EQ(ui::popupDepth(), 1);
    EXPECT_EQ(ui::animateTool(), c.animate);
    EXPECT_EQ(view::viewState().showMode, c.showMode);
    EXPECT_EQ(checked(0), c.animate);
    // Exactly one of the three mode boxes may be checked. Mode values 0 to 2 belong to boxes 1 to
    // 3, so ShowEndpoints, value 1, expects box 2.
    for (int mode = 0; mode <= 2; ++mode) EXPECT_EQ(checked(1 + mode), mode == c.showMode);
    testsupport::stopHeadless();
  }
}

TEST_F(ScreenMenuTest, ReleasesPickTheirRowsAndAnywhereElseIsEsc) {
  struct Case {
    const char* name;
    int x, y;
    // Runs after the session has started and before the script does, to set a state the picked
    // item must change.
    std::function<void()> before;
    std::function<void()> check;
  };
  const auto none = [] {};
  const auto menuOpen = [] { EXPECT_EQ(ui::popupDepth(), 1); };
  const auto menuClosed = [] { EXPECT_EQ(ui::popupDepth(), 0); };
  // The x values try the ends of the rows: 327 and 479 still pick an item, while 480 closes the
  // menu as Esc would.
  const Case cases[] = {
      // The zoom dialog has taken its step and waits.
      {"Zoom", 400, 48, none, [] { EXPECT_EQ(view::viewState().zoomDepth, 1); }},
      {"Unzoom", 327, 58, none,
       [&] {
         menuClosed();
         EXPECT_TRUE(view::viewState().windowMode);
       }},
      {"Redraw drops the zoom", 479, 68, [] { view::viewState().zoomDepth = 2; },
       [&] {
         menuClosed();
         EXPECT_EQ(view::viewState().zoomDepth, 0);
       }},
      {"Incremental redraw", 400, 78, none,
       [] { EXPECT_TRUE(textShown(89, 29, "Incremental", gfx::WHITE)); }},
      {"Show jaggies", 400, 88, none,
       [] { EXPECT_TRUE(textShown(89 + 3, 29 + 3, "Jaggies :0", gfx::WHITE)); }},
      {"Pan", 400, 108, none, [] { EXPECT_EQ(ui::popupDepth(), 4); }},
      {"View", 400, 118, none,
       [] {
         // The Screen menu alone would also give a depth of 1, so the submenu's text tells them
         // apart. Its first letter, the key that picks it, is left out of the white text.
         EXPECT_EQ(ui::popupDepth(), 1);
         EXPECT_TRUE(textShown(338, 125, "sometric", gfx::WHITE));
       }},
      {"Animate tool", 400, 138, none,
       [&] {
         menuOpen();
         EXPECT_TRUE(ui::animateTool());
       }},
      {"show paTh", 400, 148, none,
       [&] {
         menuOpen();
         EXPECT_EQ(view::viewState().showMode, view::ShowPath);
       }},
      {"show Endpoints", 400, 158, none,
       [] { EXPECT_EQ(view::viewState().showMode, view::ShowEndpoints); }},
      {"show None", 400, 168, [] { view::viewState().showMode = view::ShowPath; },
       [] { EXPECT_EQ(view::viewState().showMode, view::ShowNone); }},
      {"Enter", 400, 188, none, menuClosed},
      {"right of the rows", 480, 48, none, menuClosed},
      {"the separator below Show jaggies", 400, 97, none, menuClosed},
      {"outside the menu", 200, 300, none, menuClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("key s\nclick " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    c.before();
    runUntilScriptEnds(app::MainLoop);
    // The check reads popups, state and screen, so it must come before the session is stopped.
    c.check();
    testsupport::stopHeadless();
  }
}

TEST_F(ScreenMenuTest, IncrementalRedrawAffectsOnlyItsOwnRedraw) {
  // Q lets the incremental redraw run through; F3 redraws again.
  start("key s\nkey i\nkey q\nkey f3\n");
  runUntilScriptEnds(app::MainLoop);
  EXPECT_FALSE(view::incrementalRedraw());
  EXPECT_EQ(ui::popupDepth(), 0);
  // The redraw of F3 ran through without the title or a stop.
  EXPECT_FALSE(textShown(89, 29, "Incremental", gfx::WHITE));
  // An index equal to the header's count shows that the redraw reached the end of the records.
  EXPECT_EQ(drawing::recordIndex(), drawing::header().recordCount);
}

TEST_F(ScreenMenuTest, ViewSubmenuSetsThePresetViews) {
  struct Case {
    const char* name;
    std::string choice;
    view::PresetView preset;
  };
  // Side is chosen both by key and by mouse, and both must give the same angles.
  const Case cases[] = {
      {"I", "key i\n", view::PresetView::Isometric},
      {"S", "key s\n", view::PresetView::Side},
      {"a release on Side", "click 400 150\n", view::PresetView::Side},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("key s\nkey v\n" + c.choice);
    runUntilScriptEnds(app::MainLoop);
    EXPECT_TRUE(view::viewMode());
    EXPECT_EQ(view::viewAngles().tilt, view::presetAngles(c.preset).tilt);
    EXPECT_EQ(view::viewAngles().spin, view::presetAngles(c.preset).spin);
    // The submenu and the Screen menu must both be gone once a view is picked.
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

TEST_F(ScreenMenuTest, ViewDoesNothingInsideTheViewMode) {
  // The first key enters the view mode, so the menu opens with that mode already on.
  start("key !\nkey s\nkey v\n");
  runUntilScriptEnds(app::MainLoop);
  ASSERT_TRUE(view::viewMode());
  // The menu is still open, with View's V in white, and no submenu.
  EXPECT_EQ(ui::popupDepth(), 1);
  // The whole word matches in white only if the V is white too, unlike the yellow hot letter the
  // menu has outside the view mode.
  EXPECT_TRUE(textShown(kTextX, itemY(73), "View", gfx::WHITE));
  EXPECT_FALSE(textShown(338, 125, "sometric", gfx::WHITE));
  EXPECT_EQ(view::viewAngles().tilt, view::presetAngles(view::PresetView::Isometric).tilt);
}

TEST_F(ScreenMenuTest, WithoutADrawingThePresetViewsDoNothing) {
  start("");
  app::drawingLoaded() = false;
  // The file's bytes are kept to show that neither call below changes the drawing. Both are called
  // directly, without going through the menu.
  const std::vector<uint8_t> file = drawingFile();
  view::setPresetView(view::PresetView::Isometric);
  view::mouseOrientation();
  EXPECT_FALSE(view::viewMode());
  EXPECT_EQ(drawingFile(), file);
}

}  // namespace
