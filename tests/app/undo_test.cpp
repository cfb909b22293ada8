// Undo for each undo state, on real drawing files: the saved header put
// back in place, an appended copy cut off, the backup copied back, the
// reverse pass handed on, and one level only.
#include "app/undo.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace {

using Bytes = std::vector<uint8_t>;
using app::UndoState;

const std::vector<std::string> kBeep = {"tone 440 12", "tone 440 12"};

// What the hooks were called with, in order.
std::vector<std::string>& hookCalls() {
  static std::vector<std::string> calls;
  return calls;
}
void recordRedraw() {
  hookCalls().push_back("redraw");
}
void recordClearScreen(int mode) {
  hookCalls().push_back("clear " + std::to_string(mode));
}
void recordReversePass(const app::UndoPassArgs& args) {
  hookCalls().push_back("reverse " + std::to_string(static_cast<int>(args.angle)) + " " +
                        std::to_string(args.mirrorX) + " " + std::to_string(args.mirrorY) +
                        " in state " + std::to_string(static_cast<int>(app::undoState())));
}

Bytes records(int count, float x) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) drawing::appendTagged(bytes, drawing::PointRecord{x, 1, 2});
  return bytes;
}

Bytes drawingBytes(const drawing::DrawingHeader& header, const Bytes& body) {
  const auto encoded = drawing::encodeHeader(header);
  Bytes bytes(encoded.begin(), encoded.end());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    ASSERT_TRUE(testsupport::startHeadless());
    ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
    std::filesystem::create_directory(scratch.file("TEMP"));
    gfx::initGraph();
    ui::initInput();
    ui::initPopups();
    ui::initMainScreen();
    settings::init();
    drawing::init();
    app::initWorkingFiles();
    app::initUndo();
    settings::working().tempPath = "T:\\TEMP\\";
    app::drawingName() = "T:\\PART";
    hookCalls().clear();
    app::setRedrawHook(recordRedraw);
    app::setClearScreenHook(recordClearScreen);
    app::setReversePassHook(recordReversePass);
  }
  void TearDown() override { testsupport::stopHeadless(); }

  void writeHost(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(scratch.file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  Bytes hostBytes(const std::string& name) const {
    std::ifstream in(scratch.file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testsupport::ScratchFolder scratch;
};

// The header as a transform found it: scaled by 2 in x and moved by 1, its
// drawn box in file units.
drawing::DrawingHeader headerBeforeTransform() {
  drawing::DrawingHeader header;
  header.scaleX = 2.0f;
  header.offsetX = 1.0f;
  header.offsetY = 0.0f;
  header.drawnBox = {0, 0, 10, 5};
  header.fullBox = drawing::EmptyBox1e38;
  header.recordCount = 4;
  return header;
}

TEST_F(UndoTest, NothingToUndoOnlyBeeps) {
  const Bytes drawing = drawingBytes(drawing::header(), records(3, 1));
  writeHost("PART.CWV", drawing);
  app::Undo();
  EXPECT_EQ(headless::events(), kBeep);
  EXPECT_TRUE(hookCalls().empty());
  EXPECT_EQ(hostBytes("PART.CWV"), drawing);
}

TEST_F(UndoTest, HeaderOnlyChangesRewriteTheFirst313Bytes) {
  struct Case {
    const char* name;
    UndoState state;
  };
  const Case cases[] = {{"scale or force", UndoState::HeaderScaled},
                        {"one of the moves", UndoState::HeaderMoved}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hookCalls().clear();
    const Bytes body = records(4, 7);
    drawing::DrawingHeader scaled = headerBeforeTransform();
    scaled.scaleX = 6.0f;
    writeHost("PART.CWV", drawingBytes(scaled, body));
    app::savedHeader() = headerBeforeTransform();
    drawing::header() = scaled;
    app::undoState() = c.state;
    app::Undo();
    drawing::DrawingHeader expected = headerBeforeTransform();
    drawing::rebuildFullBox(expected);
    EXPECT_EQ(drawing::header(), expected);
    EXPECT_EQ(hostBytes("PART.CWV"), drawingBytes(expected, body));
    EXPECT_EQ(hookCalls(), std::vector<std::string>{"redraw"});
    EXPECT_EQ(app::undoState(), UndoState::Nothing);
  }
}

TEST_F(UndoTest, AnAppendedCopyIsCutOffUnderTheFoldedHeader) {
  struct Case {
    const char* name;
    UndoState state;
  };
  const Case cases[] = {{"a transform that left the original", UndoState::Appended},
                        {"a mirror/rotate that left the original", UndoState::MirrorRotate}};
  // The saved header with its scale and offset multiplied into drawnBox.
  drawing::DrawingHeader folded = headerBeforeTransform();
  folded.drawnBox = {1, 0, 21, 5};
  folded.scaleX = 1.0f;
  folded.offsetX = 0.0f;
  folded.fullBox = {0, 0, 21, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hookCalls().clear();
    const Bytes original = records(4, 3);
    Bytes both = original;
    const Bytes copy = records(4, 9);
    both.insert(both.end(), copy.begin(), copy.end());
    drawing::DrawingHeader doubled = headerBeforeTransform();
    doubled.recordCount = 8;
    writeHost("PART.CWV", drawingBytes(doubled, both));
    app::savedHeader() = headerBeforeTransform();
    app::undoLength() = static_cast<int32_t>(drawing::DrawingHeader::kSize + original.size());
    app::undoTruncates() = true;
    app::undoState() = c.state;
    app::Undo();
    EXPECT_EQ(hostBytes("PART.CWV"), drawingBytes(folded, original));
    EXPECT_EQ(drawing::header(), folded);
    EXPECT_EQ(hookCalls(), (std::vector<std::string>{"clear 2", "redraw"}));
    EXPECT_EQ(app::undoState(), UndoState::Nothing);
  }
}

TEST_F(UndoTest, MirrorRotateInPlaceIsHandedToTheReversePass) {
  writeHost("PART.CWV", drawingBytes(headerBeforeTransform(), records(4, 3)));
  app::savedHeader() = headerBeforeTransform();
  app::savedHeader().recordCount = 42;
  app::undoTruncates() = false;
  app::undoPassArgs() = {-30.0f, 1, 0};
  app::undoState() = UndoState::MirrorRotate;
  app::Undo();
  // The pass runs while the state says it runs as an undo.
  EXPECT_EQ(hookCalls(), std::vector<std::string>{"reverse -30 1 0 in state 5"});
  EXPECT_EQ(app::undoState(), UndoState::Nothing);
  EXPECT_EQ(drawing::header().scaleX, 1.0f);
  // The entity counter shows the header's count.
  bool counterDrawn = false;
  const gfx::Framebuffer& screen = gfx::framebuffer();
  for (int x = gfx::maxX() - 45; x <= gfx::maxX() - 3; ++x) {
    for (int y = 3; y <= 10; ++y) {
      if (screen.pixels[static_cast<size_t>(y * screen.width + x)] == gfx::LIGHTCYAN) {
        counterDrawn = true;
      }
    }
  }
  EXPECT_TRUE(counterDrawn);
}

TEST_F(UndoTest, AnEditIsUndoneFromTheBackupOnce) {
  const drawing::DrawingHeader before = headerBeforeTransform();
  const Bytes original = drawingBytes(before, records(4, 3));
  writeHost("PART.CWV", original);
  app::BackupBeforeEdit();
  EXPECT_EQ(app::undoState(), UndoState::FileBackup);
  // The edit rewrites the drawing.
  drawing::DrawingHeader edited;
  edited.recordCount = 9;
  writeHost("PART.CWV", drawingBytes(edited, records(9, 5)));
  drawing::header() = edited;

  app::Undo();
  EXPECT_EQ(hostBytes("PART.CWV"), original);
  EXPECT_EQ(drawing::header(), before);
  EXPECT_EQ(hookCalls(), (std::vector<std::string>{"clear 2", "redraw"}));
  EXPECT_EQ(app::undoState(), UndoState::Nothing);
  EXPECT_TRUE(headless::events().empty());

  // A second Undo has nothing left to do.
  hookCalls().clear();
  app::Undo();
  EXPECT_EQ(headless::events(), kBeep);
  EXPECT_TRUE(hookCalls().empty());
  EXPECT_EQ(hostBytes("PART.CWV"), original);
}

TEST_F(UndoTest, AMissingBackupLeavesTheDrawingAsItIs) {
  const Bytes drawing = drawingBytes(headerBeforeTransform(), records(2, 3));
  writeHost("PART.CWV", drawing);
  app::undoState() = UndoState::FileBackup;
  app::Undo();
  EXPECT_EQ(hostBytes("PART.CWV"), drawing);
  EXPECT_EQ(headless::events(), kBeep);
  EXPECT_EQ(app::undoState(), UndoState::Nothing);
}

TEST_F(UndoTest, UndoDuringTheReversePassDoesNothing) {
  const Bytes drawing = drawingBytes(headerBeforeTransform(), records(2, 3));
  writeHost("PART.CWV", drawing);
  app::undoState() = UndoState::ReversePass;
  app::Undo();
  EXPECT_EQ(hostBytes("PART.CWV"), drawing);
  EXPECT_TRUE(hookCalls().empty());
  EXPECT_TRUE(headless::events().empty());
  EXPECT_EQ(app::undoState(), UndoState::Nothing);
}

}  // namespace
