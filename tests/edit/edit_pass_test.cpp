// The edit pass: its buffer sizes, a pending scale and offset folded into
// the header and applied to the records, the working file taking the
// drawing's place with the new counts, the arc flags, and a pass thrown
// away or one that cannot begin.
#include "edit/edit_pass.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/edit_session.h"
#include "settings/config.h"

namespace {

using edittest::EditSession;

TEST(EditPassBuffers, TwoStreamsShareASmallBlock) {
  struct Case {
    int32_t largestFreeBlock;
    uint32_t bufferBytes;
  };
  const Case cases[] = {
      {400000, 65280}, {157560, 65280},  // 2 x 64 KiB + 26488: still the full buffers
      {157559, 65279},                   // half of it less 13500
      {100000, 36500}, {27002, 1},       // less than the margin is left: the smallest buffer
      {0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.largestFreeBlock);
    EXPECT_EQ(edit::editBufferBytes(c.largestFreeBlock), c.bufferBytes);
  }
}

// A drawing stored at scale (2, 3) and moved by (10, -6).
const std::string kScaled =
    "drawnBox: 0 0 4 2\n"
    "offsetX: 10\n"
    "offsetY: -6\n"
    "scaleX: 2\n"
    "scaleY: 3\n"
    "recordCount: 4\n"
    "colourUsed: 1 1 0 0 0 0 0 0 0\n"
    "records:\n"
    "P 0 0 0\n"
    "P 0 0 1\n"
    "P 4 2 1\n"
    "P -5 2 0\n";

class EditPassTest : public EditSession {
 protected:
  // Every record through the pass unchanged, and the working file finished.
  static void copyRecords() {
    drawing::DrawingStream& input = edit::editInput();
    while (true) {
      input.readRecord();
      if (input.status() != drawing::StreamStatus::Ok) break;
      edit::editOutput().writeRecord();
    }
    edit::editOutput().finish();
  }
};

TEST_F(EditPassTest, APendingScaleAndOffsetEndUpInTheRecords) {
  startWith(kScaled);
  ASSERT_TRUE(edit::beginEditPass());
  const drawing::DrawingHeader& header = drawing::header();
  EXPECT_EQ(header.scaleX, 1.0f);
  EXPECT_EQ(header.scaleY, 1.0f);
  EXPECT_EQ(header.offsetX, 0.0f);
  EXPECT_EQ(header.offsetY, 0.0f);
  EXPECT_EQ(header.drawnBox, (drawing::ExtentsBox{10, -6, 18, 0}));
  // The origin is taken in as well.
  EXPECT_EQ(header.fullBox, (drawing::ExtentsBox{0, -6, 18, 0}));
  // The working file starts with the header as it now stands.
  edit::editOutput().flush();
  const edittest::Bytes working = fileBytes(hostFile("CWVTEMP1.CWV"));
  ASSERT_GE(working.size(), drawing::DrawingHeader::kSize);
  const auto expected = drawing::encodeHeader(header);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), working.begin()));

  copyRecords();
  ASSERT_EQ(edit::acceptEditPass(), dos::kOk);
  EXPECT_EQ(recordLines(),
            "P 10 -6 0\n"
            "P 10 -6 1\n"
            "P 18 0 1\n"
            "P 0 0 0\n"
            "P -0 -0 0\n");
  const drawing::DrawingHeader onDisk = headerOnDisk();
  EXPECT_EQ(onDisk, drawing::header());
  EXPECT_EQ(onDisk.recordCount, 5);
  EXPECT_EQ(onDisk.pointCount, 5);
  EXPECT_EQ(onDisk.arcCount, 0);
  EXPECT_EQ(onDisk.scaleX, 1.0f);
  EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
  EXPECT_FALSE(exists("CWVTEMP1.CWV"));
}

// A negative scale turns the stored box over; folded, it is a box again.
TEST_F(EditPassTest, AMirroringScaleKeepsTheBoxInOrder) {
  startWith(
      "drawnBox: 1 2 4 6\n"
      "offsetX: 0\n"
      "offsetY: 0\n"
      "scaleX: -1\n"
      "scaleY: 1\n"
      "recordCount: 2\n"
      "records:\n"
      "P 1 2 0\n"
      "P 0 0 0\n");
  ASSERT_TRUE(edit::beginEditPass());
  EXPECT_EQ(drawing::header().drawnBox, (drawing::ExtentsBox{-4, 2, -1, 6}));
  edit::abandonEditPass(edit::AfterAbandon::Keep);
}

TEST_F(EditPassTest, AcceptedArcConversionIsRecorded) {
  struct Case {
    const char* name;
    edit::ArcsConverted arcs;
    uint8_t hasArcs;
    float tolerance;
  };
  const Case cases[] = {
      {"arcs converted", edit::ArcsConverted::Yes, 1, 0.05f},
      {"no arcs converted: the header keeps its own", edit::ArcsConverted::No, 0, 0.0001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kScaled);
    ASSERT_TRUE(edit::beginEditPass());
    copyRecords();
    ASSERT_EQ(edit::acceptEditPass(c.arcs, 0.05f), dos::kOk);
    const drawing::DrawingHeader onDisk = headerOnDisk();
    EXPECT_EQ(onDisk.hasArcs, c.hasArcs);
    EXPECT_EQ(onDisk.arcTolerance, c.tolerance);
    testsupport::stopHeadless();
  }
}

TEST_F(EditPassTest, AbandonedPassLeavesTheDrawingAsItWas) {
  startWith(kScaled);
  const edittest::Bytes before = drawingBytes();
  ASSERT_TRUE(edit::beginEditPass());
  copyRecords();
  edit::abandonEditPass(edit::AfterAbandon::Keep);
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_FALSE(exists("CWVTEMP1.CWV"));
  // The header in memory is the drawing's again, scale and offset included,
  // so that writing it back later cannot move the drawing.
  EXPECT_EQ(drawing::header(), headerOnDisk());
  EXPECT_FALSE(edit::editInput().isOpen());
  EXPECT_FALSE(edit::editOutput().isOpen());
}

TEST_F(EditPassTest, NoWorkingFileNoPass) {
  startWith(kScaled);
  const edittest::Bytes before = drawingBytes();
  settings::working().tempPath = "Q:\\";  // a drive that is not there
  EXPECT_FALSE(edit::beginEditPass());
  EXPECT_FALSE(edit::editInput().isOpen());
  EXPECT_FALSE(edit::editOutput().isOpen());
  EXPECT_EQ(drawing::header(), headerOnDisk());
  EXPECT_EQ(drawingBytes(), before);
}

}  // namespace
