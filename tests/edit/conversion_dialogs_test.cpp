// The windows of arc conversion driven by sessions: the settings dialog in
// both modes with N/A, its keys and clicks, what Esc gives back and the
// popup it closes beneath; the statistics window's counts, answers, hiding,
// palette switch and the view changes under it with the redisplay.
#include "edit/conversion_dialogs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/arc_conversion.h"
#include "edit/edit_pass.h"
#include "edit/edit_session.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/screen_pixels.h"
#include "support/screen_shot.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace {

using edit::SettingsMode;
using edit::StatisticsAnswer;
using edit::StatisticsType;

using testsupport::glyphsAt;

// A pixel put on the screen, whatever the viewport.
void putScreenPixel(int x, int y, int colour) {
  const gfx::ViewportSettings viewport = gfx::viewSettings();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::putPixel(x, y, colour);
  gfx::setViewport(viewport.x1, viewport.y1, viewport.x2, viewport.y2, viewport.clip);
}

using testsupport::shotPixel;
uint32_t shotRgb(const png::Picture& picture, int x, int y) {
  return picture.rgb[static_cast<size_t>(y * picture.width + x)];
}

// Refusal beeps in the events log from `from` on.
int beeps(size_t from = 0) {
  const std::vector<std::string>& events = headless::events();
  return static_cast<int>(std::count(events.begin() + static_cast<std::ptrdiff_t>(from),
                                     events.end(), "tone 440 12")) /
         2;
}

// A closed circle of 72 segments about (5, 5), and the closing move.
std::string circleDrawing() {
  std::string text =
      edittest::kPlainHeader +
      "drawnBox: 3 3 7 7\nrecordCount: 75\ncolourUsed: 1 0 0 1 0 0 0 0 0\nrecords:\n";
  auto point = [](double degrees, int pen) {
    const double a = degrees * std::numbers::pi / 180.0;
    return "P " + drawing::singleText(static_cast<float>(5 + 2 * std::cos(a))) + " " +
           drawing::singleText(static_cast<float>(5 + 2 * std::sin(a))) + " " +
           std::to_string(pen) + "\n";
  };
  text += point(0, 0);
  for (int i = 0; i < 72; ++i) text += point(i * 5, 3);
  text += point(0, 3);
  text += "P 0 0 0\n";
  return text;
}

class ConversionDialogsTest : public edittest::EditSession {
 protected:
  void SetUp() override {
    startWith(circleDrawing());
    edit::initArcConversion();
  }
  std::string shot(const std::string& name) const { return hostFile(name); }
  static png::Picture picture(const std::string& path) {
    png::Picture p;
    std::string error;
    EXPECT_TRUE(png::read(path, p, error)) << error;
    return p;
  }
};

// --- The settings dialog ---

TEST_F(ConversionDialogsTest, TheSettingsShowWithTheirValues) {
  const std::string path = shot("settings.png");
  input("shot " + path + "\nkey esc\n");
  edit::ConversionSettings& s = edit::conversionSettings();
  s.arcTolerance = 0.025f;
  s.jaggieCleanup = 0;
  EXPECT_FALSE(edit::editConversionSettings(SettingsMode::Conversion));
  const png::Picture p = picture(path);
  auto at = [&p](int x, int y) { return shotPixel(p, x, y); };
  // The popup's inside starts at (215, 53).
  EXPECT_TRUE(glyphsAt(at, 219, 56, "A", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 227, 56, "rc tolerance", gfx::WHITE));
  EXPECT_TRUE(glyphsAt(at, 355, 56, "0.0250", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 275, 76, "C", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 355, 76, "OFF", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 235, 86, "G", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 355, 86, "0.0035", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 355, 96, "0.0010", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 355, 116, "ON", gfx::YELLOW));
  // Show endpoints is on: its box is pressed (black above), clean-up's not.
  EXPECT_EQ(at(360, 115), gfx::BLACK);
  EXPECT_EQ(at(360, 75), gfx::DARKGRAY);
  // "Press ENTER to accept" centred in 200 pixels: at x 16 of the popup.
  EXPECT_TRUE(glyphsAt(at, 231, 136, "Press", gfx::WHITE));
  EXPECT_TRUE(glyphsAt(at, 279, 136, "ENTER", gfx::YELLOW));
}

TEST_F(ConversionDialogsTest, KeysEditEverySetting) {
  input(
      "key a\ntype 0.05\nkey enter\n"
      "key g\ntype 0.002\nkey enter\n"
      "key j\ntype 0.0005\nkey enter\n"
      "key c\nkey s\nkey enter\n");
  EXPECT_TRUE(edit::editConversionSettings(SettingsMode::Conversion));
  const edit::ConversionSettings& s = edit::conversionSettings();
  EXPECT_EQ(s.arcTolerance, 0.05f);
  EXPECT_EQ(s.jaggieLength, 0.002f);
  EXPECT_EQ(s.jaggieTolerance, 0.0005f);
  EXPECT_EQ(s.jaggieCleanup, 0);
  EXPECT_EQ(s.showEndpoints, 0);
}

TEST_F(ConversionDialogsTest, ReleasesPickTheLines) {
  struct Case {
    std::string name;
    std::string script;
    bool accepted;
    float arcTolerance;
    uint8_t jaggieCleanup;
  };
  const Case cases[] = {
      {"arc tolerance row", "click 300 58\ntype 0.5\nkey enter\nclick 300 140\n", true, 0.5f, 1},
      {"clean-up row", "click 300 80\nclick 300 140\n", true, 0.01f, 0},
      {"enter row", "click 420 145\n", true, 0.01f, 1},
      {"left of the rows is Esc", "click 225 58\n", false, 0.01f, 1},
      {"below the popup is Esc", "click 300 200\n", false, 0.01f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit::initArcConversion();
    input(c.script);
    EXPECT_EQ(edit::editConversionSettings(SettingsMode::Conversion), c.accepted);
    EXPECT_EQ(edit::conversionSettings().arcTolerance, c.arcTolerance);
    EXPECT_EQ(edit::conversionSettings().jaggieCleanup, c.jaggieCleanup);
  }
}

// Esc gives every value back but a jaggie length typed in the conversion's
// dialog: the conversion keeps that, the defaults do not. Kept as the
// dialog has always behaved.
TEST_F(ConversionDialogsTest, EscGivesTheValuesBackButTheConversionKeepsTheJaggieLength) {
  const std::string script =
      "key a\ntype 0.5\nkey enter\nkey g\ntype 0.009\nkey enter\n"
      "key j\ntype 0.2\nkey enter\nkey c\nkey s\nkey esc\n";
  input(script);
  EXPECT_FALSE(edit::editConversionSettings(SettingsMode::Conversion));
  const edit::ConversionSettings& s = edit::conversionSettings();
  EXPECT_EQ(s.arcTolerance, 0.01f);
  EXPECT_EQ(s.jaggieTolerance, 0.001f);
  EXPECT_EQ(s.jaggieCleanup, 1);
  EXPECT_EQ(s.showEndpoints, 1);
  EXPECT_EQ(s.jaggieLength, 0.009f);

  input(script);
  settings::SettingsRecord& r = settings::record();
  const settings::SettingsRecord before = r;
  EXPECT_FALSE(edit::editConversionSettings(SettingsMode::Defaults));
  EXPECT_EQ(r, before);
}

TEST_F(ConversionDialogsTest, TheDefaultsModeEditsTheConfigurationRecord) {
  // The same lines, 36 pixels right and 125 down.
  input("click 336 183\ntype 0.04\nkey enter\nclick 336 205\nclick 336 239\nclick 456 270\n");
  EXPECT_TRUE(edit::editConversionSettings(SettingsMode::Defaults));
  const settings::SettingsRecord& r = settings::record();
  EXPECT_EQ(r.arcToleranceDefault, 0.04f);
  EXPECT_EQ(r.jaggieCleanup, 0);
  EXPECT_EQ(r.arcShowEndpoints, 0);
  // The conversion's own settings are not touched.
  EXPECT_EQ(edit::conversionSettings().arcTolerance, 0.01f);
  EXPECT_EQ(edit::conversionSettings().jaggieCleanup, 1);
}

TEST_F(ConversionDialogsTest, ADrawingWithArcsShowsNAAndRefusesAAndC) {
  drawing::header().hasArcs = 1;
  edit::conversionSettings().jaggieCleanup = 0;
  const std::string path = shot("na.png");
  input("shot " + path + "\nkey a\nwait 200\nkey c\nwait 200\nkey esc\n");
  EXPECT_FALSE(edit::editConversionSettings(SettingsMode::Conversion));
  EXPECT_EQ(beeps(), 2);
  const png::Picture p = picture(path);
  auto at = [&p](int x, int y) { return shotPixel(p, x, y); };
  EXPECT_TRUE(glyphsAt(at, 355, 56, "N/A", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 355, 76, "ON", gfx::YELLOW));
  // Esc gives the switch back as it was before the dialog.
  EXPECT_EQ(edit::conversionSettings().jaggieCleanup, 0);
}

TEST_F(ConversionDialogsTest, OtherKeysAreRefused) {
  input("key x\nwait 200\nkey enter\n");
  EXPECT_TRUE(edit::editConversionSettings(SettingsMode::Conversion));
  EXPECT_EQ(beeps(), 1);
}

TEST_F(ConversionDialogsTest, TheConversionsDialogAlsoClosesThePopupBeneathIt) {
  struct Case {
    SettingsMode mode;
    int depthAfter;
  };
  for (const Case c : {Case{SettingsMode::Conversion, 0}, Case{SettingsMode::Defaults, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ui::CloseAllPopups();
    ui::OpenPopup(215, 40, 351, 82);  // where the Modify menu stands
    input("key enter\n");
    edit::editConversionSettings(c.mode);
    EXPECT_EQ(ui::popupDepth(), c.depthAfter);
  }
}

// --- The statistics window ---

class StatisticsTest : public ConversionDialogsTest {
 protected:
  // The circle converted into the working file, which stays open.
  void SetUp() override {
    ConversionDialogsTest::SetUp();
    ASSERT_TRUE(edit::beginEditPass());
    run.assign(edit::RunBufferSlots, {});
    edit::convertRecords(edit::editInput(), edit::editOutput(), run, edit::conversionSettings());
  }
  void TearDown() override {
    edit::abandonEditPass(edit::AfterAbandon::Keep);
    ConversionDialogsTest::TearDown();
  }
  std::vector<drawing::PointRecord> run;
};

TEST_F(StatisticsTest, TheCountsAndTheReduction) {
  const std::string path = shot("statistics.png");
  input("shot " + path + "\nkey y\n");
  EXPECT_EQ(edit::showConversionStatistics(StatisticsType::Conversion, 0.01f),
            StatisticsAnswer::Yes);
  const png::Picture p = picture(path);
  auto at = [&p](int x, int y) { return shotPixel(p, x, y); };
  const int32_t original = drawing::header().recordCount;
  const int32_t lines = edit::editOutput().pointsWritten();
  const int32_t arcs = edit::editOutput().arcsWritten();
  ASSERT_EQ(arcs, 2);
  auto count = [](int32_t n) {
    std::string text = ui::formatWhole(n);
    return std::string(9 - text.size(), ' ') + text;
  };
  // Values after the 18 characters of each label, from x 4 of the popup
  // at (101, 31).
  EXPECT_TRUE(glyphsAt(at, 105, 34, "Original entities:", gfx::WHITE));
  EXPECT_TRUE(glyphsAt(at, 249, 34, count(original), gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 249, 54, count(lines), gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 249, 64, count(arcs), gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 249, 74, count(lines + arcs), gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 249, 94, "   0.0100", gfx::YELLOW));
  const float reduction = 100.0f - 100.0f * (lines + arcs) / original;
  ASSERT_EQ(original, 75);
  EXPECT_TRUE(glyphsAt(at, 249, 104, ui::formatReal(reduction, 8, 2) + "%", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 105, 104, "Entity reduction :", gfx::WHITE));
  EXPECT_TRUE(glyphsAt(at, 145, 134, "Y", gfx::YELLOW));
  EXPECT_TRUE(glyphsAt(at, 153, 134, "es", gfx::WHITE));
}

TEST_F(StatisticsTest, CloseContoursShowAnIncrease) {
  const std::string path = shot("increase.png");
  input("shot " + path + "\nkey n\n");
  EXPECT_EQ(edit::showConversionStatistics(StatisticsType::Close, 0.001f), StatisticsAnswer::No);
  const png::Picture p = picture(path);
  auto at = [&p](int x, int y) { return shotPixel(p, x, y); };
  EXPECT_TRUE(glyphsAt(at, 105, 104, "Entity increase  :", gfx::WHITE));
  EXPECT_TRUE(glyphsAt(at, 249, 94, "   0.0010", gfx::YELLOW));
}

TEST_F(StatisticsTest, KeysAndReleasesAnswer) {
  struct Case {
    std::string name;
    std::string script;
    StatisticsAnswer answer;
    uint8_t code;
    int beeps;
  };
  const Case cases[] = {
      {"Y", "key y\n", StatisticsAnswer::Yes, 'Y', 0},
      {"N", "key n\n", StatisticsAnswer::No, 'N', 0},
      {"R", "key r\n", StatisticsAnswer::Redo, 'R', 0},
      {"a click on Yes", "click 150 138\n", StatisticsAnswer::Yes, 'Y', 0},
      {"a click on No", "click 210 138\n", StatisticsAnswer::No, 'N', 0},
      {"a click on Redo", "click 270 138\n", StatisticsAnswer::Redo, 'R', 0},
      {"Esc only beeps", "key esc\nwait 200\nkey y\n", StatisticsAnswer::Yes, 'Y', 1},
      {"a click outside only beeps", "click 400 300\nwait 200\nkey n\n", StatisticsAnswer::No, 'N',
       1},
      {"a click in the window off the answers", "click 200 100\nwait 200\nkey r\n",
       StatisticsAnswer::Redo, 'R', 1},
      {"other keys beep", "key q\nwait 200\nkey y\n", StatisticsAnswer::Yes, 'Y', 1},
      {"no unzoom without a zoom", "key alt+z\nwait 200\nkey y\n", StatisticsAnswer::Yes, 'Y', 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t logged = headless::events().size();
    input(c.script);
    EXPECT_EQ(edit::showConversionStatistics(StatisticsType::Conversion, 0.01f), c.answer);
    EXPECT_EQ(ui::currentKey().code, c.code);
    EXPECT_EQ(beeps(logged), c.beeps);
    EXPECT_EQ(ui::popupDepth(), 0);
  }
}

TEST_F(StatisticsTest, HHidesTheWindowAndShowsItAgain) {
  const std::string hidden = shot("hidden.png"), shown = shot("shown.png");
  // A pixel of the drawing under the window, where the window has no text.
  const int underX = 150, underY = 151;
  putScreenPixel(underX, underY, gfx::LIGHTGREEN);
  input("key h\nshot " + hidden + "\nkey h\nshot " + shown + "\nkey y\n");
  edit::showConversionStatistics(StatisticsType::Collapse, 0.01f);
  const png::Picture h = picture(hidden);
  const png::Picture s = picture(shown);
  // Hidden: the drawing shows, the top line tells how to come back.
  EXPECT_EQ(shotPixel(h, underX, underY), gfx::LIGHTGREEN);
  auto hiddenAt = [&h](int x, int y) { return shotPixel(h, x, y); };
  EXPECT_TRUE(glyphsAt(hiddenAt, 101 + 16 + 48, 34, "H", gfx::YELLOW));
  // Shown again: the panel.
  EXPECT_EQ(shotPixel(s, underX, underY), gfx::DARKGRAY);
  EXPECT_EQ(shotPixel(s, 110, 30), gfx::WHITE);
  // And the drawing after the window has closed, the hint line gone.
  EXPECT_EQ(testsupport::pixel(underX, underY), gfx::LIGHTGREEN);
  EXPECT_EQ(testsupport::pixel(165, 34), 0);
}

TEST_F(StatisticsTest, TSwitchesPaletteEntryThirteenAndLeavingRestoresIt) {
  const std::string path = shot("toggled.png");
  input("key t\nshot " + path + "\nkey t\nkey t\nkey n\n");
  const int x = 400, y = 300;
  putScreenPixel(x, y, gfx::LIGHTMAGENTA);
  const uint32_t magenta = gfx::framebuffer().rgb[gfx::LIGHTMAGENTA];
  edit::showConversionStatistics(StatisticsType::Collapse, 0.01f);
  EXPECT_EQ(shotRgb(picture(path), x, y), 0u);
  // Toggled three times, but the window leaves the entry at its colour.
  EXPECT_EQ(gfx::paletteEntry(gfx::LIGHTMAGENTA), 61);
  EXPECT_EQ(gfx::framebuffer().rgb[gfx::LIGHTMAGENTA], magenta);
}

TEST_F(StatisticsTest, ZoomAtItsDeepestOnlyBeeps) {
  view::viewState().zoomDepth = view::MaxZoomDepth;
  input("key z\nwait 200\nkey y\n");
  edit::showConversionStatistics(StatisticsType::Conversion, 0.01f);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(view::viewState().zoomDepth, view::MaxZoomDepth);
}

TEST_F(StatisticsTest, PanningUnderTheWindowRedisplaysSourceAndResult) {
  view::windowFromArea();
  const view::VisibleWindow window = view::viewState().visibleWindow;
  const float width = window.maxX - window.minX;
  const std::string path = shot("panned.png");
  input("key right\nshot " + path + "\nkey y\n");
  edit::showConversionStatistics(StatisticsType::Conversion, 0.01f);
  const view::VisibleWindow& panned = view::viewState().visibleWindow;
  EXPECT_FLOAT_EQ(panned.minX, window.minX + width / 4);
  const png::Picture p = picture(path);
  ASSERT_EQ(p.width, gfx::maxX() + 1);
  // The circle redrawn a quarter of the window to the left: the start of
  // its arcs (at (7, 5)) in blue, the window drawn again over it all.
  view::ViewState& v = view::viewState();
  v.visibleWindow = panned;
  v.windowMode = true;
  view::fitView();
  view::cacheRedrawFactors();
  const view::ScreenPoint start = view::toScreen(7.0, 5.0);
  ASSERT_GT(start.x, 0);
  ASSERT_LT(start.x + view::AreaLeft, gfx::maxX());
  EXPECT_EQ(shotPixel(p, start.x + view::AreaLeft, start.y + view::AreaTop), gfx::BLUE);
  EXPECT_EQ(shotPixel(p, 110, 30), gfx::WHITE);
}

TEST_F(StatisticsTest, TheRedisplayKeepsTheHeaderAndTheWindow) {
  const drawing::DrawingHeader header = drawing::header();
  view::windowFromArea();
  const view::VisibleWindow window = view::viewState().visibleWindow;
  edit::redisplayConversion();
  EXPECT_EQ(drawing::header(), header);
  EXPECT_EQ(view::viewState().visibleWindow, window);
  // The result over the source: the arcs' start in blue.
  const view::ScreenPoint start = view::toScreen(7.0, 5.0);
  ASSERT_GT(start.x, 0);
  ASSERT_LT(start.x + view::AreaLeft, gfx::maxX());
  EXPECT_EQ(testsupport::pixel(start.x + view::AreaLeft, start.y + view::AreaTop), gfx::BLUE);
}

// The source's moves show even with move lines off: its first move runs
// from the origin to the circle's start at (7, 5).
TEST_F(StatisticsTest, TheRedisplayDrawsTheSourcesMovesInYellowWithMoveLinesOff) {
  settings::working().showMoveLines = false;
  view::windowFromArea();
  edit::redisplayConversion();
  bool yellow = false;
  // Along the move's first half, clear of the circle.
  for (double t = 0.05; t <= 0.5; t += 0.005) {
    const view::ScreenPoint at = view::toScreen(7.0 * t, 5.0 * t);
    yellow =
        yellow || testsupport::pixel(at.x + view::AreaLeft, at.y + view::AreaTop) == gfx::YELLOW;
  }
  EXPECT_TRUE(yellow);
}

}  // namespace
