// The main screen as pixels: the frame with its lines and texts, the menu
// bar in each state, the side-panel values, the three modes of ClearScreen,
// the file name, and the status corner with the entity counter and the
// progress bar of long passes.
#include "ui/main_screen.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/overlays.h"
#include "ui/popup.h"

namespace {

using testsupport::anyPixel;
using testsupport::pixel;

using testsupport::textShown;

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadless());
    testsupport::resetProgramModules();  // VGA, 640 x 480
  }
  void TearDown() override { testsupport::stopHeadless(); }

  // As textShown, for the part of the text left of `clipRight` (inclusive).
  static bool textShownUpTo(int clipRight, int x, int y, std::string_view text, int colour) {
    for (size_t i = 0; i < text.size(); ++i) {
      const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(text[i]));
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          const int px = x + 8 * static_cast<int>(i) + column;
          const bool set = (glyph[static_cast<size_t>(row)] & (0x80 >> column)) != 0;
          if (px <= clipRight && set && pixel(px, y + row) != colour) return false;
        }
      }
    }
    return true;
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

// The first of six digits lies left of the box the progress bar shares:
// a smaller count after a six-digit one must not keep that digit in front.
TEST_F(MainScreenTest, ASmallerCountAfterSixDigitsShowsNoDigitOfTheOld) {
  const int x = gfx::maxX() - 149;
  ui::ShowEntityCount(923456);
  ui::ShowEntityCount(7);
  EXPECT_TRUE(textShown(x + 17 * 8, 3, "7", gfx::LIGHTCYAN));
  EXPECT_FALSE(anyPixel(x + 12 * 8, 3, x + 17 * 8 - 1, 10, gfx::LIGHTCYAN));
  EXPECT_TRUE(textShown(x, 3, "   entities:", gfx::WHITE));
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

// --- The frame ---

struct PixelFact {
  const char* name;
  int x, y;  // negative: measured from maxX or maxY (-1 is maxX itself)
  int colour;
};

int at(int value, int max) {
  return value < 0 ? max + 1 + value : value;
}

TEST_F(MainScreenTest, FrameLinesAndPanels) {
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::MAGENTA);
  gfx::bar(0, 0, gfx::maxX(), gfx::maxY());
  ui::DrawMainScreen();
  const PixelFact facts[] = {
      {"side panel", 40, 200, gfx::DARKGRAY},
      {"menu bar", 300, 4, gfx::DARKGRAY},
      {"menu bar's lower edge", 300, 20, gfx::LIGHTGRAY},
      {"menu bar's second edge", 300, 19, gfx::LIGHTGRAY},
      {"menu bar's third edge", 300, 18, gfx::LIGHTGRAY},
      {"side panel's right edge", 78, 100, gfx::LIGHTGRAY},
      {"side panel's second right edge", 79, 100, gfx::LIGHTGRAY},
      {"side panel's third right edge", 80, 100, gfx::LIGHTGRAY},
      {"bottom edge", 40, -1, gfx::LIGHTGRAY},
      {"second bottom edge", 40, -2, gfx::LIGHTGRAY},
      {"third bottom edge", 40, -3, gfx::LIGHTGRAY},
      {"right edge", -1, 10, gfx::LIGHTGRAY},
      {"second right edge", -2, 10, gfx::LIGHTGRAY},
      {"third right edge", -3, 10, gfx::LIGHTGRAY},
      {"top edge", 300, 0, gfx::WHITE},
      {"second top edge", 300, 1, gfx::WHITE},
      {"left edge", 0, 100, gfx::WHITE},
      {"second left edge", 1, 100, gfx::WHITE},
      {"lower left corner", 1, -2, gfx::DARKGRAY},
      {"upper right corner", -2, 1, gfx::DARKGRAY},
      {"corner between menu bar and side panel", 80, 20, gfx::DARKGRAY},
      {"upper left corner", 1, 1, gfx::DARKGRAY},
      {"line above the toggles", 40, 272, gfx::LIGHTGRAY},
      {"line left of the status corner", -129, 10, gfx::LIGHTGRAY},
      {"line under the toggles", 40, 326, gfx::LIGHTGRAY},
      {"the drawing area is left alone", 300, 300, gfx::MAGENTA},
  };
  for (const PixelFact& f : facts) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(pixel(at(f.x, gfx::maxX()), at(f.y, gfx::maxY())), f.colour);
  }
}

TEST_F(MainScreenTest, FrameTexts) {
  ui::displayName() = "PART7";
  ui::DrawMainScreen();
  struct Text {
    int x, y;
    std::string_view text;
    int colour;
  };
  const int corner = gfx::maxX() - 149;
  const Text texts[] = {
      {13, 23, "C", gfx::YELLOW},  // the hot letter of the Contour table
      {21, 23, "ontour", gfx::WHITE},
      {16, 33, "depths", gfx::WHITE},
      {4, 137, "feedrates", gfx::WHITE},
      {4, 242, "tool dia.", gfx::WHITE},
      {11, 275, "toggles", gfx::WHITE},
      {12, 286, "oundries", gfx::WHITE},
      {5, 296, "mo", gfx::WHITE},
      {21, 296, "V", gfx::YELLOW},
      {29, 296, "e line", gfx::WHITE},
      {5, 306, "A", gfx::YELLOW},
      {13, 306, "xis", gfx::WHITE},
      {5, 316, "E", gfx::YELLOW},
      {13, 316, "ndpoints", gfx::WHITE},
      {4, 7, "Cutweaver", gfx::CYAN},
      {84, 7, "F", gfx::YELLOW},
      {92, 7, "ile", gfx::WHITE},
      {4 + 8 * 58, 7, "O", gfx::YELLOW},
      {4 + 8 * 59, 7, "ther", gfx::WHITE},
      {corner + 24, 11, "file:", gfx::WHITE},
      {corner + 8 * 13, 11, "PART7", gfx::LIGHTCYAN},
      {corner + 24, 3, "entities:", gfx::WHITE},
      {corner + 8 * 17, 3, "0", gfx::LIGHTCYAN},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(std::string(t.text));
    EXPECT_TRUE(textShown(t.x, t.y, t.text, t.colour));
  }
  // The "B" stands one pixel right of its " oundries".
  EXPECT_TRUE(textShown(5, 286, "B", gfx::YELLOW));
}

TEST_F(MainScreenTest, InfoHeadingOnlyOnScreensTallerThan370Lines) {
  struct Case {
    const char* name;
    gfx::Adapter adapter;
    bool info;
  };
  const Case cases[] = {{"VGA, 480 lines", gfx::Adapter::Vga, true},
                        {"EGA, 350 lines", gfx::Adapter::Ega, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::closeGraph();
    gfx::setDetectedAdapter(c.adapter);
    gfx::initGraph();
    ui::DrawMainScreen();
    const int maxY = gfx::maxY();
    EXPECT_EQ(textShown((81 - 32) / 2, maxY - 29, "info", gfx::WHITE), c.info);
    EXPECT_EQ(pixel(40, maxY - 31) == gfx::LIGHTGRAY, c.info);
  }
}

TEST_F(MainScreenTest, DisplayNameIsRightAlignedInTenCharacters) {
  struct Case {
    std::string name;
    int column;  // of its first character, after "   file:"
  };
  const Case cases[] = {{"ABCDEFGHIJ", 8}, {"ABCDEFGHI", 9}, {"AB", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::displayName() = c.name;
    ui::DrawMainScreen();
    const int x = gfx::maxX() - 149 + 8 * c.column;
    EXPECT_TRUE(textShown(x, 11, c.name, gfx::LIGHTCYAN));
    EXPECT_FALSE(anyPixel(x - 8, 11, x - 1, 18, gfx::LIGHTCYAN));
  }
}

// The menu line's letters 'F' to 'O', and where each stands in it.
struct MenuLetter {
  char letter;
  int column;
};
constexpr MenuLetter kMenuLetters[] = {{'F', 10}, {'T', 16}, {'M', 27}, {'U', 35},
                                       {'S', 41}, {'D', 49}, {'O', 58}};

TEST_F(MainScreenTest, MenuBarShowsWhatIsAvailable) {
  struct Case {
    const char* name;
    bool loaded;
    app::UndoState undo;
    std::string_view available;  // the menu letters in yellow
    bool sidePanel;              // the side panel's letters in yellow, its rows as they stand
  };
  const Case cases[] = {
      {"no drawing", false, app::UndoState::Nothing, "FDO", false},
      {"no drawing, whatever the undo state", false, app::UndoState::FileBackup, "FDO", false},
      {"a drawing, nothing to undo", true, app::UndoState::Nothing, "FTMSDO", true},
      {"a drawing with something to undo", true, app::UndoState::HeaderScaled, "FTMUSDO", true},
  };
  settings::working().showMoveLines = true;
  settings::working().showEndpoints = true;
  settings::working().showAxis = false;
  ui::boundariesMode() = ui::BoundariesFull;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame as it was drawn with every row pressed and every letter lit.
    ui::DrawMainScreen();
    ui::PressButton(3, 305, 76, 314);
    app::drawingLoaded() = c.loaded;
    app::undoState() = c.undo;
    ui::DrawMenuBar();
    for (const MenuLetter& m : kMenuLetters) {
      SCOPED_TRACE(std::string(1, m.letter));
      const bool lit = c.available.find(m.letter) != std::string_view::npos;
      EXPECT_TRUE(
          textShown(4 + 8 * m.column, 7, std::string(1, m.letter), lit ? gfx::YELLOW : gfx::WHITE));
    }
    EXPECT_TRUE(textShown(4, 7, "Cutweaver", gfx::CYAN));
    const int letters = c.sidePanel ? gfx::YELLOW : gfx::WHITE;
    EXPECT_TRUE(textShown(5, 286, "B", letters));
    EXPECT_TRUE(textShown(21, 296, "V", letters));
    EXPECT_TRUE(textShown(5, 306, "A", letters));
    EXPECT_TRUE(textShown(5, 316, "E", letters));
    EXPECT_TRUE(textShown(13, 23, "C", letters));
    // A pressed row has a black top edge; a released one none. With a
    // drawing the rows that are on are pressed (the rest left alone).
    EXPECT_EQ(pixel(40, 284) == gfx::BLACK, c.sidePanel);
    EXPECT_EQ(pixel(40, 295) == gfx::BLACK, c.sidePanel);
    EXPECT_EQ(pixel(40, 305) == gfx::BLACK, c.sidePanel);
    EXPECT_EQ(pixel(40, 315) == gfx::BLACK, c.sidePanel);
  }
}

// --- Side-panel values ---

TEST_F(MainScreenTest, SidePanelValuesOfTheColoursInUse) {
  drawing::DrawingHeader& header = drawing::header();
  header.colourUsed = {1, 1, 1, 0, 0, 0, 0, 0, 1};
  settings::NciParameters& nci = header.nciBlock;
  nci.colourDepth[1] = 12.5f;
  nci.colourDepth[2] = -123.4567f;
  nci.colourDepth[8] = settings::ZeroDepthMark;
  nci.colourDepth[3] = 7.0f;  // not in use
  nci.colourFeedrate[1] = 15.5f;
  nci.colourFeedrate[2] = 12345.678f;
  nci.colourFeedrate[8] = 100.0f;
  nci.toolDiameter = 0.25f;
  ui::DrawMainScreen();
  ui::DrawSidePanelValues();
  struct Text {
    const char* name;
    int x, y;
    std::string_view text;
    int colour;
  };
  const Text texts[] = {
      {"a depth with four decimals", 28, 53, "12.5000", gfx::YELLOW},
      {"a nine-character depth loses its third decimal", 22, 63, "-123.457", gfx::YELLOW},
      {"the depth mark, negative, starts at x 22", 22, 123, "-0.0000", gfx::YELLOW},
      {"colour 0 is the move colour", 28, 43, " Move", gfx::WHITE},
      {"a feedrate in six characters", 28, 157, " 15.50", gfx::YELLOW},
      {"an eight-character feedrate loses its 8th", 28, 167, "12345.6", gfx::YELLOW},
      {"feedrate of colour 8", 28, 227, "100.00", gfx::YELLOW},
      {"colour 0's feedrate", 28, 147, " Move", gfx::WHITE},
      {"colour numbers", 3, 53, "1", gfx::WHITE},
      {"colour numbers on the feedrate rows", 3, 227, "8", gfx::WHITE},
      {"the tool diameter", 28, 252, "0.2500", gfx::YELLOW},
  };
  // The values are drawn with the side panel as the viewport, (0, 0)-(78,
  // maxY): a seven-character value at x 28 loses the right of its last
  // digit. Kept as laid out; the field is wide enough for six characters
  // and a sign.
  for (const Text& t : texts) {
    SCOPED_TRACE(t.name);
    EXPECT_TRUE(textShownUpTo(78, t.x, t.y, t.text, t.colour));
  }
  EXPECT_FALSE(anyPixel(79, 53, 90, 60, gfx::YELLOW));
  // Colour 0 has no number; colour 3 is not in use.
  EXPECT_FALSE(anyPixel(3, 43, 10, 50, gfx::WHITE));
  EXPECT_FALSE(anyPixel(3, 73, 76, 82, gfx::YELLOW));
  EXPECT_FALSE(anyPixel(3, 73, 76, 82, gfx::WHITE));
  // The swatches.
  const PixelFact swatches[] = {{"move", 14, 45, gfx::YELLOW},
                                {"colour 1", 14, 55, gfx::CYAN},
                                {"colour 2", 14, 65, gfx::GREEN},
                                {"colour 8", 14, 125, gfx::LIGHTRED},
                                {"colour 8's feedrate", 14, 229, gfx::LIGHTRED}};
  for (const PixelFact& f : swatches) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(pixel(f.x, f.y), f.colour);
  }
  // A value drawn again replaces the old one.
  nci.colourDepth[1] = 1.0f;
  ui::DrawSidePanelValues();
  EXPECT_TRUE(textShownUpTo(78, 28, 53, "1.0000", gfx::YELLOW));
  EXPECT_FALSE(anyPixel(28 + 8 * 6, 53, 76, 60, gfx::YELLOW));
}

TEST_F(MainScreenTest, NoColourInUseShowsOnlyTheHeadings) {
  drawing::header().colourUsed = {};
  ui::DrawMainScreen();
  ui::DrawSidePanelValues();
  EXPECT_FALSE(anyPixel(3, 43, 76, 133, gfx::YELLOW));
  EXPECT_FALSE(anyPixel(3, 147, 76, 237, gfx::YELLOW));
  EXPECT_FALSE(anyPixel(4, 252, 77, 260, gfx::YELLOW));
  EXPECT_TRUE(textShown(4, 242, "tool dia.", gfx::WHITE));
}

TEST_F(MainScreenTest, OnlyTheMoveColourInUseShowsNoToolDiameter) {
  drawing::header().colourUsed = {1};
  drawing::header().nciBlock.toolDiameter = 0.5f;
  ui::DrawMainScreen();
  ui::DrawSidePanelValues();
  EXPECT_TRUE(textShown(28, 43, " Move", gfx::WHITE));
  EXPECT_FALSE(anyPixel(4, 252, 77, 260, gfx::YELLOW));
}

// --- ClearScreen ---

TEST_F(MainScreenTest, ClearScreenModes) {
  struct Case {
    const char* name;
    int mode;
    bool areaCleared;
    bool frameDrawn;
  };
  const Case cases[] = {
      {"1: the drawing area", ui::ClearDrawingArea, true, false},
      {"2: the frame and the side panel", ui::DrawFrame, false, true},
      {"3: both", ui::ClearAndDrawFrame, true, true},
  };
  drawing::header().colourUsed = {1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
    gfx::setFillStyle(gfx::FillStyle::Solid, gfx::MAGENTA);
    gfx::bar(0, 0, gfx::maxX(), gfx::maxY());
    const int hides = ui::mouseHideCount();
    ui::ClearScreen(c.mode);
    EXPECT_EQ(pixel(300, 300), c.areaCleared ? gfx::BLACK : gfx::MAGENTA);
    EXPECT_EQ(pixel(82, 22), c.areaCleared ? gfx::BLACK : gfx::MAGENTA);
    EXPECT_EQ(pixel(40, 200), c.frameDrawn ? gfx::DARKGRAY : gfx::MAGENTA);
    EXPECT_EQ(textShown(28, 43, " Move", gfx::WHITE), c.frameDrawn);
    // Every mode ends in the drawing area at its lower left corner.
    const gfx::ViewportSettings v = gfx::viewSettings();
    EXPECT_EQ(v.x1, 81);
    EXPECT_EQ(v.y1, 21);
    EXPECT_EQ(v.x2, gfx::maxX());
    EXPECT_EQ(v.y2, gfx::maxY());
    EXPECT_TRUE(v.clip);
    EXPECT_EQ(gfx::getX(), 0);
    EXPECT_EQ(gfx::getY(), gfx::maxY() - 21);
    EXPECT_EQ(ui::backgroundColor(), gfx::DARKGRAY);
    EXPECT_EQ(ui::mouseHideCount(), hides);
  }
}

TEST_F(MainScreenTest, PanelsSetTheBackgroundColour) {
  ui::setBackgroundColor(gfx::BLACK);
  ui::DrawPanel(100, 100, 200, 200);
  EXPECT_EQ(ui::backgroundColor(), gfx::DARKGRAY);
  ui::initMainScreen();
  EXPECT_EQ(ui::backgroundColor(), gfx::BLACK);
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
