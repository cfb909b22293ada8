// The NCI parameter form driven by sessions: each row opened by its key and
// by its band, the characters the fields take, the zero depth, the coolant
// switch, the ways the form ends and where it stands.
#include "settings/nci_parameters.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_shot.h"
#include "support/screen_text.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using testsupport::shotPixel;

// The popup's inside in the post configuration position; the settings
// position stands 45 pixels to the right and 40 lower.
constexpr int kLeft = 206, kTop = 128, kRight = 541, kBottom = 301;
constexpr int kPostPosition = 2;
constexpr int kSettingsPosition = 1;

int dxOf(int position) {
  return position == kSettingsPosition ? 45 : 0;
}
int dyOf(int position) {
  return position == kSettingsPosition ? 40 : 0;
}

// A block in which every field differs from the built-in defaults, so that
// a field written from the wrong place shows.
settings::NciParameters sampleBlock() {
  settings::NciParameters block;
  for (std::size_t i = 0; i < block.miscReals.size(); ++i) {
    block.miscReals[i] = 0.5f + static_cast<float>(i);
    block.miscIntegers[i] = static_cast<int16_t>(20 + i);
  }
  block.programNumber = 1001;
  block.startSequence = 10;
  block.sequenceIncrement = 5;
  block.spindleSpeed = 12000;
  block.moverate = 150.0f;
  block.coolantOff = 1;
  block.rapidDepth = 0.2f;
  block.homePosition = {1.0f, 2.0f, 3.0f};
  block.toolDiameter = 0.125f;
  block.plungeRate = 30.0f;
  for (std::size_t colour = 0; colour < block.colourDepth.size(); ++colour) {
    block.colourDepth[colour] = -0.1f * static_cast<float>(colour);
    block.colourFeedrate[colour] = 40.0f + static_cast<float>(colour);
  }
  return block;
}

bool shotTextAt(const png::Picture& picture, int x, int y, std::string_view text, int colour) {
  const auto pixelAt = [&](int px, int py) { return shotPixel(picture, px, py); };
  return testsupport::glyphsAt(pixelAt, x, y, text, colour);
}

class NciParametersTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  static void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
  }

  // Runs the form on `block`; the script must end it and be used up.
  static void edit(settings::NciParameters& block, int position) {
    try {
      settings::EditNciParameters(block, position);
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the form did not end";
    }
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_FALSE(ui::editActive());
    EXPECT_EQ(headless::stepsLeft(), 0u);
  }

  std::string shotPath(const std::string& name) const { return folder_.file(name); }

  static png::Picture readShot(const std::string& path) {
    png::Picture picture;
    std::string error;
    EXPECT_TRUE(png::read(path, picture, error)) << error;
    return picture;
  }

 private:
  testsupport::ScratchFolder folder_;
};

// Each row is opened by its key and by a click on its band, in both
// positions; the entry typed after it lands in the row's field only. The
// single fields take only their own characters, the list forms theirs.
TEST_F(NciParametersTest, EachRowOpensItsOwnField) {
  using Change = void (*)(settings::NciParameters&);
  struct Case {
    const char* name;
    char key;
    int bandY;  // a screen row of the band in the post configuration position
    const char* entry;
    Change change;
  };
  const Case cases[] = {
      {"program number", 'p', 133, "type 12\nkey enter",
       [](settings::NciParameters& b) { b.programNumber = 12; }},
      {"program number refuses a minus", 'p', 130, "type -12\nkey enter",
       [](settings::NciParameters& b) { b.programNumber = 12; }},
      {"starting sequence", 's', 143, "type +300\nkey enter",
       [](settings::NciParameters& b) { b.startSequence = 300; }},
      {"increment refuses a point", 'e', 153, "type 1.5\nkey enter",
       [](settings::NciParameters& b) { b.sequenceIncrement = 15; }},
      {"spindle speed refuses a minus", 'n', 163, "type -9\nkey enter",
       [](settings::NciParameters& b) { b.spindleSpeed = 9; }},
      {"moverate refuses a minus", 'm', 173, "type -2.5\nkey enter",
       [](settings::NciParameters& b) { b.moverate = 2.5f; }},
      {"tool diameter", 't', 193, "type 0.25\nkey enter",
       [](settings::NciParameters& b) { b.toolDiameter = 0.25f; }},
      {"plunge rate takes a minus", 'l', 203, "type -3.5\nkey enter",
       [](settings::NciParameters& b) { b.plungeRate = -3.5f; }},
      {"rapid depth takes a minus", 'a', 213, "type -0.75\nkey enter",
       [](settings::NciParameters& b) { b.rapidDepth = -0.75f; }},
      {"not a number keeps the value", 'a', 213, "type 1..2\nkey enter",
       [](settings::NciParameters&) {}},
      {"coolant", 'c', 183, "", [](settings::NciParameters& b) { b.coolantOff = 0; }},
      {"depths", 'd', 233, "type -7\nkey enter\nkey enter",
       [](settings::NciParameters& b) { b.colourDepth[1] = -7.0f; }},
      {"feedrates", 'f', 243, "key down\ntype 7\nkey enter\nkey enter",
       [](settings::NciParameters& b) { b.colourFeedrate[2] = 7.0f; }},
      {"home position", 'h', 253, "key down\ntype 7\nkey enter\nkey enter",
       [](settings::NciParameters& b) { b.homePosition[1] = 7.0f; }},
      {"miscellaneous reals", 'r', 263, "key up\ntype 7.5\nkey enter\nkey enter",
       [](settings::NciParameters& b) { b.miscReals[10] = 7.5f; }},
      {"miscellaneous integers", 'i', 275, "type -7\nkey enter\nkey enter",
       [](settings::NciParameters& b) { b.miscIntegers[1] = -7; }},
  };
  for (const Case& c : cases) {
    for (const int position : {kPostPosition, kSettingsPosition}) {
      for (const bool byClick : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (byClick ? ", by click" : ", by key") + ", position " +
                     std::to_string(position));
        const std::string open = byClick ? "click " + std::to_string(300 + dxOf(position)) + " " +
                                               std::to_string(c.bandY + dyOf(position))
                                         : std::string("key ") + c.key;
        start(open + "\n" + c.entry + (c.entry[0] ? "\n" : "") + "key enter");
        settings::NciParameters block = sampleBlock();
        settings::NciParameters expected = sampleBlock();
        c.change(expected);
        edit(block, position);
        EXPECT_EQ(block, expected);
        EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
        testsupport::stopHeadless();
      }
    }
  }
}

// A depth entered as 0 is stored as the zero-depth mark and shown in the
// depth list as a negative zero; other values, and a 0 in another table,
// are stored as entered.
TEST_F(NciParametersTest, AZeroDepthIsStoredAsTheMark) {
  struct Case {
    const char* name;
    char key;
    int listTop;  // the list popup's top in the post configuration position
    const char* typed;
    float expected;
    const char* shown;
  };
  const Case cases[] = {
      {"a depth of 0", 'd', 241, "0", settings::ZeroDepthMark, "-0.0000"},
      {"a small depth", 'd', 241, "0.0001", 0.0001f, "0.0001"},
      {"a feedrate of 0", 'f', 251, "0", 0.0f, "0.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = shotPath("list.png");
    // Colour 3 is set, the list accepted and opened again to be looked at.
    start(std::string("key ") + c.key + "\nkey down\nkey down\ntype " + c.typed +
          "\nkey enter\nkey enter\nkey " + c.key + "\nshot " + path +
          "\nkey esc\nkey esc\nkey enter");
    settings::NciParameters block = sampleBlock();
    edit(block, kPostPosition);
    const float stored = c.key == 'd' ? block.colourDepth[3] : block.colourFeedrate[3];
    EXPECT_EQ(stored, c.expected);
    const png::Picture picture = readShot(path);
    // Row 3 of the list: its value at (27, 39) inside the popup.
    EXPECT_TRUE(shotTextAt(picture, kLeft + 27, c.listTop + 39, c.shown, gfx::YELLOW));
    testsupport::stopHeadless();
  }
}

// The coolant byte shows OFF only when it is 1, and ON with a pressed mark
// otherwise; the switch makes any other byte 1 and 1 a 0.
TEST_F(NciParametersTest, TheCoolantSwitchShowsItsMark) {
  struct Case {
    uint8_t before;
    uint8_t after;
  };
  const Case cases[] = {{0, 1}, {2, 1}, {255, 1}, {1, 0}};
  // The text and the mark's top edge, in the post configuration position.
  constexpr int kTextX = 436, kTextY = 181, kMarkX = 447, kMarkTop = 180;
  const auto showsOn = [&](const png::Picture& picture) {
    return shotTextAt(picture, kTextX, kTextY, "ON", gfx::YELLOW) &&
           shotPixel(picture, kMarkX, kMarkTop) == gfx::BLACK;
  };
  const auto showsOff = [&](const png::Picture& picture) {
    return shotTextAt(picture, kTextX, kTextY, "OFF", gfx::YELLOW) &&
           shotPixel(picture, kMarkX, kMarkTop) == gfx::DARKGRAY;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    const std::string first = shotPath("before.png"), second = shotPath("after.png");
    start("shot " + first + "\nkey c\nshot " + second + "\nkey enter");
    settings::NciParameters block = sampleBlock();
    block.coolantOff = c.before;
    edit(block, kPostPosition);
    EXPECT_EQ(block.coolantOff, c.after);
    const png::Picture before = readShot(first), after = readShot(second);
    EXPECT_TRUE(c.before == 1 ? showsOff(before) : showsOn(before));
    EXPECT_TRUE(c.after == 1 ? showsOff(after) : showsOn(after));
    testsupport::stopHeadless();
  }
}

// Enter, or a click on the ENTER line, hands the working copy back; Esc,
// or a click anywhere outside the rows, leaves the block as it was after a
// number, the coolant and a table were all changed.
TEST_F(NciParametersTest, OnlyEnterKeepsTheChanges) {
  struct Case {
    const char* name;
    int position;
    const char* ending;
    bool kept;
    bool beeps;
  };
  const Case cases[] = {
      {"Enter", kPostPosition, "key enter", true, false},
      {"Esc", kPostPosition, "key esc", false, false},
      {"a click on the ENTER line", kPostPosition, "click 300 293", true, false},
      {"a click on the moved ENTER line", kSettingsPosition, "click 345 333", true, false},
      {"a click outside the popup", kPostPosition, "click 100 100", false, false},
      // The popup goes three pixels below the rows: a click there is outside.
      {"a click below the ENTER line", kPostPosition, "click 300 300", false, false},
      // Inside the unmoved popup, outside the moved one.
      {"a click left of the moved popup", kSettingsPosition, "click 230 200", false, false},
      {"a click between the bands, then Enter", kPostPosition, "click 300 222\nkey enter", true,
       true},
      // The integers' band starts three pixels below the reals' band.
      {"a click just above the integers' band, then Enter", kPostPosition,
       "click 300 270\nkey enter", true, true},
      {"a key that is no row, then Esc", kPostPosition, "key q\nkey esc", false, true},
      {"a function key does nothing", kPostPosition, "key F5\nkey enter", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(std::string("key p\ntype 12\nkey enter\nkey c\nkey d\ntype 7\nkey enter\nkey enter\n") +
          c.ending);
    const settings::NciParameters original = sampleBlock();
    settings::NciParameters block = original;
    edit(block, c.position);
    settings::NciParameters changed = original;
    changed.programNumber = 12;
    changed.coolantOff = 0;
    changed.colourDepth[1] = 7.0f;
    EXPECT_EQ(block, c.kept ? changed : original);
    EXPECT_EQ(ui::currentKey().code, c.kept ? ui::KEY_ENTER : ui::KEY_ESC);
    // A click outside is Esc without a scan code.
    if (!c.kept && std::string_view(c.ending).starts_with("click")) {
      EXPECT_EQ(ui::currentKey().scan, 0);
    }
    const auto& events = headless::events();
    const bool beeped = std::any_of(events.begin(), events.end(),
                                    [](const std::string& e) { return e.starts_with("tone"); });
    EXPECT_EQ(beeped, c.beeps);
    testsupport::stopHeadless();
  }
}

// The settings position shows the same form 45 pixels to the right and 40
// lower, its values included.
TEST_F(NciParametersTest, ThePositionsAreTheSameFormMoved) {
  png::Picture pictures[2];
  for (const int position : {kPostPosition, kSettingsPosition}) {
    const std::string path = shotPath("form.png");
    start("shot " + path + "\nkey esc");
    settings::NciParameters block = sampleBlock();
    block.coolantOff = 0;
    edit(block, position);
    pictures[position - 1] = readShot(path);
    testsupport::stopHeadless();
  }
  const png::Picture& moved = pictures[kSettingsPosition - 1];
  const png::Picture& post = pictures[kPostPosition - 1];
  // The rows, their values and the ENTER line where they belong.
  EXPECT_TRUE(shotTextAt(post, kLeft + 3, kTop + 3, "P", gfx::YELLOW));
  EXPECT_TRUE(shotTextAt(post, kLeft + 11, kTop + 3, "rogram number", gfx::WHITE));
  EXPECT_TRUE(shotTextAt(post, kLeft + 230, kTop + 3, "1001", gfx::YELLOW));
  EXPECT_TRUE(shotTextAt(post, kLeft + 230, kTop + 43, "150.0000", gfx::YELLOW));
  EXPECT_TRUE(shotTextAt(post, kLeft + 3 + 14 * 8, kTop + 143, "I", gfx::YELLOW));
  EXPECT_TRUE(shotTextAt(post, kLeft + 83 + 6 * 8, kTop + 163, "ENTER", gfx::YELLOW));
  EXPECT_EQ(shotPixel(post, kLeft + 100, kTop + 97), gfx::LIGHTGRAY);   // separator
  EXPECT_EQ(shotPixel(post, kLeft + 100, kTop + 157), gfx::LIGHTGRAY);  // separator
  // The whole popup, its frame included, moved by (45, 40).
  for (int y = kTop - 1; y <= kBottom + 1; ++y) {
    for (int x = kLeft - 1; x <= kRight + 1; ++x) {
      if (shotPixel(post, x, y) != shotPixel(moved, x + 45, y + 40)) {
        ADD_FAILURE() << "the moved form differs at (" << x << ", " << y << ")";
        return;
      }
    }
  }
}

// While a table's list is open the form is greyed and only the table's row
// stands out, pressed; afterwards the form is drawn again as before.
TEST_F(NciParametersTest, ATableRowIsPressedWhileItsListIsOpen) {
  const std::string during = shotPath("during.png"), afterwards = shotPath("after.png");
  start("key h\nshot " + during + "\nkey esc\nkey esc\nshot " + afterwards + "\nkey esc");
  settings::NciParameters block = sampleBlock();
  edit(block, kPostPosition);
  const png::Picture open = readShot(during), closed = readShot(afterwards);
  EXPECT_TRUE(shotTextAt(open, kLeft + 3, kTop + 3, "Program number", gfx::LIGHTGRAY));
  EXPECT_TRUE(shotTextAt(open, kLeft + 230, kTop + 3, "1001", gfx::LIGHTGRAY));
  EXPECT_TRUE(shotTextAt(open, kLeft + 3, kTop + 123, "H", gfx::YELLOW));
  // The pressed rectangle's bottom edge runs along the text's lowest row, so
  // only letters without a descender are looked at.
  EXPECT_TRUE(shotTextAt(open, kLeft + 11, kTop + 123, "ome", gfx::WHITE));
  EXPECT_EQ(shotPixel(open, 300, 248), gfx::BLACK);  // the pressed rectangle's top
  // The three-value form below the row.
  EXPECT_TRUE(shotTextAt(open, kLeft + 3, 261 + 19, "X:", gfx::WHITE));
  EXPECT_TRUE(shotTextAt(closed, kLeft + 3, kTop + 3, "P", gfx::YELLOW));
  EXPECT_TRUE(shotTextAt(closed, kLeft + 230, kTop + 3, "1001", gfx::YELLOW));
  EXPECT_EQ(shotPixel(closed, 300, 248), gfx::DARKGRAY);
}

}  // namespace
