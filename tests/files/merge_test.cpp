// Merge, checked on the drawing file it leaves: the colours of the merged
// drawing reconciled with the question and its answers, the records
// appended in the current drawing's file units, the header's counts and
// boxes matching the file, the refusal of a merge into the drawing itself
// under any name, Esc and a full disk at any moment leaving the old drawing
// whole, and Undo.
#include "files/merge.h"

#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/drawing_text.h"
#include "drawing/format.h"
#include "edit/edit_session.h"
#include "files/file_menu.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "support/file_size_limit.h"
#include "support/record_tally.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using edittest::Bytes;
using edittest::EditSession;

// The current drawing: one contour in colour 1, depth -1 and feedrate 10.
const std::string kCurrent = edittest::kPlainHeader +
                             "recordCount: 5\n"
                             "pointCount: 5\n"
                             "colourUsed: 1 1 0 0 0 0 0 0 0\n"
                             "colourDepth: 0 -1 -2 -3 -4 -5 -6 -7 -8\n"
                             "colourFeedrate: 0 10 20 30 40 50 60 70 80\n"
                             "records:\n"
                             "P 0 0 0\n"
                             "P 0 0 1\n"
                             "P 10 0 1\n"
                             "P 10 0 0\n"
                             "P 0 0 0\n";

// A drawing to merge of one contour in `colour`, with the depth and
// feedrate of that colour and the point count given.
std::string otherDrawing(int colour, float depth, float feedrate, int pointCount = 5) {
  std::string used = "colourUsed: 1";
  std::string depths = "colourDepth: 0";
  std::string feedrates = "colourFeedrate: 0";
  for (int c = 1; c <= 8; ++c) {
    used += c == colour ? " 1" : " 0";
    depths += " " + (c == colour ? std::to_string(depth) : std::to_string(-c));
    feedrates += " " + (c == colour ? std::to_string(feedrate) : std::to_string(10 * c));
  }
  const std::string pen = std::to_string(colour);
  return edittest::kPlainHeader + "recordCount: 5\npointCount: " + std::to_string(pointCount) +
         "\n" + used + "\n" + depths + "\n" + feedrates +
         "\nrecords:\n"
         "P 20 20 0\n"
         "P 20 20 " +
         pen + "\nP 30 20 " + pen + "\nP 30 30 " + pen + "\nP 0 0 0\n";
}

class MergeTest : public EditSession {
 protected:
  void writeOther(const std::string& text, const std::string& name = "OTHER.CWV") const {
    std::istringstream in(text);
    std::ofstream out(hostFile(name), std::ios::binary | std::ios::trunc);
    const drawing::TextConversion made = drawing::textToDrawing(in, out);
    ASSERT_TRUE(made.ok()) << made.error;
  }
  // The selector's name field cleared and `name` typed and accepted.
  static std::string choose(const std::string& name) {
    return "key ctrl+y\ntype " + name + "\nkey enter\n";
  }
  // Merges T:\OTHER.CWV, made from `other`, into the drawing made from
  // `current`, with `answers` for what the merge asks.
  void merge(const std::string& current, const std::string& other, const std::string& answers) {
    startWith(current);
    writeOther(other);
    input(choose("T:\\OTHER") + answers);
    files::MergeFile();
  }

  // The header on disk counts what the file holds: records, points and
  // arcs; its drawn box is the box of the drawn records.
  void expectHeaderMatchesRecords() const {
    const Bytes bytes = drawingBytes();
    const drawing::DrawingHeader header = headerOnDisk();
    const testsupport::RecordTally tally = testsupport::tallyRecords(bytes);
    EXPECT_TRUE(tally.whole);
    EXPECT_EQ(header.recordCount, tally.points + tally.arcs);
    EXPECT_EQ(header.arcCount, tally.arcs);
    EXPECT_EQ(header.pointCount + header.arcCount, header.recordCount);
    EXPECT_EQ(header.drawnBox, tally.drawnBox);
    EXPECT_EQ(drawing::header(), header);
  }
};

TEST_F(MergeTest, ColoursOfTheMergedDrawing) {
  struct Case {
    const char* name;
    int colour;  // the merged drawing's
    float depth;
    float feedrate;
    std::string answers;
    float depthAfter;  // of that colour in the merged header
    float feedrateAfter;
  };
  const Case cases[] = {
      // A colour the current drawing does not use comes with its values,
      // and nothing is asked.
      {"a new colour", 4, -9.5f, 45.0f, "", -9.5f, 45.0f},
      {"a shared colour with equal values", 1, -1.0f, 10.0f, "", -1.0f, 10.0f},
      {"a shared colour with another depth, Y", 1, -2.5f, 10.0f, "key y\n", -1.0f, 10.0f},
      {"another feedrate, N", 1, -1.0f, 99.0f, "key n\n", -1.0f, 99.0f},
      {"another depth, N", 1, -2.5f, 10.0f, "key n\n", -2.5f, 10.0f},
      {"Esc keeps the original", 1, -2.5f, 10.0f, "key esc\n", -1.0f, 10.0f},
      {"any other key keeps it", 1, -2.5f, 10.0f, "key q\n", -1.0f, 10.0f},
      {"a click at x 241 takes the merged values", 1, -2.5f, 12.0f, "click 241 100\n", -2.5f,
       12.0f},
      {"a click at x 240 keeps the original", 1, -2.5f, 12.0f, "click 240 100\n", -1.0f, 10.0f},
      {"a click outside the question keeps it", 1, -2.5f, 12.0f, "click 400 100\n", -1.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    merge(kCurrent, otherDrawing(c.colour, c.depth, c.feedrate), c.answers);
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_TRUE(files::menuDone());
    const drawing::DrawingHeader header = headerOnDisk();
    const auto i = static_cast<std::size_t>(c.colour);
    EXPECT_EQ(header.colourUsed[1], 1);
    EXPECT_EQ(header.colourUsed[i], 1);
    EXPECT_FLOAT_EQ(header.nciBlock.colourDepth[i], c.depthAfter);
    EXPECT_FLOAT_EQ(header.nciBlock.colourFeedrate[i], c.feedrateAfter);
    // The colours the merged drawing does not use keep their values.
    EXPECT_FLOAT_EQ(header.nciBlock.colourDepth[7], -7.0f);
    EXPECT_EQ(drawing::header(), header);
    testsupport::stopHeadless();
  }
}

// The question shows both drawings' values of the colour, each in 7
// places with 4 decimals.
TEST_F(MergeTest, TheQuestionShowsBothValues) {
  startWith(kCurrent);
  writeOther(otherDrawing(1, -2.5f, 120.0f));
  input(choose("T:\\OTHER"));
  EXPECT_THROW(files::MergeFile(), testsupport::ScriptUsedUp);
  constexpr int kX = 121 + 3;
  constexpr int kY = 51;
  EXPECT_TRUE(testsupport::textShown(kX, kY + 13, "      Original    Merge", gfx::WHITE));
  EXPECT_TRUE(testsupport::textShown(kX, kY + 23, "Speed: 10.0000  120.0000", gfx::WHITE));
  EXPECT_TRUE(testsupport::textShown(kX, kY + 33, "Depth: -1.0000  -2.5000", gfx::WHITE));
  // Nothing was written while the question waited.
  EXPECT_EQ(headerOnDisk().recordCount, 5);
}

// The records of the merged drawing follow the current drawing's own,
// its last move included, in the current drawing's file units; the header
// counts what the file holds however the merged drawing's header counted.
TEST_F(MergeTest, RecordsAppendedAndCountedAsWritten) {
  struct Case {
    const char* name;
    std::string current;
    std::string other;
    std::string appended;  // the record lines after the current drawing's
  };
  const std::string scaled = std::string(
      "scaleX: 2\nscaleY: 2\noffsetX: 1\noffsetY: 1\n"
      "recordCount: 3\npointCount: 3\n"
      "colourUsed: 1 1 0 0 0 0 0 0 0\n"
      "records:\nP 0 0 0\nP 0 0 1\nP 5 0 1\n");
  const Case cases[] = {
      {"a drawing in the stream's shape", kCurrent, otherDrawing(2, -2, 20),
       "P 20 20 0\nP 20 20 2\nP 30 20 2\nP 30 30 2\nP 0 0 0\n"},
      {"a merged header with no points counted", kCurrent, otherDrawing(2, -2, 20, 0),
       "P 20 20 0\nP 20 20 2\nP 30 20 2\nP 30 30 2\nP 0 0 0\n"},
      // The stream opens a contour that starts with a cut with a move of
      // its own, and keeps one move of several.
      {"a contour without its move, and moves in a row", kCurrent,
       edittest::kPlainHeader + "recordCount: 6\npointCount: 6\ncolourUsed: 1 0 1 0 0 0 0 0 0\n"
                                "records:\nP 5 5 2\nP 6 5 2\nP 7 7 0\nP 8 8 0\nP 8 8 2\nP 0 0 0\n",
       "P 5 5 0\nP 5 5 2\nP 6 5 2\nP 7 7 0\nP 8 8 0\nP 8 8 2\nP 0 0 0\n"},
      {"a current drawing with no points counted",
       [] {
         std::string text = kCurrent;
         text.replace(text.find("pointCount: 5"), 13, "pointCount: 0");
         return text;
       }(),
       otherDrawing(2, -2, 20), "P 20 20 0\nP 20 20 2\nP 30 20 2\nP 30 30 2\nP 0 0 0\n"},
      // Drawing units x = 2 * stored + 1: (21, 21) is stored as (10, 10).
      {"into a drawing with a scale and an offset", scaled,
       edittest::kPlainHeader + "recordCount: 4\npointCount: 4\ncolourUsed: 1 1 0 0 0 0 0 0 0\n"
                                "records:\nP 21 21 0\nP 21 21 1\nP 41 21 1\nP 1 1 0\n",
       "P 10 10 0\nP 10 10 1\nP 20 10 1\nP 0 0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.current);
    const std::string before = recordLines();
    writeOther(c.other);
    input(choose("T:\\OTHER") + "key n\n");
    files::MergeFile();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_EQ(recordLines(), before + c.appended);
    expectHeaderMatchesRecords();
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    EXPECT_FALSE(app::drawingExported());
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    testsupport::stopHeadless();
  }
}

// The drawing itself, reached by another name, is refused: nothing is
// copied, written or asked beyond the refusal.
TEST_F(MergeTest, AMergeIntoItselfIsRefusedUnderAnyName) {
  struct Case {
    const char* name;
    std::string typed;
  };
  const Case cases[] = {
      {"its own name", "T:\\DRAW"},
      {"another drive mapped onto its folder", "U:\\DRAW"},
      {"a path through a link to its folder", "T:\\LOOP\\DRAW"},
      {"a second name of the file, typed as its short alias", "T:\\SE1D82~1"},
      {"a relative path", "T:\\LOOP\\..\\DRAW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kCurrent);
    ASSERT_TRUE(dos::mapDrive('U', folder.path()));
    unlink(hostFile("LOOP").c_str());
    unlink(hostFile("second name.cwv").c_str());
    ASSERT_EQ(symlink(folder.path().c_str(), hostFile("LOOP").c_str()), 0);
    ASSERT_EQ(link(drawingPath().c_str(), hostFile("second name.cwv").c_str()), 0);
    ASSERT_EQ(dos::shortNameFor(folder.path(), "second name.cwv"), "SE1D82~1.CWV");
    const Bytes before = drawingBytes();
    input(choose(c.typed) + "key space\n");
    files::MergeFile();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_FALSE(files::menuDone());
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    EXPECT_FALSE(exists("CWVTEMP2.{T}"));
    testsupport::stopHeadless();
  }
}

TEST_F(MergeTest, EscInTheFileSelectorMergesNothing) {
  startWith(kCurrent);
  const Bytes before = drawingBytes();
  input("key esc\n");
  files::MergeFile();
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
  EXPECT_FALSE(files::menuDone());
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
}

// Esc pressed at any point of the pass, and a disk that fills at any
// point, leave the drawing as it was, byte for byte, with its header in
// memory.
TEST_F(MergeTest, AnInterruptedMergeLeavesTheOldDrawingWhole) {
  struct Case {
    const char* name;
    int escAtPoll;         // 0: no Esc
    rlim_t fileSizeLimit;  // 0: no limit
    bool merged;
  };
  const Case cases[] = {
      {"Esc at the first look", 1, 0, false},
      {"Esc a few records in", 3, 0, false},
      {"Esc in the middle", 60, 0, false},
      {"Esc near the end", 120, 0, false},
      {"no Esc", 0, 0, true},
      {"a disk too full for the undo copy", 0, 350, false},
      {"a disk full early in the appended records", 0, 700, false},
      {"a disk full in the middle of them", 0, 10000, false},
      {"a disk full at the last of them", 0, 20300, false},
  };
  // 2000 records to merge: 125 looks at the Esc watcher.
  const std::string other = edittest::longContour(2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kCurrent);
    writeOther(other);
    const Bytes before = drawingBytes();
    std::string script = choose("T:\\OTHER");
    if (c.escAtPoll > 0) script += "polls " + std::to_string(c.escAtPoll) + "\nkey esc\n";
    // The message of a merge that could not be written waits for a key.
    if (c.fileSizeLimit > 0) script += "key enter\n";
    // Colour 1 has other values in the merged drawing.
    if (c.merged) script += "key y\n";
    input(script);
    {
      std::optional<testsupport::FileSizeLimit> limit;
      if (c.fileSizeLimit > 0) limit.emplace(c.fileSizeLimit);
      files::MergeFile();
    }
    EXPECT_TRUE(files::menuDone());
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    if (c.merged) {
      EXPECT_NE(drawingBytes(), before);
      expectHeaderMatchesRecords();
    } else {
      EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
      EXPECT_EQ(drawingBytes(), before);
      EXPECT_EQ(drawing::header(), headerOnDisk());
      // The merge had begun: the undo copy was taken.
      if (c.escAtPoll > 0) {
        EXPECT_TRUE(exists("CWVTEMP2.{T}"));
      }
    }
    testsupport::stopHeadless();
  }
}

TEST_F(MergeTest, UndoBringsTheDrawingBackByteForByte) {
  startWith(kCurrent);
  const Bytes before = drawingBytes();
  writeOther(otherDrawing(1, -4.0f, 10.0f));
  input(choose("T:\\OTHER") + "key n\n");
  files::MergeFile();
  ASSERT_NE(drawingBytes(), before);
  app::Undo();
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(drawing::header(), headerOnDisk());
}

}  // namespace
