// The popup stack (saved pixels put back exactly, nesting, detached slots,
// low memory, split images, the seventh level), the panel's pixels, buttons,
// centred text and the about box's title animation.
#include "ui/popup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "ui/input.h"

namespace {

using testsupport::anyPixel;
using testsupport::pixel;

using Pixels = std::vector<uint8_t>;

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed start ends SetUp with a fatal failure, so the test body is not run on a missing
    // screen; TearDown still is.
    ASSERT_TRUE(testsupport::startProgramSession());  // VGA, 640 x 480
  }
  void TearDown() override { testsupport::stopHeadless(); }

  // Every colour in a pattern, so that a pixel put back in the wrong place
  // shows.
  static void paintPattern() {
    for (int y = 0; y <= gfx::maxY(); ++y) {
      // Colours come in runs of three pixels, and each row is shifted by 7 colours against the one
      // above: (0, 0) is 0, (3, 0) is 1 and (0, 1) is 7. A block put back one row off therefore
      // differs in every pixel.
      for (int x = 0; x <= gfx::maxX(); ++x) gfx::putPixel(x, y, (x / 3 + y * 7) % 16);
    }
  }
  // Returns a copy of the whole framebuffer, so a picture taken earlier stays as it was while the
  // test goes on drawing.
  static Pixels screen() { return gfx::framebuffer().pixels; }
  // Compares the corners in screen pixels; the clip flag is not looked at.
  static void expectViewport(int x1, int y1, int x2, int y2) {
    const gfx::ViewportSettings v = gfx::viewSettings();
    EXPECT_EQ(v.x1, x1);
    EXPECT_EQ(v.y1, y1);
    EXPECT_EQ(v.x2, x2);
    EXPECT_EQ(v.y2, y2);
  }
};

TEST_F(PopupTest, ClosingPutsBackEveryPixelAndTheViewport) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    bool split;
  };
  const Case cases[] = {
      {"small", 100, 100, 200, 150, false},
      // 603 x 403 pixels with the border: more than one image can hold.
      {"split in two halves", 20, 40, 620, 440, true},
      {"moved up from below the screen", 100, 400, 300, 520, false},
  };
  paintPattern();
  gfx::setViewport(81, 21, gfx::maxX(), gfx::maxY(), true);
  const Pixels before = screen();
  // The free memory before the first popup is the measure for every case: less must be free while
  // a popup holds its saved pixels, and exactly this much again once it is closed.
  const int32_t freeBefore = memory::maxAvail();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::OpenPopup(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(ui::popupDepth(), 1);
    EXPECT_EQ(ui::popupSlot(1).split, c.split);
    EXPECT_EQ(ui::popupSlot(1).lower.has_value(), c.split);
    EXPECT_LT(memory::maxAvail(), freeBefore);
    EXPECT_NE(screen(), before);
    ui::ClosePopup();
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(memory::maxAvail(), freeBefore);
    // Closing must bring back the viewport set by the caller before OpenPopup, not the full
    // screen.
    expectViewport(81, 21, gfx::maxX(), gfx::maxY());
  }
}

TEST_F(PopupTest, APopupBelowTheScreenEndsOnItsLastRow) {
  ui::OpenPopup(100, 400, 300, 520);
  const ui::PopupSlot& slot = ui::popupSlot(1);
  EXPECT_EQ(slot.y2, gfx::maxY());
  // The border lies one pixel outside the given corners, so the popup would reach from row 399 to
  // row 521. That is 42 rows past 479, and the whole popup moves up by as much: the top border
  // lands on 357, and the inside keeps its 121 rows, now 358 to 478.
  EXPECT_EQ(slot.y1, 399 - (521 - gfx::maxY()));
  expectViewport(100, slot.y1 + 1, 300, gfx::maxY() - 1);
  EXPECT_EQ(pixel(150, gfx::maxY()), gfx::LIGHTGRAY);  // the panel's bottom edge
}

TEST_F(PopupTest, NestedPopupsCloseInnermostFirst) {
  paintPattern();
  const Pixels before = screen();
  ui::OpenPopup(100, 100, 300, 250);
  const Pixels withOuter = screen();
  // The inner popup reaches beyond the outer one on the right and below, so its saved pixels hold
  // both the outer panel and the pattern next to it.
  ui::OpenPopup(200, 200, 400, 300);
  EXPECT_EQ(ui::popupDepth(), 2);
  ui::ClosePopup();
  EXPECT_EQ(screen(), withOuter);
  expectViewport(100, 100, 300, 250);  // the outer popup's inside
  ui::ClosePopup();
  EXPECT_EQ(screen(), before);
  ui::CloseAllPopups();  // nothing left: nothing happens
  EXPECT_EQ(ui::popupDepth(), 0);
}

TEST_F(PopupTest, ADetachedPopupsSlotIsSteppedOver) {
  paintPattern();
  const Pixels before = screen();
  ui::OpenPopup(100, 100, 300, 250);
  const Pixels withList = screen();
  // Detaching sets the depth to 0 while slot 1 keeps its saved pixels. The next popup must not
  // overwrite them, so it takes slot 2 and popupSkipped counts the one slot stepped over.
  ui::DetachPopup();
  EXPECT_EQ(ui::popupDepth(), 0);
  ui::OpenPopup(200, 200, 400, 300);
  EXPECT_EQ(ui::popupDepth(), 2);
  EXPECT_EQ(ui::popupSkipped(), 1);
  // A popup opened over the one that stepped over the slot closes normally,
  // and that one still returns the depth to where it started.
  ui::OpenPopup(250, 250, 350, 280);
  ui::ClosePopup();
  EXPECT_EQ(ui::popupDepth(), 2);
  // This close goes from 2 straight to 0, not to 1, because the stepped-over slot is counted off
  // as well. The detached popup stays on the screen until ReattachPopup makes it the current one
  // again and it can be closed.
  ui::ClosePopup();
  EXPECT_EQ(ui::popupDepth(), 0);
  EXPECT_EQ(screen(), withList);
  ui::ReattachPopup();
  EXPECT_EQ(ui::popupDepth(), 1);
  ui::ClosePopup();
  EXPECT_EQ(ui::popupDepth(), 0);
  EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, ASeventhPopupIsDrawnWithoutSavingAndClosesCleanly) {
  paintPattern();
  const Pixels before = screen();
  // Each popup inside the previous one, so the first one's saved pixels
  // cover the seventh's panel, which is not saved.
  for (int level = 1; level <= 7; ++level) {
    // Level 1 spans 110 to 390 in both directions, level 6 spans 160 to 340 and level 7 spans 170
    // to 330, which gives the viewports expected below.
    const int inset = 10 * level;
    ui::OpenPopup(100 + inset, 100 + inset, 400 - inset, 400 - inset);
  }
  EXPECT_EQ(ui::popupDepth(), 7);
  expectViewport(170, 170, 330, 330);
  // The seventh has no saved pixels to put back, so only the depth and the viewport are compared
  // here; the pixels are compared after the others have closed too.
  ui::ClosePopup();
  EXPECT_EQ(ui::popupDepth(), 6);
  expectViewport(160, 160, 340, 340);  // the sixth's inside, as it was
  ui::CloseAllPopups();
  EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, LowMemoryOpensThePopupWithoutSavedPixels) {
  struct Case {
    const char* name;
    int32_t freeBytes;
    int x1, y1, x2, y2;
    bool saved;
  };
  const Case cases[] = {
      {"too little for a small popup", 1000, 200, 200, 300, 260, false},
      {"room for one half only: neither is saved", 70000, 20, 40, 620, 440, false},
      {"room for both halves", 200000, 20, 40, 620, 440, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearDevice();
    ui::initPopups();
    // The limit is set while no popup is open, so all of it is free and the same figure must be
    // free again after the close.
    memory::setTotal(c.freeBytes);
    ui::OpenPopup(c.x1, c.y1, c.x2, c.y2);
    // The one case that saves is a split one, so both images exist there. With room for a single
    // half both must be empty, as one half could not put back the whole background.
    EXPECT_EQ(ui::popupSlot(1).upper.has_value(), c.saved);
    EXPECT_EQ(ui::popupSlot(1).lower.has_value(), c.saved);
    expectViewport(c.x1, c.y1, c.x2, c.y2);  // the popup works all the same
    // The message's first letter, at the top left of the drawing area.
    EXPECT_EQ(anyPixel(89, 29, 96, 36, gfx::RED), !c.saved);
    ui::ClosePopup();
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(memory::maxAvail(), c.freeBytes);
    // An unsaved popup leaves its panel on the screen.
    EXPECT_EQ(pixel(c.x1 + 5, c.y1 + 5) == gfx::DARKGRAY, !c.saved);
  }
}

TEST_F(PopupTest, RestoreAndResaveHideAndShowThePopup) {
  paintPattern();
  const Pixels before = screen();
  ui::OpenPopup(100, 100, 300, 250);
  // Only the pixels go back: the popup stays open, with its depth and its viewport unchanged.
  ui::RestorePopupUnder();
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(ui::popupDepth(), 1);
  expectViewport(100, 100, 300, 250);
  // The screen changes under the hidden popup; the popup takes the new
  // pixels before it is drawn again.
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::GREEN);
  gfx::bar(150, 150, 250, 200);
  const Pixels changed = screen();
  ui::ResavePopupUnder();
  const ui::PopupSlot& slot = ui::popupSlot(1);
  // The slot holds the corners of the border, one pixel outside those given to OpenPopup, and
  // these are what DrawPanel takes. The close must then bring back the screen with the green bar,
  // not the first pattern.
  ui::DrawPanel(slot.x1, slot.y1, slot.x2, slot.y2);
  ui::ClosePopup();
  EXPECT_EQ(screen(), changed);
}

TEST_F(PopupTest, DrawPanelLightsTheTopLeftAndShadesTheBottomRight) {
  constexpr int kX = 100, kY = 100, kW = 100, kH = 60;
  // Black differs from every colour the panel uses, so the pixel outside shows that nothing is
  // drawn there, and the dark grey background at the end must come from DrawPanel itself.
  ui::setBackgroundColor(gfx::BLACK);
  ui::DrawPanel(kX, kY, kX + kW, kY + kH);
  struct Case {
    const char* name;
    int x, y;  // relative to the panel
    int colour;
  };
  // kW and kH are distances between corners, so the right edge is at x = 200 and the bottom edge
  // at y = 160. The edges are two pixels thick and the corners are crossed by diagonal strokes.
  const Case cases[] = {
      {"top left corner stroke", 0, 0, gfx::LIGHTGRAY},
      {"top left stroke end", 2, 2, gfx::LIGHTGRAY},
      {"top edge", 3, 0, gfx::WHITE},
      {"inner top edge", 5, 1, gfx::WHITE},
      {"left edge", 0, 5, gfx::WHITE},
      {"inner left edge", 1, 5, gfx::WHITE},
      {"top right corner", kW, 0, gfx::LIGHTGRAY},
      {"top right stroke", kW - 1, 1, gfx::LIGHTGRAY},
      {"right edge", kW, 5, gfx::LIGHTGRAY},
      {"inner right edge", kW - 1, 5, gfx::LIGHTGRAY},
      {"bottom left corner", 0, kH, gfx::LIGHTGRAY},
      {"bottom edge", 5, kH, gfx::LIGHTGRAY},
      {"inner bottom edge", 5, kH - 1, gfx::LIGHTGRAY},
      {"bottom right corner", kW, kH, gfx::DARKGRAY},
      {"bottom right stroke", kW - 1, kH - 1, gfx::DARKGRAY},
      {"bottom right stroke end", kW - 2, kH - 2, gfx::LIGHTGRAY},
      {"inside", 5, 5, gfx::DARKGRAY},
      {"outside", -1, -1, gfx::BLACK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pixel(kX + c.x, kY + c.y), c.colour);
  }
  expectViewport(kX + 1, kY + 1, kX + kW - 1, kY + kH - 1);
  EXPECT_EQ(gfx::colour(), gfx::WHITE);
  EXPECT_EQ(ui::backgroundColor(), gfx::DARKGRAY);
}

TEST_F(PopupTest, ButtonsAreDrawnInScreenPixelsWhateverTheViewport) {
  ui::OpenPopup(100, 100, 300, 200);
  // The popup's viewport starts at (100, 100). Were the corners taken relative to it, the button
  // would start at (210, 210) and the pixels below would stay dark grey.
  ui::PressButton(110, 110, 150, 120);
  struct Case {
    const char* name;
    int x, y;
    int pressed;
  };
  const Case cases[] = {
      {"top left", 110, 110, gfx::BLACK},        {"left edge", 110, 120, gfx::BLACK},
      {"bottom edge", 111, 120, gfx::LIGHTGRAY}, {"top right", 150, 110, gfx::LIGHTGRAY},
      {"inside", 130, 115, gfx::DARKGRAY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pixel(c.x, c.y), c.pressed);
  }
  expectViewport(100, 100, 300, 200);
  // Releasing draws the outline in the panel's dark grey, so the pressed look disappears and the
  // same pixels are all alike.
  ui::ReleaseButton(110, 110, 150, 120);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pixel(c.x, c.y), gfx::DARKGRAY);
  }
  expectViewport(100, 100, 300, 200);
}

TEST_F(PopupTest, DrawButtonShowsTheHotLetterInYellow) {
  // The hot letter is counted from 1, so 2 means the "i", which fills cell 1, the columns 16 to
  // 23.
  ui::DrawButton(8, 8, "File", 2);
  auto cellHas = [](int cell, int colour) {
    return anyPixel(8 + 8 * cell, 8, 15 + 8 * cell, 15, colour);
  };
  EXPECT_TRUE(cellHas(0, gfx::WHITE));
  EXPECT_FALSE(cellHas(0, gfx::YELLOW));
  EXPECT_TRUE(cellHas(1, gfx::YELLOW));
  EXPECT_FALSE(cellHas(1, gfx::WHITE));
  EXPECT_EQ(gfx::colour(), gfx::YELLOW);
}

TEST_F(PopupTest, DrawSeparatorCrossesThePopupOnly) {
  ui::OpenPopup(100, 100, 300, 200);
  gfx::setColour(gfx::YELLOW);
  ui::DrawSeparator(10);
  // Position 10 ends up on screen row 114, 14 rows below the viewport's top at 100. Column 301 is
  // left out of the checks because it is the popup's own border.
  EXPECT_EQ(pixel(101, 114), gfx::LIGHTGRAY);
  EXPECT_EQ(pixel(300, 114), gfx::LIGHTGRAY);
  EXPECT_EQ(pixel(302, 114), gfx::BLACK);  // beyond the popup
  EXPECT_EQ(gfx::colour(), gfx::YELLOW);
}

TEST_F(PopupTest, CenterTextHalvesTowardsZero) {
  struct Case {
    const char* name;
    int width;
    const char* text;
    int x;
  };
  // Two letters are 16 pixels wide: (100 - 16) / 2 is 42, (101 - 16) / 2 is 42.5 and becomes 42,
  // and (11 - 16) / 2 is -2.5 and becomes -2, where rounding down would give -3.
  const Case cases[] = {
      {"even difference", 100, "AB", 42},
      {"odd difference: half a pixel left", 101, "AB", 42},
      {"wider than the width: starts left of 0", 11, "AB", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearDevice();
    // Clipping is off so that the part of the text left of the viewport, at x = -2, is drawn and
    // takes part in the comparison.
    gfx::setViewport(100, 100, 400, 200, false);
    gfx::setColour(gfx::WHITE);
    ui::CenterText(c.width, 20, c.text);
    const Pixels centred = screen();
    gfx::clearDevice();
    gfx::setViewport(100, 100, 400, 200, false);
    gfx::outTextXY(c.x, 20, c.text);
    EXPECT_EQ(centred, screen());
  }
}

TEST_F(PopupTest, AnimateTitleEndsOnAKeyOrAClickAndLeavesThePanelClean) {
  constexpr int kX1 = 150, kY1 = 100, kX2 = 450, kY2 = 250;
  struct Case {
    const char* name;
    const char* script;
    uint8_t code;  // the key read at the end, KEY_NONE when none
  };
  const Case cases[] = {
      {"a key ends it and is read", "wait 6000\nkey x\n", 'X'},
      {"a click ends it", "wait 6000\nclick 10 10\n", ui::KEY_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::initPopups();
    gfx::clearDevice();
    ui::DrawPanel(kX1, kY1, kX2, kY2);
    // Taken before the title is drawn, so the final comparison requires the animation to remove
    // the title as well as its own traces.
    const Pixels panel = screen();
    // The about box's title where the animation expects it.
    gfx::setViewport(kX1, kY1, kX2, kY2, true);
    gfx::setColour(gfx::CYAN);
    gfx::outTextXY(93, 13, "Cutweaver");
    gfx::setViewport(kX1 + 1, kY1 + 1, kX2 - 1, kY2 - 1, true);
    ASSERT_TRUE(testsupport::queue(c.script));
    // Without this the click case would still see the 'X' read in the case before it.
    ui::currentKey().code = ui::KEY_NONE;
    ui::AnimateTitle(kX1, kY1, kX2, kY2);
    EXPECT_EQ(ui::currentKey().code, c.code);
    EXPECT_EQ(screen(), panel);
    expectViewport(kX1 + 1, kY1 + 1, kX2 - 1, kY2 - 1);
  }
}

TEST_F(PopupTest, AnimateTitleIsSkippedWhenAKeyIsAlreadyWaiting) {
  ui::DrawPanel(150, 100, 450, 250);
  gfx::setViewport(150, 100, 450, 250, true);
  gfx::setColour(gfx::CYAN);
  gfx::outTextXY(93, 13, "Cutweaver");
  // Here the picture includes the title: with a key waiting the animation must leave it standing,
  // and still read the key, which arrives as a capital letter.
  const Pixels before = screen();
  keyboard::pushKey({'q', 16});
  ui::AnimateTitle(150, 100, 450, 250);
  EXPECT_EQ(ui::currentKey().code, 'Q');
  EXPECT_EQ(screen(), before);
  EXPECT_TRUE(headless::events().empty());
}

}  // namespace
