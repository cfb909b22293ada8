// Undo for each undo state, on real drawing files: the saved header put
// back in place, an appended copy cut off, the backup copied back, the
// reverse pass handed on, one level only, and a backup that cannot be put
// back reported while the drawing stays.
#include "app/undo.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace {

using Bytes = std::vector<uint8_t>;
using app::UndoState;

const std::vector<std::string> kBeep = {"tone 440 12", "tone 440 12"};

// Marks set on the screen before an Undo, in the palette colour no screen
// of the program uses: one near the drawing area's bottom right corner,
// which a redraw clears, and one in the menu bar, which only the frame's
// redrawing covers.
constexpr int kAreaMarkX = 637;
constexpr int kAreaMarkY = 477;
constexpr int kFrameMarkX = 400;
constexpr int kFrameMarkY = 10;
constexpr uint8_t kMark = gfx::MAGENTA;

void setMarks() {
  gfx::putPixel(kAreaMarkX, kAreaMarkY, kMark);
  gfx::putPixel(kFrameMarkX, kFrameMarkY, kMark);
}
// What happened to the screen since setMarks(), as "clear 2" (the frame
// drawn again) and "redraw" (the drawing area drawn again), in that order.
std::vector<std::string> screenRedone() {
  std::vector<std::string> done;
  if (testsupport::pixel(kFrameMarkX, kFrameMarkY) != kMark) done.push_back("clear 2");
  if (testsupport::pixel(kAreaMarkX, kAreaMarkY) != kMark) done.push_back("redraw");
  return done;
}

Bytes records(int count, float x) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) drawing::appendTagged(bytes, drawing::PointRecord{x, 1, 2});
  return bytes;
}

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startWorkingFilesSession(scratch));
    setMarks();
  }
  void TearDown() override { testsupport::stopHeadless(); }

  void writeHost(const std::string& name, const Bytes& bytes) const { scratch.write(name, bytes); }
  Bytes hostBytes(const std::string& name) const { return scratch.read(name); }

  // Every set pixel of each glyph of `text` at (x, y) inside the undo
  // message is white in the picture `screen`.
  static bool textShown(const std::vector<uint8_t>& screen, int x, int y, std::string_view text) {
    return testsupport::textShownIn(screen, gfx::framebuffer().width, 121 + x, 51 + y, text,
                                    gfx::WHITE);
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
  const Bytes drawing = testsupport::drawingFileBytes(drawing::header(), records(3, 1));
  writeHost("PART.CWV", drawing);
  const std::vector<uint8_t> screen = gfx::framebuffer().pixels;
  app::Undo();
  EXPECT_EQ(headless::events(), kBeep);
  EXPECT_EQ(gfx::framebuffer().pixels, screen);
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
    setMarks();
    const Bytes body = records(4, 7);
    drawing::DrawingHeader scaled = headerBeforeTransform();
    scaled.scaleX = 6.0f;
    writeHost("PART.CWV", testsupport::drawingFileBytes(scaled, body));
    app::savedHeader() = headerBeforeTransform();
    drawing::header() = scaled;
    app::undoState() = c.state;
    app::Undo();
    drawing::DrawingHeader expected = headerBeforeTransform();
    drawing::rebuildFullBox(expected);
    EXPECT_EQ(drawing::header(), expected);
    EXPECT_EQ(hostBytes("PART.CWV"), testsupport::drawingFileBytes(expected, body));
    EXPECT_EQ(screenRedone(), std::vector<std::string>{"redraw"});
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
    setMarks();
    const Bytes original = records(4, 3);
    Bytes both = original;
    const Bytes copy = records(4, 9);
    both.insert(both.end(), copy.begin(), copy.end());
    drawing::DrawingHeader doubled = headerBeforeTransform();
    doubled.recordCount = 8;
    writeHost("PART.CWV", testsupport::drawingFileBytes(doubled, both));
    app::savedHeader() = headerBeforeTransform();
    app::undoLength() = static_cast<int32_t>(drawing::DrawingHeader::kSize + original.size());
    app::undoTruncates() = true;
    app::undoState() = c.state;
    app::Undo();
    EXPECT_EQ(hostBytes("PART.CWV"), testsupport::drawingFileBytes(folded, original));
    EXPECT_EQ(drawing::header(), folded);
    EXPECT_EQ(screenRedone(), (std::vector<std::string>{"clear 2", "redraw"}));
    EXPECT_EQ(app::undoState(), UndoState::Nothing);
  }
}

TEST_F(UndoTest, MirrorRotateInPlaceIsHandedToTheReversePass) {
  // The drawing as a mirror in x and a turn by 30 degrees left it: records
  // in drawing units under scale 1 and offset 0.
  drawing::DrawingHeader turned;
  turned.offsetX = 0.0f;
  turned.offsetY = 0.0f;
  turned.recordCount = 4;
  turned.pointCount = 4;
  const Bytes body = records(4, 3);
  writeHost("PART.CWV", testsupport::drawingFileBytes(turned, body));
  drawing::header() = turned;
  app::savedHeader() = headerBeforeTransform();
  app::undoTruncates() = false;
  app::undoPassArgs() = {-30.0f, 1, 0};
  app::undoState() = UndoState::MirrorRotate;
  app::Undo();
  EXPECT_EQ(app::undoState(), UndoState::Nothing);
  // The header put back is the saved one, folded, and it reaches the disk
  // with the records turned back: first the turn, then the mirror.
  EXPECT_EQ(drawing::header().scaleX, 1.0f);
  EXPECT_EQ(drawing::header().recordCount, 4);
  const Bytes file = hostBytes("PART.CWV");
  ASSERT_GE(file.size(), drawing::DrawingHeader::kSize);
  EXPECT_EQ(drawing::decodeHeader(file), drawing::header());
  const std::vector<drawing::StoredRecord> back =
      drawing::decodeRecords(std::span<const uint8_t>(file).subspan(drawing::DrawingHeader::kSize));
  ASSERT_EQ(back.size(), 4u);
  // Mirrored in x and turned by 30 degrees again, each comes to (3, 1)
  // (the last one is read as the move to the origin).
  const double c = std::cos(30.0 / 57.29577951);
  const double s = std::sin(30.0 / 57.29577951);
  for (std::size_t i = 0; i + 1 < back.size(); ++i) {
    const double x = -back[i].point.x;
    const double y = back[i].point.y;
    EXPECT_NEAR(x * c - y * s, 3.0, 1e-5);
    EXPECT_NEAR(x * s + y * c, 1.0, 1e-5);
  }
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
  const Bytes original = testsupport::drawingFileBytes(before, records(4, 3));
  writeHost("PART.CWV", original);
  ASSERT_TRUE(app::BackupBeforeEdit());
  EXPECT_EQ(app::undoState(), UndoState::FileBackup);
  // The edit rewrites the drawing.
  drawing::DrawingHeader edited;
  edited.recordCount = 9;
  writeHost("PART.CWV", testsupport::drawingFileBytes(edited, records(9, 5)));
  drawing::header() = edited;

  app::Undo();
  EXPECT_EQ(hostBytes("PART.CWV"), original);
  EXPECT_EQ(drawing::header(), before);
  EXPECT_EQ(screenRedone(), (std::vector<std::string>{"clear 2", "redraw"}));
  EXPECT_EQ(app::undoState(), UndoState::Nothing);
  EXPECT_TRUE(headless::events().empty());

  // A second Undo has nothing left to do.
  setMarks();
  app::Undo();
  EXPECT_EQ(headless::events(), kBeep);
  EXPECT_TRUE(screenRedone().empty());
  EXPECT_EQ(hostBytes("PART.CWV"), original);
}

TEST_F(UndoTest, ABackupThatCannotBePutBackIsReportedAndTheDrawingStays) {
  struct Case {
    const char* name;
    bool backupExists;
    std::string closeWith;
    std::string firstLine;
  };
  const Case cases[] = {
      {"the backup has gone, a key closes the message", false, "key a",
       "The undo copy of the drawing has gone,"},
      {"the backup has gone, a click closes the message", false, "click 300 100",
       "The undo copy of the drawing has gone,"},
      {"the disk fills while the backup is copied back", true, "key Enter",
       "The undo copy could not be put back,"},
  };
  ui::MouseInit();
  const Bytes drawing = testsupport::drawingFileBytes(headerBeforeTransform(), records(2, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The backup of a drawing larger than the host lets any file grow, as a
    // full disk would; then the edit.
    writeHost("PART.CWV", testsupport::drawingFileBytes({}, records(30000, 1)));
    ASSERT_TRUE(app::BackupBeforeEdit());
    if (!c.backupExists) std::filesystem::remove(scratch.file("TEMP/CWVTEMP2.{T}"));
    writeHost("PART.CWV", drawing);
    drawing::header() = headerBeforeTransform();
    const std::vector<std::string> eventsBefore = headless::events();
    gfx::clearDevice();
    const std::vector<uint8_t> before = gfx::framebuffer().pixels;
    std::vector<uint8_t> shown;
    // When the message waits, look at the screen, then answer it once.
    headless::setOnScriptEnd([&] {
      if (!shown.empty()) throw testsupport::ScriptUsedUp{};
      shown = gfx::framebuffer().pixels;
      testsupport::queue(c.closeWith);
    });
    {
      const testsupport::FileSizeLimit limit(100000);
      EXPECT_NO_THROW(app::Undo());
    }
    headless::setOnScriptEnd([] { throw testsupport::ScriptUsedUp{}; });

    for (const auto& [y, line] : {std::pair{3, c.firstLine},
                                  {13, std::string("so the last edit cannot be undone.")},
                                  {23, std::string("The drawing stays as it is.")},
                                  {43, std::string("Press a key or click to continue.")}}) {
      SCOPED_TRACE(line);
      EXPECT_TRUE(textShown(shown, (375 - 8 * static_cast<int>(line.size())) / 2, y, line));
    }
    // The message is gone, and with it the key or click that closed it.
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(gfx::framebuffer().pixels, before);
    EXPECT_EQ(ui::currentKey().code, ui::KEY_NONE);
    EXPECT_FALSE(ui::KeyWaiting());
    // The drawing, its header and the screen stay; nothing beeps.
    EXPECT_EQ(hostBytes("PART.CWV"), drawing);
    EXPECT_EQ(drawing::header(), headerBeforeTransform());
    EXPECT_EQ(headless::events(), eventsBefore);
    EXPECT_EQ(app::undoState(), UndoState::Nothing);
  }
}

// Undo copies back only the very file this run made as the backup of this
// drawing: anything else in its place is refused with a beep, and the
// drawing, the file there and the screen stay.
TEST_F(UndoTest, AFileInTheBackupsPlaceThatIsNotOursIsNeverCopied) {
  enum class Meddling : uint8_t { NoBackupMade, WrittenOver, Replaced, Link, OtherDrawing };
  struct Case {
    const char* name;
    Meddling meddling;
  };
  const Case cases[] = {
      {"no backup was made in this run", Meddling::NoBackupMade},
      {"the backup written over in place since", Meddling::WrittenOver},
      {"another file put in the backup's place", Meddling::Replaced},
      {"a link in the backup's place", Meddling::Link},
      {"the backup is of another drawing", Meddling::OtherDrawing},
  };
  const Bytes original = testsupport::drawingFileBytes(headerBeforeTransform(), records(4, 3));
  const Bytes edited = testsupport::drawingFileBytes({}, records(9, 5));
  const Bytes foreign = testsupport::drawingFileBytes({}, records(6, 8));
  const std::string backup = scratch.file("TEMP/CWVTEMP2.{T}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::initWorkingFiles();
    settings::working().tempPath = "T:\\TEMP\\";
    app::drawingName() = "T:\\PART";
    std::filesystem::remove(backup);
    writeHost("PART.CWV", original);
    if (c.meddling == Meddling::NoBackupMade) {
      writeHost("TEMP/CWVTEMP2.{T}", original);
    } else {
      ASSERT_TRUE(app::BackupBeforeEdit());
    }
    writeHost("PART.CWV", edited);
    writeHost("ELSEWHERE.CWV", foreign);
    switch (c.meddling) {
      case Meddling::NoBackupMade:
      case Meddling::OtherDrawing:
        break;
      case Meddling::WrittenOver:
        writeHost("TEMP/CWVTEMP2.{T}", foreign);
        break;
      case Meddling::Replaced:
        // Made before the backup goes, so it cannot be given the same file.
        writeHost("TEMP/NEW.TMP", foreign);
        std::filesystem::rename(scratch.file("TEMP/NEW.TMP"), backup);
        break;
      case Meddling::Link:
        std::filesystem::remove(backup);
        std::filesystem::create_symlink(scratch.file("ELSEWHERE.CWV"), backup);
        break;
    }
    if (c.meddling == Meddling::OtherDrawing) {
      app::drawingName() = "T:\\ELSEWHERE";
    }
    const Bytes backupBefore = hostBytes("TEMP/CWVTEMP2.{T}");
    app::undoState() = UndoState::FileBackup;
    setMarks();
    const std::vector<std::string> eventsBefore = headless::events();
    app::Undo();
    std::vector<std::string> events = headless::events();
    events.erase(events.begin(), events.begin() + static_cast<long>(eventsBefore.size()));
    EXPECT_EQ(events, kBeep);
    EXPECT_EQ(hostBytes("PART.CWV"), edited);
    EXPECT_EQ(hostBytes("ELSEWHERE.CWV"), foreign);
    EXPECT_EQ(hostBytes("TEMP/CWVTEMP2.{T}"), backupBefore);
    EXPECT_TRUE(screenRedone().empty());
    EXPECT_EQ(app::undoState(), UndoState::Nothing);
  }
}

TEST_F(UndoTest, UndoDuringTheReversePassDoesNothing) {
  const Bytes drawing = testsupport::drawingFileBytes(headerBeforeTransform(), records(2, 3));
  writeHost("PART.CWV", drawing);
  app::undoState() = UndoState::ReversePass;
  app::Undo();
  EXPECT_EQ(hostBytes("PART.CWV"), drawing);
  EXPECT_TRUE(screenRedone().empty());
  EXPECT_TRUE(headless::events().empty());
  EXPECT_EQ(app::undoState(), UndoState::Nothing);
}

}  // namespace
