// Leave original on a move of the whole drawing: the drawing rewritten with
// its untransformed records followed by the moved ones, built beside the
// drawing so that Esc, a full disk or a lack of room leaves the old drawing
// byte for byte; and Undo, which takes the copy off the same way.
#include "transform/copy_original.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/undo.h"
#include "app/working_files.h"
#include "platform/dos_files.h"
#include "support/file_size_limit.h"
#include "support/screen_text.h"
#include "transform/transform_session.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using transformtest::Bytes;
using transformtest::kShifted;
using transformtest::kShiftedScaled;
using transformtest::sameRecords;
using transformtest::TransformSession;

class CopyOriginalTest : public TransformSession {
 protected:
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The records as a reader of the file before sees them, the last one at
// the origin, and the same moved by (dx, dy).
std::vector<drawing::StoredRecord> atOriginAtEnd(std::vector<drawing::StoredRecord> records) {
  drawing::StoredRecord& last = records.back();
  last.point.x = 0.0f;
  last.point.y = 0.0f;
  return records;
}
std::vector<drawing::StoredRecord> movedBy(std::vector<drawing::StoredRecord> records, float dx,
                                           float dy) {
  for (drawing::StoredRecord& r : records) {
    r.point.x += dx;
    r.point.y += dy;
  }
  return atOriginAtEnd(records);
}

// The drawing afterwards holds the records as they were, in drawing units,
// then the moved ones, under a header with scale 1 and offset 0 and the
// counts doubled; Undo cuts it back to the first half.
TEST_F(CopyOriginalTest, TheMovedCopyFollowsTheUntransformedRecords) {
  struct Case {
    const char* name;
    const std::string& drawing;
    std::string script;
    float dx, dy;  // the move in drawing units
  };
  const Case cases[] = {
      {"Relative move 1.5", kShifted, "key t\nkey l\nkey r\ntype 1.5\nkey enter\n", 1.5f, 0.0f},
      {"Force to origin", kShifted, "key t\nkey l\nkey f\n", -3.0f, 2.0f},
      {"Center on origin", kShifted, "key t\nkey l\nkey c\n", -5.5f, 0.0f},
      {"Absolute move of a drawing scaled by 2", kShiftedScaled,
       "key t\nkey l\nkey a\ntype 0,0\nkey enter\n", -4.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.drawing);
    const Bytes before = drawingBytes();
    const drawing::DrawingHeader headerBefore = headerOnDisk();
    const std::vector<drawing::StoredRecord> drawn = drawnRecords();
    const std::vector<std::string> namesBefore = folderNames();
    app::drawingExported() = true;
    runMenu(c.script);

    const drawing::DrawingHeader h = headerOnDisk();
    EXPECT_EQ(h, drawing::header());
    EXPECT_EQ(h.recordCount, 2 * headerBefore.recordCount);
    EXPECT_EQ(h.pointCount, 2 * headerBefore.pointCount);
    EXPECT_EQ(h.scaleX, 1.0f);
    EXPECT_EQ(h.scaleY, 1.0f);
    EXPECT_EQ(h.offsetX, 0.0f);
    EXPECT_EQ(h.offsetY, 0.0f);
    const std::vector<drawing::StoredRecord> both = storedRecords();
    ASSERT_EQ(both.size(), 2 * drawn.size());
    const auto half = static_cast<std::ptrdiff_t>(drawn.size());
    EXPECT_TRUE(sameRecords({both.begin(), both.begin() + half}, atOriginAtEnd(drawn)));
    EXPECT_TRUE(sameRecords({both.begin() + half, both.end()}, movedBy(drawn, c.dx, c.dy)));
    // The drawn box covers both halves.
    const drawing::ExtentsBox before1 = drawing::drawnBoxInDrawingUnits(headerBefore);
    EXPECT_FLOAT_EQ(h.drawnBox.minX, std::min(before1.minX, before1.minX + c.dx));
    EXPECT_FLOAT_EQ(h.drawnBox.maxY, std::max(before1.maxY, before1.maxY + c.dy));
    EXPECT_EQ(app::undoState(), app::UndoState::Appended);
    EXPECT_FALSE(app::drawingExported());
    EXPECT_EQ(folderNames(), namesBefore);  // no working file left

    app::Undo();
    EXPECT_TRUE(sameRecords(drawnRecords(), atOriginAtEnd(drawn)));
    EXPECT_EQ(drawing::header(), headerOnDisk());
    EXPECT_EQ(headerOnDisk().recordCount, headerBefore.recordCount);
    if (headerBefore.scaleX == 1.0f && headerBefore.offsetX == 0.0f) {
      // Nothing was multiplied out: the file is the one there was.
      EXPECT_EQ(drawingBytes(), before);
    } else {
      EXPECT_EQ(headerOnDisk().scaleX, 1.0f);
      EXPECT_EQ(headerOnDisk().offsetX, 0.0f);
    }
    testsupport::stopHeadless();
  }
}

// Esc during the pass or a disk that fills up: the drawing, its header in
// memory and the folder stay as they were, and so does what Undo would do.
TEST_F(CopyOriginalTest, AnInterruptedCopyLeavesTheOldDrawing) {
  struct Case {
    const char* name;
    std::string after;  // the script after the move's Enter
    rlim_t limit;       // no file may grow past this; 0 for no limit
  };
  const Case cases[] = {
      {"Esc in the pass", "polls 5\nkey esc\n", 0},
      {"the working file fills the disk", "key enter\n", 30000},
      {"the new drawing fills the disk", "key enter\n", 70000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some 50000 bytes of records.
    startWith(edittest::longContour(5000));
    runMenu("key s\ntype 200\nkey enter\n");  // a scale Undo could take back
    const Bytes before = drawingBytes();
    const drawing::DrawingHeader header = drawing::header();
    const std::vector<std::string> namesBefore = folderNames();
    {
      std::optional<testsupport::FileSizeLimit> limit;
      if (c.limit != 0) limit.emplace(c.limit);
      runMenu("key t\nkey l\nkey r\ntype 1\nkey enter\n" + c.after);
    }
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(drawing::header(), header);
    EXPECT_EQ(folderNames(), namesBefore);
    EXPECT_EQ(app::undoState(), app::UndoState::HeaderScaled);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

// Without room for twice the drawing the disk-space message says so, and
// the move is made without the copy.
TEST_F(CopyOriginalTest, WithoutRoomTheMoveIsMadeWithoutTheCopy) {
  startWith(kShifted);
  dos::setDiskFreeOverride('T', 100);
  runUntilScriptEnds("key t\nkey l\nkey r\ntype 1.5\nkey enter\n");
  // "There isn't enough disk space" centred in the message at (121, 51).
  EXPECT_TRUE(testsupport::textShown(121 + (375 - 8 * 29) / 2, 54, "There isn't enough disk space",
                                     gfx::WHITE));
  testsupport::stopHeadless();

  startWith(kShifted);
  dos::setDiskFreeOverride('T', 100);
  const Bytes recordsBefore = recordBytesOnDisk();
  runMenu("key t\nkey l\nkey r\ntype 1.5\nkey enter\nkey space\n");
  dos::setDiskFreeOverride('T', -2);
  EXPECT_EQ(recordBytesOnDisk(), recordsBefore);
  EXPECT_FLOAT_EQ(headerOnDisk().offsetX, 1.5f);
  EXPECT_EQ(app::undoState(), app::UndoState::HeaderMoved);
}

// An Undo that cannot write the drawing without its copy says so and
// leaves the drawing with the copy.
TEST_F(CopyOriginalTest, AnUndoThatCannotCutTheCopyOffKeepsTheDrawing) {
  startWith(edittest::longContour(5000));
  runMenu("key t\nkey l\nkey r\ntype 1\nkey enter\n");
  ASSERT_EQ(app::undoState(), app::UndoState::Appended);
  const Bytes doubled = drawingBytes();
  {
    const testsupport::FileSizeLimit limit(20000);
    input("key enter\n");  // the message
    app::Undo();
  }
  EXPECT_EQ(drawingBytes(), doubled);
  EXPECT_EQ(drawing::header(), headerOnDisk());
}

}  // namespace
