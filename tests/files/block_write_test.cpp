// Block write, checked on the block file it leaves: what a region takes
// out of a drawing and how each piece is opened and closed, the block's
// own header, the name question with the overwrite question, Esc at every
// step, and the current drawing left alone.
#include "files/block_write.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "drawing/drawing_text.h"
#include "drawing/format.h"
#include "edit/edit_session.h"
#include "files/file_menu.h"
#include "settings/config.h"
#include "support/file_size_limit.h"
#include "support/record_tally.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using edittest::Bytes;
using edittest::EditSession;

// Two contours, colour 3 and colour 5.
const std::string kTwoColours = edittest::kPlainHeader +
                                "recordCount: 9\n"
                                "colourUsed: 1 0 0 1 0 1 0 0 0\n"
                                "records:\n"
                                "P 10 10 0\n"
                                "P 10 10 3\n"
                                "P 20 10 3\n"
                                "P 20 20 3\n"
                                "P 30 30 0\n"
                                "P 30 30 5\n"
                                "P 40 30 5\n"
                                "P 40 40 5\n"
                                "P 0 0 0\n";

// One contour along y = 0 and back along y = 20.
const std::string kOneContour = edittest::kPlainHeader +
                                "recordCount: 8\n"
                                "colourUsed: 1 0 0 1 0 0 0 0 0\n"
                                "records:\n"
                                "P 0 0 0\n"
                                "P 0 0 3\n"
                                "P 10 0 3\n"
                                "P 20 0 3\n"
                                "P 30 0 3\n"
                                "P 30 20 3\n"
                                "P 0 20 3\n"
                                "P 0 0 0\n";

// A contour with a half circle below y = 0 from (10, 0) to (20, 0), in a
// drawing with a pending scale: stored x and y are halved.
const std::string kScaledWithArc =
    "offsetX: 0\noffsetY: 0\nscaleX: 2\nscaleY: 2\n"
    "recordCount: 7\n"
    "colourUsed: 1 0 1 0 0 0 0 0 0\n"
    "hasArcs: 1\n"
    "records:\n"
    "P 0 0 0\n"
    "P 0 0 2\n"
    "P 5 0 2\n"
    "A 1 5 0 10 0 7.5 0 2\n"
    "P 15 0 2\n"
    "P 15 10 2\n"
    "P 0 0 0\n";

class BlockWriteTest : public EditSession {
 protected:
  // The block's name field cleared and `name` typed and accepted.
  static std::string name(const std::string& typed) {
    return "key ctrl+y\ntype " + typed + "\nkey enter\n";
  }
  std::string blockText(const std::string& hostName = "BLOCK.CWV") const {
    std::ifstream in(hostFile(hostName), std::ios::binary);
    std::ostringstream out;
    const drawing::TextConversion dumped = drawing::drawingToText(in, out);
    EXPECT_TRUE(dumped.ok()) << dumped.error;
    const std::string text = out.str();
    const std::size_t at = text.find("records:\n");
    return at == std::string::npos ? std::string() : text.substr(at + 9);
  }
  // The block's header counts its records and holds their drawn box; it
  // is the current header in all else but the mapping, which is folded.
  void expectBlockHeaderMatches(const drawing::DrawingHeader& current) const {
    const Bytes bytes = fileBytes(hostFile("BLOCK.CWV"));
    ASSERT_GE(bytes.size(), drawing::DrawingHeader::kSize);
    const drawing::DrawingHeader header = *drawing::decodeHeader(bytes);
    const testsupport::RecordTally tally = testsupport::tallyRecords(bytes);
    EXPECT_TRUE(tally.whole);
    EXPECT_EQ(header.recordCount, tally.points + tally.arcs);
    EXPECT_EQ(header.arcCount, tally.arcs);
    EXPECT_EQ(header.pointCount + header.arcCount, header.recordCount);
    EXPECT_EQ(header.drawnBox, tally.drawnBox);
    drawing::DrawingHeader expected = header;
    drawing::rebuildFullBox(expected);
    EXPECT_EQ(header.fullBox, expected.fullBox);
    EXPECT_EQ(header.scaleX, 1.0f);
    EXPECT_EQ(header.offsetX, 0.0f);
    EXPECT_EQ(header.nciBlock, current.nciBlock);
    EXPECT_EQ(header.colourUsed, current.colourUsed);
    EXPECT_EQ(header.hasArcs, current.hasArcs);
  }
};

TEST_F(BlockWriteTest, WritesWhatTheRegionHolds) {
  struct Case {
    const char* name;
    const std::string& drawing;
    std::string (*pick)();
    std::string records;
  };
  const Case cases[] = {
      // The swatch column beside every swatch chooses nothing.
      {"a region that selects nothing", kTwoColours, [] { return clickSwatch(7); }, "P -0 -0 0\n"},
      // A move to the point before the run, a zero-length cut there in the
      // run's pen, the run, and a move to the run's last point.
      {"a run in the middle of a contour", kOneContour, [] { return dragWindow(9, -2, 21, 2); },
       "P 10 0 0\n"
       "P 10 0 3\n"
       "P 20 0 3\n"
       "P 20 0 0\n"
       "P -0 -0 0\n"},
      // The contour's first cut starts at its move, which is no colour 5.
      {"a colour", kTwoColours, [] { return clickSwatch(5); },
       "P 30 30 0\n"
       "P 30 30 5\n"
       "P 40 30 5\n"
       "P 40 40 5\n"
       "P 40 40 0\n"
       "P -0 -0 0\n"},
      // An arc's piece opens at its start point; records come in drawing
      // units.
      {"an arc", kScaledWithArc, [] { return dragWindow(8, -7, 22, 2); },
       "P 10 0 0\n"
       "P 10 0 2\n"
       "A 1 10 0 20 0 15 0 2\n"
       "P 20 0 0\n"
       "P -0 -0 0\n"},
      // Every record, through the stream's contour rules: the second
      // contour's move stays and the stream opens it with its own.
      {"All", kTwoColours, [] { return clickAll(); },
       "P 10 10 0\n"
       "P 10 10 3\n"
       "P 20 10 3\n"
       "P 20 20 3\n"
       "P 30 30 0\n"
       "P 30 30 0\n"
       "P 30 30 5\n"
       "P 40 30 5\n"
       "P 40 40 5\n"
       "P 0 0 0\n"
       "P -0 -0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.drawing);
    std::filesystem::remove(hostFile("BLOCK.CWV"));
    const Bytes before = drawingBytes();
    const drawing::DrawingHeader current = drawing::header();
    input(name("T:\\BLOCK") + c.pick());
    files::WriteBlock();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_TRUE(files::menuDone());
    EXPECT_EQ(blockText(), c.records);
    expectBlockHeaderMatches(current);
    // The current drawing and its header are as they were.
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(drawing::header(), current);
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    testsupport::stopHeadless();
  }
}

// The name starts as the drawing directory; it is cut at its file name's
// first full stop and given .CWV; a name that exists asks whether to
// overwrite it.
TEST_F(BlockWriteTest, TheBlocksName) {
  struct Case {
    const char* name;
    std::string script;
    bool answered;
    std::string blockName;
  };
  const Case cases[] = {
      {"typed after the drawing directory", "type PART.TXT\nkey enter\n", true,
       "T:\\DIR.V2\\PART.CWV"},
      {"Esc", "type PART\nkey esc\n", false, ""},
      {"an existing name overwritten", "type OLD\nkey enter\nkey y\n", true, "T:\\DIR.V2\\OLD.CWV"},
      {"an existing name kept, another typed",
       "type OLD\nkey enter\nkey n\nkey backspace\ntype 2\nkey enter\n", true,
       "T:\\DIR.V2\\OL2.CWV"},
      {"the overwrite question left with Esc", "type OLD\nkey enter\nkey esc\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kTwoColours);
    std::filesystem::create_directories(hostFile("DIR.V2"));
    std::ofstream(hostFile("DIR.V2/OLD.CWV")) << "old";
    settings::working().drawingPath = "T:\\DIR.V2";
    input(c.script);
    std::string blockName;
    EXPECT_EQ(files::AskBlockName(blockName), c.answered);
    if (c.answered) {
      EXPECT_EQ(blockName, c.blockName);
    } else {
      EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    }
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

// Esc at the name question writes nothing and leaves the File menu open;
// Esc at the region pick finishes it; Esc in the pass, and a disk that
// fills, delete the partial block, and a block file of that name keeps
// what it held.
TEST_F(BlockWriteTest, WhatIsLeftWhenItIsStopped) {
  struct Case {
    const char* name;
    std::string script;
    rlim_t fileSizeLimit;  // 0: none
    bool menuDone;
  };
  const Case cases[] = {
      {"Esc at the name", "key esc\n", 0, false},
      {"Esc at the region pick", name("T:\\BLOCK") + "key y\nkey esc\n", 0, true},
      {"Esc in the pass", name("T:\\BLOCK") + "key y\n" + clickAll() + "polls 5\nkey esc\n", 0,
       true},
      {"a full disk", name("T:\\BLOCK") + "key y\n" + clickAll() + "key enter\n", 5000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(2000));
    std::ofstream(hostFile("BLOCK.CWV")) << "old block";
    const Bytes before = drawingBytes();
    input(c.script);
    {
      std::optional<testsupport::FileSizeLimit> limit;
      if (c.fileSizeLimit > 0) limit.emplace(c.fileSizeLimit);
      files::WriteBlock();
    }
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_EQ(files::menuDone(), c.menuDone);
    EXPECT_EQ(fileBytes(hostFile("BLOCK.CWV")),
              Bytes({'o', 'l', 'd', ' ', 'b', 'l', 'o', 'c', 'k'}));
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(drawing::header(), headerOnDisk());
    testsupport::stopHeadless();
  }
}

}  // namespace
