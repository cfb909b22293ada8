// The side panel's value entries on a drawing file in a scratch folder:
// clicks on the depth, feedrate and tool-diameter rows, Alt-S, and the
// depth and feedrate tables of the 'C' key, each checked in the file.
#include "ui/side_panel_entry.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"

namespace {

using testsupport::pixel;

// A record behind the header, which no entry may touch.
const std::vector<uint8_t> kRecordBytes = {1, 0, 0, 128, 63, 0, 0, 0, 64, 3};

// Whether `text` stands at (x, y) in `colour` on dark grey.
bool textAt(int x, int y, std::string_view text, int colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const bool set = (glyph[static_cast<size_t>(row)] & (0x80 >> column)) != 0;
        const int px = x + static_cast<int>(i) * 8 + column;
        if (pixel(px, y + row) != (set ? colour : gfx::DARKGRAY)) return false;
      }
    }
  }
  return true;
}

class SidePanelEntryTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  // A session on the drawing T:\PART.CWV, colours `colours` in use, colour
  // c's depth -c and feedrate 10 c, tool diameter 0.25. The file on disk
  // holds another depth for colour 0, so that a header written shows.
  void start(const std::string& script, std::initializer_list<int> colours, bool loaded = true) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
    ASSERT_TRUE(dos::mapDrive('T', folder_.path()));
    app::drawingLoaded() = loaded;
    drawing::DrawingHeader& header = drawing::header();
    header.colourUsed.fill(0);
    for (const int c : colours) header.colourUsed[static_cast<size_t>(c)] = 1;
    for (int c = 0; c <= 8; ++c) {
      header.nciBlock.colourDepth[static_cast<size_t>(c)] = -static_cast<float>(c);
      header.nciBlock.colourFeedrate[static_cast<size_t>(c)] = 10.0f * static_cast<float>(c);
    }
    header.nciBlock.toolDiameter = 0.25f;
    if (loaded) {
      app::drawingName() = "T:\\PART";
      drawing::DrawingHeader onDisk = header;
      onDisk.nciBlock.colourDepth[0] = 99.0f;
      writeFile(onDisk);
    }
  }

  void writeFile(const drawing::DrawingHeader& header) const {
    const auto bytes = drawing::encodeHeader(header);
    std::ofstream out(folder_.file("PART.CWV"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    out.write(reinterpret_cast<const char*>(kRecordBytes.data()),
              static_cast<std::streamsize>(kRecordBytes.size()));
  }

  // The header in the file; the records behind it must be as written.
  drawing::DrawingHeader fileHeader() const {
    std::ifstream in(folder_.file("PART.CWV"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes.size(), drawing::DrawingHeader::kSize + kRecordBytes.size());
    EXPECT_TRUE(std::equal(kRecordBytes.begin(), kRecordBytes.end(),
                           bytes.begin() + drawing::DrawingHeader::kSize));
    return drawing::decodeHeader(bytes).value_or(drawing::DrawingHeader{});
  }
  bool fileWritten() const { return fileHeader().nciBlock.colourDepth[0] != 99.0f; }

  static void click(int x, int y) {
    ui::releaseX() = x;
    ui::releaseY() = y;
  }

  template <typename Command>
  static void run(Command command) {
    try {
      command();
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the entry did not end";
    }
    EXPECT_FALSE(ui::editActive());
    // The script ran as the test meant it: every step was taken.
    EXPECT_EQ(headless::stepsLeft(), 0u);
  }

  std::string shotPath(const std::string& name) const { return folder_.file(name); }

 private:
  testsupport::ScratchFolder folder_;
};

// The middle of colour c's depth row and feedrate row.
int depthRowY(int colour) {
  return 10 * colour + 48;
}
int feedrateRowY(int colour) {
  return 10 * colour + 152;
}

struct RowCase {
  const char* name;
  std::vector<int> colours;
  int clickY;
  const char* script;
  int colour;  // whose value changed; 0 when none
  float value;
};

TEST_F(SidePanelEntryTest, ADepthRowEditsTheDepthsOfTheColoursInUse) {
  const RowCase cases[] = {
      {"a depth typed", {1, 3, 4}, depthRowY(3), "type -2.5\nkey enter", 3, -2.5f},
      {"a minus alone gives 0", {1, 3, 4}, depthRowY(3), "type -\nkey enter", 3, 0.0f},
      {"Enter on the empty field keeps the depth", {1, 3, 4}, depthRowY(3), "key enter", 0, 0},
      {"Esc keeps the depth", {1, 3, 4}, depthRowY(3), "type 5\nkey esc", 0, 0},
      {"Up from the first colour in use wraps to the last",
       {1, 3, 4},
       depthRowY(1),
       "key up\ntype -7\nkey enter",
       4,
       -7.0f},
      {"Down from the last wraps to the first",
       {1, 3, 4},
       depthRowY(4),
       "key kpdown\ntype -7\nkey enter",
       1,
       -7.0f},
      {"Down skips the colours not in use",
       {1, 3, 4},
       depthRowY(1),
       "key down\ntype -7\nkey enter",
       3,
       -7.0f},
      {"with one colour in use Up stays on it",
       {3},
       depthRowY(3),
       "key up\ntype -7\nkey enter",
       3,
       -7.0f},
      {"the boundary of two rows belongs to the upper",
       {3, 4},
       10 * 3 + 53,
       "type -7\nkey enter",
       3,
       -7.0f},
      {"a positive depth, made negative",
       {1, 3, 4},
       depthRowY(3),
       "type 2\nkey enter\nkey y",
       3,
       -2.0f},
      {"a positive depth, kept", {1, 3, 4}, depthRowY(3), "type 2\nkey enter\nkey n", 3, 2.0f},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script, {});
    for (const int colour : c.colours)
      drawing::header().colourUsed[static_cast<size_t>(colour)] = 1;
    click(40, c.clickY);
    run(ui::SidePanelClick);
    const drawing::DrawingHeader written = fileHeader();
    EXPECT_TRUE(fileWritten());
    for (int colour = 1; colour <= 8; ++colour) {
      SCOPED_TRACE(colour);
      const float expected = colour == c.colour ? c.value : -static_cast<float>(colour);
      EXPECT_EQ(written.nciBlock.colourDepth[static_cast<size_t>(colour)], expected);
      EXPECT_EQ(drawing::header().nciBlock.colourDepth[static_cast<size_t>(colour)], expected);
    }
    EXPECT_EQ(written.nciBlock.colourFeedrate, drawing::header().nciBlock.colourFeedrate);
  }
}

TEST_F(SidePanelEntryTest, AFeedrateRowEditsTheFeedratesWithoutTheDepthQuestion) {
  const RowCase cases[] = {
      {"a feedrate typed", {2, 6}, feedrateRowY(6), "type 12.5\nkey enter", 6, 12.5f},
      {"Up from the first wraps to the last",
       {2, 6},
       feedrateRowY(2),
       "key up\ntype 7\nkey enter",
       6,
       7.0f},
      {"Enter keeps a feedrate of more than two decimals",
       {2, 6},
       feedrateRowY(6),
       "key enter",
       0,
       0},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script, {});
    for (const int colour : c.colours)
      drawing::header().colourUsed[static_cast<size_t>(colour)] = 1;
    // A positive depth, which only the depth rows ask about.
    drawing::header().nciBlock.colourDepth[2] = 1.0f;
    drawing::header().nciBlock.colourFeedrate[6] = 60.125f;
    click(40, c.clickY);
    run(ui::SidePanelClick);
    const drawing::DrawingHeader written = fileHeader();
    for (int colour = 1; colour <= 8; ++colour) {
      SCOPED_TRACE(colour);
      const float before = colour == 6 ? 60.125f : 10.0f * static_cast<float>(colour);
      EXPECT_EQ(written.nciBlock.colourFeedrate[static_cast<size_t>(colour)],
                colour == c.colour ? c.value : before);
    }
    EXPECT_EQ(written.nciBlock.colourDepth[2], 1.0f);
  }
}

TEST_F(SidePanelEntryTest, ClicksElsewhereDoNothing) {
  struct Case {
    const char* name;
    int x, y;
    bool inPanel;
  };
  const Case cases[] = {
      {"the depth row of a colour not in use", 40, depthRowY(2), true},
      {"the feedrate row of a colour not in use", 40, feedrateRowY(5), true},
      {"the drawing area", 300, 300, false},
      {"the side panel's toggles", 40, 290, false},
      {"a release already taken", -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("", {1, 3});
    ui::currentKey().code = 'B';
    click(c.x, c.y);
    run(ui::SidePanelClick);
    EXPECT_FALSE(fileWritten());
    EXPECT_EQ(drawing::header().nciBlock.colourDepth[1], -1.0f);
    // A release outside the panel leaves the key the main loop set.
    if (!c.inPanel) {
      EXPECT_EQ(ui::currentKey().code, 'B');
    }
  }
}

TEST_F(SidePanelEntryTest, TheToolDiameterRowAndAltSEditTheToolDiameter) {
  struct Case {
    const char* name;
    bool byAltS;
    const char* script;
    float expected;
    bool written;
  };
  const Case cases[] = {
      {"the row", false, "type 0.5\nkey enter", 0.5f, true},
      {"the row, ended with Tab", false, "type 0.5\nkey tab", 0.5f, true},
      {"Alt-S", true, "key alt+s\ntype 0.125\nkey enter\nkey a", 0.125f, true},
      {"Alt-S left with Esc writes nothing", true, "key alt+s\ntype 3\nkey esc\nkey a", 0.25f,
       false},
      {"Alt-S with nothing typed writes nothing", true, "key alt+s\nkey enter\nkey a", 0.25f,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script, {1});
    if (c.byAltS) {
      run(ui::ReadCommandKey);
      // The key reader goes on to the next key.
      EXPECT_EQ(ui::currentKey().code, 'A');
    } else {
      click(50, 255);
      run(ui::SidePanelClick);
    }
    EXPECT_EQ(drawing::header().nciBlock.toolDiameter, c.expected);
    EXPECT_EQ(fileWritten(), c.written || !c.byAltS);
    EXPECT_EQ(fileHeader().nciBlock.toolDiameter, c.written ? c.expected : 0.25f);
    // The value in yellow, four decimals in a width of 6.
    EXPECT_TRUE(textAt(28, 252, ui::formatReal(c.expected, 6, 4), gfx::YELLOW));
  }
}

TEST_F(SidePanelEntryTest, WithoutADrawingTheToolDiameterIsRefused) {
  for (const bool byAltS : {false, true}) {
    SCOPED_TRACE(byAltS ? "Alt-S" : "the row");
    start(byAltS ? "key alt+s\nkey a" : "", {}, false);
    // A header read or written without a drawing would end the test
    // program through the fatal-error exit.
    if (byAltS) {
      run(ui::ReadCommandKey);
    } else {
      click(50, 255);
      run(ui::SidePanelClick);
    }
    EXPECT_EQ(drawing::header().nciBlock.toolDiameter, 0.25f);
    const std::vector<std::string>& events = headless::events();
    EXPECT_NE(std::find(events.begin(), events.end(), "tone 440 12"), events.end());
  }
}

TEST_F(SidePanelEntryTest, TheContourKeyEditsTheTablesInTurnAndWritesThem) {
  const std::string pressed = shotPath("pressed.png");
  // Depth of colour 2, Tab, its feedrate, Tab, the tool diameter, Tab, the
  // depths again, left with Esc twice.
  start("type -1\nkey tab\ntype 20\nshot " + pressed +
            "\nkey tab\ntype 0.125\nkey tab\nkey esc\nkey esc",
        {2, 5});
  run(ui::EditContourTable);
  const drawing::DrawingHeader written = fileHeader();
  // The file's header was read first: its colour 0 depth is the one written.
  EXPECT_EQ(written.nciBlock.colourDepth[0], 99.0f);
  EXPECT_EQ(written.nciBlock.colourDepth[2], -1.0f);
  EXPECT_EQ(written.nciBlock.colourDepth[5], -5.0f);
  EXPECT_EQ(written.nciBlock.colourFeedrate[2], 20.0f);
  EXPECT_EQ(written.nciBlock.toolDiameter, 0.125f);
  // The frame and the side panel's values are drawn again afterwards.
  EXPECT_TRUE(textAt(4, 137, "feedrates", gfx::WHITE));
  EXPECT_TRUE(textAt(28, 197, ui::formatReal(50.0f, 6, 2), gfx::YELLOW));
  // The Contour heading is pressed while the tables are edited, and
  // released afterwards.
  png::Picture picture;
  std::string error;
  ASSERT_TRUE(png::read(pressed, picture, error)) << error;
  EXPECT_EQ(picture.rgb[static_cast<size_t>(21 * picture.width + 40)], gfx::framebuffer().rgb[0]);
  EXPECT_EQ(pixel(40, 21), gfx::DARKGRAY);
}

TEST_F(SidePanelEntryTest, TheContourKeyAsksAboutPositiveDepths) {
  struct Case {
    const char* name;
    const char* answer;
    float expected;
  };
  const Case cases[] = {{"made negative", "key y", -3.0f}, {"kept", "key n", 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(std::string("type 3\nkey enter\nkey enter\n") + c.answer, {2, 5});
    run(ui::EditContourTable);
    EXPECT_EQ(fileHeader().nciBlock.colourDepth[2], c.expected);
  }
}

TEST_F(SidePanelEntryTest, TheContourKeyNeedsTheDrawingFile) {
  start("", {2}, false);
  app::drawingName() = "T:\\GONE";
  run(ui::EditContourTable);
  const std::vector<std::string>& events = headless::events();
  EXPECT_NE(std::find(events.begin(), events.end(), "tone 440 12"), events.end());
  EXPECT_EQ(ui::popupDepth(), 0);
}

}  // namespace
