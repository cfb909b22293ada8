// Get info: the information window's name, size, date and 12-hour time,
// and for drawings their lines, arcs and total as the header counts them;
// the menu of the three kinds, by key and by click, through the file
// selector.
#include "files/file_info.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <utime.h>

#include "drawing/format.h"
#include "edit/edit_session.h"
#include "files/file_selector.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "support/headless_session.h"
#include "support/screen_text.h"

namespace {

using edittest::EditSession;
using testsupport::textShown;

// The window's inside starts at (441, 76); its lines are at x 3.
constexpr int kLineX = 441 + 3;
constexpr int kTop = 76;
// A value stands seven characters after its line's start.
constexpr int kValueX = kLineX + 7 * 8;

struct Stamp {
  int year, month, day, hour, minute;
};

class FileInfoTest : public EditSession {
 protected:
  // The host file `name` in the scratch folder (drive T:) with `bytes`,
  // last written at the local time `stamp`.
  void makeFile(const std::string& name, const std::string& bytes, Stamp stamp) const {
    std::ofstream(hostFile(name), std::ios::binary) << bytes;
    std::tm local{};
    local.tm_year = stamp.year - 1900;
    local.tm_mon = stamp.month - 1;
    local.tm_mday = stamp.day;
    local.tm_hour = stamp.hour;
    local.tm_min = stamp.minute;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const utimbuf times{when, when};
    ASSERT_EQ(utime(hostFile(name).c_str(), &times), 0);
  }
  static std::string headerBytes(int32_t records, int32_t points, int32_t arcs, bool hasArcs) {
    drawing::DrawingHeader header;
    header.recordCount = records;
    header.pointCount = points;
    header.arcCount = arcs;
    header.hasArcs = hasArcs ? 1 : 0;
    const auto bytes = drawing::encodeHeader(header);
    return std::string(bytes.begin(), bytes.end());
  }
  static bool shows(int y, const std::string& label, const std::string& value) {
    return textShown(kLineX, kTop + y, label, gfx::WHITE) &&
           textShown(kValueX, kTop + y, value, gfx::YELLOW);
  }
};

TEST_F(FileInfoTest, TheWindowShowsTheFile) {
  struct Line {
    int y;
    std::string label;
    std::string value;
  };
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    Stamp stamp;
    files::SelectorKind kind;
    std::vector<Line> lines;
    bool arcsLine;
  };
  using files::SelectorKind;
  const Case cases[] = {
      {"a time at noon",
       "NOON.NCI",
       "hello world",
       {2024, 3, 7, 12, 5},
       SelectorKind::InfoNci,
       {{3, "Name : ", "NOON.NCI"},
        {13, "Size : ", "11"},
        {23, "Date : ", "3/7/2024"},
        {33, "Time : ", "12:05 pm"}},
       false},
      {"a time after midnight",
       "NIGHT.NC",
       "",
       {2019, 12, 31, 0, 5},
       SelectorKind::InfoNc,
       {{13, "Size : ", "0"}, {23, "Date : ", "12/31/2019"}, {33, "Time : ", "12:05 am"}},
       false},
      {"a time in the morning",
       "MORNING.NC",
       "G0",
       {2021, 10, 1, 9, 5},
       SelectorKind::InfoNc,
       {{23, "Date : ", "10/1/2021"}, {33, "Time : ", "9:05 am"}},
       false},
      {"an hour after noon",
       "LATE.NCI",
       "",
       {2021, 1, 2, 23, 59},
       SelectorKind::InfoNci,
       {{33, "Time : ", "11:59 pm"}},
       false},
      // Before arc conversion the header's record count is both the lines
      // and the total, whatever the other counts hold.
      {"a drawing before arc conversion",
       "PLAIN.CWV",
       headerBytes(7, 3, 2, false),
       {2024, 3, 7, 12, 5},
       SelectorKind::InfoDrawing,
       {{3, "Name : ", "PLAIN.CWV"},
        {13, "Size : ", "313"},
        {43, "Lines: ", "7"},
        {63, "Total: ", "7"}},
       false},
      {"a drawing with arcs",
       "ARCS.CWV",
       headerBytes(9, 5, 2, true),
       {2024, 3, 7, 12, 5},
       SelectorKind::InfoDrawing,
       {{43, "Lines: ", "5"}, {53, "Arcs : ", "2"}, {63, "Total: ", "7"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(3));
    makeFile(c.file, c.bytes, c.stamp);
    EXPECT_THROW(files::ShowFileInfo("T:\\" + c.file, c.kind), testsupport::ScriptUsedUp);
    for (const Line& line : c.lines) {
      SCOPED_TRACE(line.label);
      EXPECT_TRUE(shows(line.y, line.label, line.value));
    }
    EXPECT_EQ(textShown(kLineX, kTop + 53, "Arcs : ", gfx::WHITE), c.arcsLine);
    testsupport::stopHeadless();
  }
}

// The window closes on a key or a click and leaves the key read for the
// selector.
TEST_F(FileInfoTest, TheWindowClosesOnAKeyOrAClick) {
  struct Case {
    const char* name;
    std::string script;
    uint8_t key;
  };
  const Case cases[] = {
      {"Esc", "key esc\n", ui::KEY_ESC},
      {"another key", "key q\n", 'Q'},
      {"a click", "click 300 300\n", ui::KEY_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(3));
    makeFile("A.NC", "", {2024, 3, 7, 12, 5});
    input(c.script);
    files::ShowFileInfo("T:\\A.NC", files::SelectorKind::InfoNc);
    EXPECT_EQ(ui::currentKey().code, c.key);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

// Each kind of the menu, by its key or a click on its row, runs the
// selector for its extension; the file chosen is shown.
TEST_F(FileInfoTest, TheMenuChoosesTheKind) {
  struct Case {
    const char* name;
    std::string choice;
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {
      {"V: drawings", "key v\n", "T:\\PART", "PART.CWV"},
      {"I: NCI files", "key i\n", "T:\\PART", "PART.NCI"},
      {"N: NC files", "key n\n", "T:\\PART", "PART.NC"},
      {"a click on the CWV row", "click 150 152\n", "T:\\PART", "PART.CWV"},
      {"a click on the NCI row", "click 150 162\n", "T:\\PART", "PART.NCI"},
      {"a click on the NC row", "click 150 174\n", "T:\\PART", "PART.NC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(3));
    for (const char* name : {"PART.CWV", "PART.NCI", "PART.NC"}) {
      makeFile(name, headerBytes(1, 1, 0, false), {2024, 3, 7, 12, 5});
    }
    input(c.choice + "key ctrl+y\ntype " + c.typed + "\nkey enter\n");
    EXPECT_THROW(files::ShowFileInfoMenu(), testsupport::ScriptUsedUp);
    EXPECT_TRUE(shows(3, "Name : ", c.shown));
    testsupport::stopHeadless();
  }
}

TEST_F(FileInfoTest, TheMenuEndsWithEscOrAClickOutside) {
  struct Case {
    const char* name;
    std::string script;
    bool beeps;
  };
  const Case cases[] = {
      {"Esc", "key esc\n", false},
      {"a click right of the kinds", "click 200 160\n", false},
      {"a click outside", "click 400 400\n", false},
      {"Enter does nothing, then Esc", "key enter\nkey esc\n", false},
      {"another key beeps, then Esc", "key q\nkey esc\n", true},
      // The selector left with Esc comes back to the menu.
      {"a kind left in the selector, then Esc", "key v\nkey esc\nkey esc\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(3));
    input(c.script);
    files::ShowFileInfoMenu();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_EQ(ui::popupDepth(), 0);
    const std::vector<std::string>& events = headless::events();
    EXPECT_EQ(std::find(events.begin(), events.end(), "tone 440 12") != events.end(), c.beeps);
    testsupport::stopHeadless();
  }
}

}  // namespace
