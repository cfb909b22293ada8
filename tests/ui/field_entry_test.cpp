// The line editor driven by headless sessions: the results of typing and of
// the editing keys, the exit keys, clicks inside and outside the field, the
// screen during and after an entry, and the cursor blink over ticks.
#include "ui/field_entry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_shot.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

// The field of every test: 25 cells at (100, 100).
constexpr int kX1 = 100;
constexpr int kY1 = 100;
constexpr int kX2 = 300;

// A screen to look at: the live framebuffer or a screenshot taken during a
// session, as palette colours.
class Screen {
 public:
  static Screen live() { return Screen(); }
  static Screen shot(const std::string& path) {
    Screen s;
    std::string error;
    s.fromShot_ = png::read(path, s.picture_, error);
    EXPECT_TRUE(s.fromShot_) << error;
    return s;
  }
  int colourAt(int x, int y) const {
    if (!fromShot_) return testsupport::pixel(x, y);
    return testsupport::shotPixel(picture_, x, y);
  }
  // Whether `text` stands at (x, y) in `colour` on `background`, pixel for
  // pixel.
  bool textAt(int x, int y, std::string_view text, int colour,
              int background = gfx::DARKGRAY) const {
    for (size_t i = 0; i < text.size(); ++i) {
      const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(text[i]));
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          const bool set = (glyph[static_cast<size_t>(row)] & (0x80 >> column)) != 0;
          const int px = x + static_cast<int>(i) * 8 + column;
          if (colourAt(px, y + row) != (set ? colour : background)) return false;
        }
      }
    }
    return true;
  }
  // The same, whatever lies around the glyphs.
  bool glyphsAt(int x, int y, std::string_view text, int colour) const {
    const auto pixelAt = [this](int px, int py) { return colourAt(px, py); };
    return testsupport::glyphsAt(pixelAt, x, y, text, colour);
  }
  bool allOf(int x1, int y1, int x2, int y2, int colour) const {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (colourAt(x, y) != colour) return false;
      }
    }
    return true;
  }
  bool anyOf(int x1, int y1, int x2, int y2, int colour) const {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (colourAt(x, y) == colour) return true;
      }
    }
    return false;
  }

 private:
  bool fromShot_ = false;
  png::Picture picture_;
};

// The left edge of character cell `cell` (from 1) of the field.
int cellX(int cell) {
  return kX1 + (cell - 1) * 8;
}

struct Case {
  const char* name;
  std::string initial;
  ui::StartWith start;
  ui::AcceptList accept;
  std::string script;
  std::string expected;
  uint8_t endCode = ui::KEY_ENTER;
};

class FieldEntryTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  static void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
  }

  static ui::LineField field(ui::AcceptList accept, ui::StartWith start,
                             std::span<const ui::ExitKey> exitKeys = {}) {
    ui::LineField f;
    f.x1 = kX1;
    f.y1 = kY1;
    f.x2 = kX2;
    f.accept = accept;
    f.start = start;
    f.exitKeys = exitKeys;
    return f;
  }

  // Runs one entry of `text` to its end.
  static void edit(std::string& text, const ui::LineField& f) {
    try {
      ui::EditLine(text, f);
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the entry did not end";
    }
    // The script ran as the test meant it: every step was taken.
    EXPECT_EQ(headless::stepsLeft(), 0u);
  }

  // Each case one session: its script, then the entry's result.
  static void runCases(std::span<const Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      start(c.script);
      std::string text = c.initial;
      edit(text, field(c.accept, c.start));
      EXPECT_EQ(text, c.expected);
      EXPECT_EQ(ui::currentKey().code, c.endCode);
      EXPECT_FALSE(ui::editActive());
    }
  }

  std::string shotPath(const std::string& name) const { return folder_.file(name); }

 private:
  testsupport::ScratchFolder folder_;
};

using ui::StartWith;

TEST_F(FieldEntryTest, AnEmptyEntryOrEscGivesTheDefaultBack) {
  const Case cases[] = {
      {"Enter on an empty field keeps the default", "1.5000", StartWith::Empty, ui::RealChars,
       "key enter", "1.5000"},
      {"typed text replaces the default", "1.5000", StartWith::Empty, ui::RealChars,
       "type -2.5\nkey enter", "-2.5"},
      {"a minus alone is taken as typed", "1.5000", StartWith::Empty, ui::RealChars,
       "type -\nkey enter", "-"},
      {"Esc after typing restores the default", "1.5000", StartWith::Empty, ui::RealChars,
       "type 12\nkey esc", "1.5000", ui::KEY_ESC},
      {"Esc restores it in a field that started with it", "AB", StartWith::Text, ui::FileNameChars,
       "key backspace\ntype Z\nkey esc", "AB", ui::KEY_ESC},
      {"a field emptied with Ctrl-Y gives the default", "AB", StartWith::Text, ui::FileNameChars,
       "key ctrl+y\nkey enter", "AB"},
      {"Ctrl-Y empties the field for new text", "AB", StartWith::Text, ui::FileNameChars,
       "key ctrl+y\ntype Z\nkey enter", "Z"},
      {"Alt-C restores the default and the entry goes on", "5", StartWith::Empty, ui::RealChars,
       "type 9\nkey alt+c\ntype 7\nkey enter", "57"},
  };
  runCases(cases);
}

TEST_F(FieldEntryTest, EditingKeysMoveTheCursorAndChangeTheText) {
  const ui::AcceptList names = ui::FileNameChars;
  const Case cases[] = {
      {"the cursor starts after the text", "AB", StartWith::Text, names, "type X\nkey enter",
       "ABX"},
      {"grey Home goes to the start", "AB", StartWith::Text, names, "key home\ntype X\nkey enter",
       "XAB"},
      {"keypad Home does nothing", "AB", StartWith::Text, names, "key kphome\ntype X\nkey enter",
       "ABX"},
      {"grey End goes to the end", "AB", StartWith::Text, names,
       "key home\nkey end\ntype X\nkey enter", "ABX"},
      {"keypad End does nothing", "AB", StartWith::Text, names,
       "key home\nkey kpend\ntype X\nkey enter", "XAB"},
      {"Left of either block", "AB", StartWith::Text, names,
       "key left\ntype X\nkey kpleft\nkey kpleft\ntype Y\nkey enter", "YAXB"},
      {"Left stops at the start", "AB", StartWith::Text, names,
       "key left\nkey left\nkey left\ntype X\nkey enter", "XAB"},
      {"Right stops at the end", "AB", StartWith::Text, names,
       "key home\nkey right\nkey right\nkey kpright\ntype X\nkey enter", "ABX"},
      {"Delete takes the character at the cursor", "ABC", StartWith::Text, names,
       "key home\nkey del\nkey kpdel\nkey enter", "C"},
      {"Delete at the end does nothing", "AB", StartWith::Text, names, "key del\ntype X\nkey enter",
       "ABX"},
      {"Backspace takes the character before the cursor", "ABC", StartWith::Text, names,
       "key left\nkey backspace\nkey enter", "AC"},
      {"Backspace at the start does nothing", "AB", StartWith::Text, names,
       "key home\nkey backspace\ntype X\nkey enter", "XAB"},
      {"overwrite replaces the character at the cursor", "AB", StartWith::Text, names,
       "key home\nkey ins\ntype X\nkey enter", "XB"},
      {"overwrite at the end of the text appends", "AB", StartWith::Text, names,
       "key ins\ntype XY\nkey enter", "ABXY"},
      {"Insert twice inserts again", "AB", StartWith::Text, names,
       "key home\nkey ins\nkey kpins\ntype X\nkey enter", "XAB"},
      {"grey Page Down is a comma where commas are allowed", "", StartWith::Empty, ui::ScaleChars,
       "type 2\nkey pgdn\ntype 3\nkey enter", "2,3"},
      {"and refused where they are not", "", StartWith::Empty, ui::RealChars,
       "type 2\nkey pgdn\ntype 3\nkey enter", "23"},
  };
  runCases(cases);
}

TEST_F(FieldEntryTest, WordMovesStopAfterBlanksAndBackslashes) {
  const ui::AcceptList names = ui::FileNameChars;
  const std::string path = "C:\\DATA\\PARTS";
  const Case cases[] = {
      {"Ctrl-Right once", path, StartWith::Text, names,
       "key home\nkey ctrl+right\ntype X\nkey enter", "C:\\XDATA\\PARTS"},
      {"Ctrl-Right twice", path, StartWith::Text, names,
       "key home\nkey ctrl+right\nkey ctrl+right\ntype X\nkey enter", "C:\\DATA\\XPARTS"},
      {"Ctrl-Right three times reaches the end", path, StartWith::Text, names,
       "key home\nkey ctrl+right\nkey ctrl+right\nkey ctrl+right\ntype X\nkey enter",
       "C:\\DATA\\PARTSX"},
      {"Ctrl-Left from the end", path, StartWith::Text, names, "key ctrl+left\ntype X\nkey enter",
       "C:\\DATA\\XPARTS"},
      {"Ctrl-Left from a word's start goes to the word before", path, StartWith::Text, names,
       "key ctrl+left\nkey ctrl+left\ntype X\nkey enter", "C:\\XDATA\\PARTS"},
      {"Ctrl-Left stops at the start", path, StartWith::Text, names,
       "key ctrl+left\nkey ctrl+left\nkey ctrl+left\nkey ctrl+left\ntype X\nkey enter",
       "XC:\\DATA\\PARTS"},
      {"Ctrl-Right over blanks goes to the next word", "AB  CD", StartWith::Text, names,
       "key home\nkey ctrl+right\nkey ctrl+right\ntype X\nkey enter", "AB  XCD"},
      {"the keypad's Ctrl-Right too", path, StartWith::Text, names,
       "key home\nkey ctrl+kpright\ntype X\nkey enter", "C:\\XDATA\\PARTS"},
  };
  runCases(cases);
}

TEST_F(FieldEntryTest, OnlyTheFieldsCharactersAreTaken) {
  const Case cases[] = {
      {"reals: digits, signs and the point", "", StartWith::Empty, ui::RealChars,
       "type 1a-.b,5*\nkey enter", "1-.5"},
      {"whole numbers: no point", "", StartWith::Empty, ui::WholeChars, "type +1.5\nkey enter",
       "+15"},
      {"a list without classes",
       "",
       StartWith::Empty,
       {ui::CharClasses{}, "12345678"},
       "type 0192\nkey enter",
       "12"},
      {"names: letters upper-cased, digits and the punctuation", "", StartWith::Empty,
       ui::FileNameChars, "type c:\\a_b.1$ *?\nkey enter", "C:\\A_B.1$"},
      {"masks take the wildcards too", "", StartWith::Empty, ui::FileMaskChars,
       "type *.c?v\nkey enter", "*.C?V"},
      {"names take the tilde of a short alias", "", StartWith::Empty, ui::FileNameChars,
       "type c:\\lo5f4a~1\\gp87e8~1.plt\nkey enter", "C:\\LO5F4A~1\\GP87E8~1.PLT"},
      {"and so do masks", "", StartWith::Empty, ui::FileMaskChars, "type *~1.*\nkey enter",
       "*~1.*"},
      {"a full text takes no more characters", std::string(255, 'A'), StartWith::Text,
       ui::FileNameChars, "type B\nkey home\ntype C\nkey enter", std::string(255, 'A')},
      {"but can be overwritten", std::string(255, 'A'), StartWith::Text, ui::FileNameChars,
       "key home\nkey ins\ntype B\nkey enter", "B" + std::string(254, 'A')},
  };
  runCases(cases);
}

TEST_F(FieldEntryTest, ExitKeysEndTheEntryByCodeByScanOrByBoth) {
  // '1' is an exit code too, but the field takes it as a digit first.
  constexpr ui::ExitKey kExits[] = {ui::exitOnCode('X'), ui::exitOnCode('1'),
                                    ui::exitOnScan(ui::SCAN_UP),
                                    ui::exitOnKey(ui::KEY_TAB, ui::SCAN_TAB)};
  struct ExitCase {
    const char* name;
    const char* script;
    ui::KeyRecord expected;
  };
  const ExitCase cases[] = {
      {"a code", "type 1X", {'X', 45}},
      {"a scan, grey block", "type 1\nkey up", {ui::KEY_GREY, ui::SCAN_UP}},
      {"a scan, keypad", "type 1\nkey kpup", {ui::KEY_EXTENDED, ui::SCAN_UP}},
      {"code and scan", "type 1\nkey tab", {ui::KEY_TAB, ui::SCAN_TAB}},
      {"Shift-Tab has the scan but not the code",
       "type 1\nkey shift+tab\nkey esc",
       {ui::KEY_ESC, 1}},
      {"an accepted character never ends the entry", "type 1\nkey enter", {ui::KEY_ENTER, 28}},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    std::string text = "0";
    edit(text, field(ui::RealChars, StartWith::Empty, kExits));
    EXPECT_EQ(ui::currentKey().code, c.expected.code);
    EXPECT_EQ(ui::currentKey().scan, c.expected.scan);
  }
}

TEST_F(FieldEntryTest, AClickInsideGoesOnAndOneOutsideEndsAsEnter) {
  struct ClickCase {
    const char* name;
    const char* script;
    ui::ClickScan clickScan;
    std::string expected;
    uint8_t scan;
    int releaseX, releaseY;
  };
  const ClickCase cases[] = {
      {"inside, at the field's corners", "click 100 100\nclick 300 108\ntype 12\nkey enter",
       ui::ClickScan::Scan250, "12", 28, 300, 108},
      {"outside", "type 3\nclick 400 300", ui::ClickScan::Scan250, "3", 250, 400, 300},
      {"outside, one pixel below", "type 3\nclick 150 109", ui::ClickScan::Scan250, "3", 250, 150,
       109},
      {"outside, with scan 255", "type 4\nclick 10 10", ui::ClickScan::Scan255, "4", 255, 10, 10},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    // The key before the entry was an exit key by its scan: a click inside
    // is still no key at all.
    ui::currentKey() = {ui::KEY_GREY, ui::SCAN_UP};
    std::string text = "0";
    ui::LineField f = field(ui::RealChars, StartWith::Empty, ui::UpDownExitKeys);
    f.clickScan = c.clickScan;
    edit(text, f);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(ui::currentKey().scan, c.scan);
    // The release stays for the caller to look at.
    EXPECT_EQ(ui::releaseX(), c.releaseX);
    EXPECT_EQ(ui::releaseY(), c.releaseY);
  }
}

TEST_F(FieldEntryTest, TheDefaultIsShownInFullUpToSevenCharacters) {
  struct DefaultCase {
    const char* name;
    std::string initial;
    std::string shown;
  };
  const DefaultCase cases[] = {
      {"seven characters", "1234567", "1234567"},
      {"eight characters", "12345678", " . . ."},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = shotPath("default.png");
    start("shot " + path + "\nkey enter");
    std::string text = c.initial;
    edit(text, field(ui::RealChars, StartWith::Empty));
    const Screen during = Screen::shot(path);
    const int maxY = gfx::maxY();
    EXPECT_TRUE(during.textAt(4, maxY - 12, c.shown, gfx::YELLOW));
    EXPECT_TRUE(during.glyphsAt(4, maxY - 21, "Default:", gfx::YELLOW));
    // The field is empty inside its sunken outline.
    EXPECT_TRUE(during.allOf(kX1, kY1, kX2 - 1, kY1 + 7, gfx::DARKGRAY));
    EXPECT_EQ(during.colourAt(150, kY1 - 1), gfx::BLACK);
    EXPECT_EQ(during.colourAt(kX1 - 1, 104), gfx::BLACK);
    EXPECT_EQ(during.colourAt(150, kY1 + 8), gfx::LIGHTGRAY);
    EXPECT_EQ(during.colourAt(kX2, 104), gfx::LIGHTGRAY);
  }
}

TEST_F(FieldEntryTest, TheEndShowsTheValueInYellowAndPutsTheScreenBack) {
  const std::string path = shotPath("typed.png");
  start("type 123\nshot " + path + "\nkey backspace\nkey backspace\nkey enter");
  gfx::setViewport(81, 21, gfx::maxX(), gfx::maxY(), true);
  ui::setBackgroundColor(gfx::BLACK);
  std::string text = "7";
  edit(text, field(ui::RealChars, StartWith::Empty));
  EXPECT_EQ(text, "1");

  // While typing: the text in white, and no cursor drawn over a change.
  const Screen during = Screen::shot(path);
  EXPECT_TRUE(during.textAt(kX1, kY1, "123 ", gfx::WHITE));

  const Screen after = Screen::live();
  EXPECT_TRUE(after.textAt(kX1, kY1, "1", gfx::YELLOW));
  // The characters taken back are gone.
  EXPECT_TRUE(after.allOf(cellX(2), kY1, kX2 - 1, kY1 + 8, gfx::DARKGRAY));
  // The outline is gone: its rectangle is the field colour.
  EXPECT_TRUE(after.allOf(kX1 - 1, kY1 - 1, kX2, kY1 - 1, gfx::DARKGRAY));
  EXPECT_TRUE(after.allOf(kX1 - 1, kY1 + 8, kX2, kY1 + 8, gfx::DARKGRAY));
  EXPECT_TRUE(after.allOf(kX2, kY1 - 1, kX2, kY1 + 8, gfx::DARKGRAY));
  // The readout box is cleared, its "Default:" row included.
  EXPECT_TRUE(after.allOf(3, gfx::maxY() - 21, 76, gfx::maxY() - 4, gfx::DARKGRAY));
  const gfx::ViewportSettings v = gfx::viewSettings();
  EXPECT_EQ(v.x1, 81);
  EXPECT_EQ(v.y1, 21);
  EXPECT_EQ(v.x2, gfx::maxX());
  EXPECT_EQ(ui::backgroundColor(), gfx::BLACK);
}

// The blink over ticks of 55 ms: after an edit the cursor is hidden for two
// ticks, shows for eleven and hides for two. Each wait below lies well
// inside one phase, whatever part of a tick the edit fell in.
TEST_F(FieldEntryTest, TheCursorBlinksElevenTicksOfThirteen) {
  struct BlinkCase {
    const char* name;
    const char* keys;  // after typing "12"
    char glyph;
  };
  const BlinkCase cases[] = {
      {"insert mode", "", '_'},
      {"overwrite mode", "key ins\n", static_cast<char>(220)},
  };
  for (const BlinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string early = shotPath("early.png");
    const std::string shown = shotPath("shown.png");
    const std::string hidden = shotPath("hidden.png");
    const std::string again = shotPath("again.png");
    // Insert stops and starts the blink through the key reader, like every
    // extended key, so the phases count from it as from the typing.
    start(std::string("type 12\n") + c.keys + "wait 30\nshot " + early + "\nwait 270\nshot " +
          shown + "\nwait 440\nshot " + hidden + "\nwait 260\nshot " + again + "\nkey enter");
    std::string text;
    edit(text, field(ui::RealChars, StartWith::Empty));
    const std::string glyph(1, c.glyph);
    // One tick in: the cursor still hidden.
    EXPECT_TRUE(Screen::shot(early).allOf(cellX(3), kY1, cellX(3) + 7, kY1 + 7, gfx::DARKGRAY));
    // Five or six ticks in: shown after the text, in yellow.
    EXPECT_TRUE(Screen::shot(shown).textAt(cellX(3), kY1, glyph, gfx::YELLOW));
    // 13 or 14 ticks in: hidden.
    EXPECT_TRUE(Screen::shot(hidden).allOf(cellX(3), kY1, cellX(3) + 7, kY1 + 7, gfx::DARKGRAY));
    // 18 or 19 ticks in: shown again.
    EXPECT_TRUE(Screen::shot(again).textAt(cellX(3), kY1, glyph, gfx::YELLOW));
  }
}

TEST_F(FieldEntryTest, TheCursorFollowsMovesAndLeavesTheCellsAsTheyWere) {
  const std::string moved = shotPath("moved.png");
  // Home with the cursor shown: it is drawn over the first character then.
  start("type 12\nwait 300\nkey home\nwait 300\nshot " + moved + "\nkey enter");
  std::string text;
  edit(text, field(ui::RealChars, StartWith::Empty));
  const Screen s = Screen::shot(moved);
  // The '1' stays white under the yellow cursor; the old cell is blank.
  const font::Glyph& one = font::glyph('1');
  const font::Glyph& cursor = font::glyph('_');
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> column);
      const size_t r = static_cast<size_t>(row);
      const int expected = (cursor[r] & bit) != 0 ? gfx::YELLOW
                           : (one[r] & bit) != 0  ? gfx::WHITE
                                                  : gfx::DARKGRAY;
      EXPECT_EQ(s.colourAt(cellX(1) + column, kY1 + row), expected) << row << "," << column;
    }
  }
  EXPECT_TRUE(s.textAt(cellX(2), kY1, "2 ", gfx::WHITE));
}

TEST_F(FieldEntryTest, AcceleratorWindowsLeaveTheTextAndTheBlink) {
  // The key reader stops the blink around each window and starts it again,
  // so the cursor still blinks afterwards; the keys that close the windows
  // (and Alt-M, refused without a drawing) never reach the field.
  const std::string before = shotPath("before.png");
  const std::string after = shotPath("after.png");
  start("type 1\nwait 300\nshot " + before + "\nkey alt+t\nkey 2\nkey alt+d\nkey 3" +
        "\nkey alt+m\nkey f10\nkey 4\nwait 300\nshot " + after + "\nkey enter");
  std::string text;
  edit(text, field(ui::RealChars, StartWith::Empty));
  EXPECT_TRUE(Screen::shot(before).textAt(cellX(2), kY1, "_", gfx::YELLOW));
  EXPECT_TRUE(Screen::shot(after).textAt(cellX(2), kY1, "_", gfx::YELLOW));
  EXPECT_EQ(text, "1");
}

TEST_F(FieldEntryTest, AltSInsideAFieldIsLeftToTheField) {
  // With a drawing loaded, Alt-S served here would open the tool diameter's
  // own field, which would take the Enter that ends this one.
  start("type 5\nkey alt+s\nkey enter");
  app::drawingLoaded() = true;
  std::string text;
  edit(text, field(ui::RealChars, StartWith::Empty));
  EXPECT_EQ(text, "5");
}

}  // namespace
