// The edit pass: its buffer sizes, a pending scale and offset folded into
// the header and applied to the records, the working file taking the
// drawing's place with the new counts, the arc flags, and a pass thrown
// away or one that cannot begin, a replace that keeps what lies beside the
// drawing or fails whole, and edits that stop without their undo copy.
#include "edit/edit_pass.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/arc_conversion.h"
#include "edit/delete_selection.h"
#include "edit/edit_session.h"
#include "edit/reassign_colours.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/file_size_limit.h"
#include "support/screen_text.h"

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

int modeOf(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

class EditPassTest : public EditSession {
 protected:
  // Runs `command`, which is to show a message: the screen is taken when
  // the message waits, and Enter closes it. Answers the screen taken.
  template <typename Command>
  static std::vector<uint8_t> answerMessage(Command command) {
    std::vector<uint8_t> shown;
    headless::setOnScriptEnd([&] {
      if (!shown.empty()) throw testsupport::ScriptUsedUp{};
      shown = gfx::framebuffer().pixels;
      testsupport::queue("key Enter");
    });
    EXPECT_NO_THROW(command());
    headless::setOnScriptEnd([] { throw testsupport::ScriptUsedUp{}; });
    return shown;
  }
  // The file message's three lines, centred in white in the picture.
  static bool messageShown(const std::vector<uint8_t>& picture,
                           const std::vector<std::string_view>& lines) {
    if (picture.empty()) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int x = 121 + (375 - 8 * static_cast<int>(lines[i].size())) / 2;
      const int y = 51 + 3 + 10 * static_cast<int>(i);
      if (!testsupport::textShownIn(picture, gfx::framebuffer().width, x, y, lines[i],
                                    gfx::WHITE)) {
        ADD_FAILURE() << "not shown: " << lines[i];
        return false;
      }
    }
    return true;
  }
  void writeHostFile(const std::string& name, const edittest::Bytes& bytes) const {
    std::ofstream out(hostFile(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // The names in the drawing's folder, sorted.
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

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
  const std::vector<uint8_t> shown = answerMessage([] { EXPECT_FALSE(edit::beginEditPass()); });
  EXPECT_TRUE(
      messageShown(shown, {"The edit could not begin:", "the working file could not be made.",
                           "The drawing stays as it is."}));
  EXPECT_FALSE(edit::editInput().isOpen());
  EXPECT_FALSE(edit::editOutput().isOpen());
  EXPECT_EQ(drawing::header(), headerOnDisk());
  EXPECT_EQ(drawingBytes(), before);
}

// The working file replaces the drawing under a name of its own beside it,
// never one a user's file may have, and keeps the drawing's permissions.
TEST_F(EditPassTest, AcceptedPassLeavesFilesBesideTheDrawingAndItsModeAlone) {
  struct Case {
    const char* name;
    mode_t mode;
  };
  const Case cases[] = {{"a drawing only its owner may read", 0600},
                        {"a drawing others may read", 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kScaled);
    ASSERT_EQ(chmod(drawingPath().c_str(), c.mode), 0);
    const edittest::Bytes users = {'m', 'i', 'n', 'e'};
    writeHostFile("CWVCOPY.$$$", users);
    const std::vector<std::string> namesBefore = folderNames();
    ASSERT_TRUE(edit::beginEditPass());
    copyRecords();
    ASSERT_EQ(edit::acceptEditPass(), dos::kOk);
    EXPECT_EQ(fileBytes(hostFile("CWVCOPY.$$$")), users);
    EXPECT_EQ(folderNames(), namesBefore);
    EXPECT_EQ(modeOf(drawingPath()), c.mode);
    EXPECT_EQ(headerOnDisk(), drawing::header());
    testsupport::stopHeadless();
  }
}

// A replace that fails part way leaves the old drawing whole, header and
// records, and says what failed.
TEST_F(EditPassTest, AReplaceThatFailsKeepsTheOldDrawingAndSaysSo) {
  enum class FullFrom : uint8_t { WorkingFile, Copy };
  struct Case {
    const char* name;
    FullFrom full;
  };
  const Case cases[] = {{"the working file does not fit", FullFrom::WorkingFile},
                        {"the copy beside the drawing does not fit", FullFrom::Copy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(20000));
    const edittest::Bytes before = drawingBytes();
    const std::vector<std::string> namesBefore = folderNames();
    ASSERT_TRUE(edit::beginEditPass());
    int error = dos::kOk;
    std::vector<uint8_t> shown;
    {
      // From here the host lets no file grow past 100000 bytes, as a full
      // disk would: the drawing is twice that.
      std::optional<testsupport::FileSizeLimit> limit;
      if (c.full == FullFrom::WorkingFile) limit.emplace(100000);
      copyRecords();
      edit::editOutput().flush();
      if (c.full == FullFrom::Copy) limit.emplace(100000);
      shown = answerMessage([&] { error = edit::acceptEditPass(); });
    }
    EXPECT_EQ(error, dos::kWriteFault);
    EXPECT_TRUE(messageShown(
        shown, {"The drawing could not be replaced:", "write fault (the disk may be full).",
                "The drawing stays as it is."}));
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(drawing::header(), headerOnDisk());
    EXPECT_EQ(folderNames(), namesBefore);
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    testsupport::stopHeadless();
  }
}

// Without its undo copy no edit goes ahead: a file in the copy's place
// that may not be replaced (a link), for each command that edits.
TEST_F(EditPassTest, AnEditWithoutItsUndoCopyDoesNotEdit) {
  struct Case {
    const char* name;
    std::string script;  // up to the message
    void (*command)();
  };
  const Case cases[] = {
      {"delete", clickAll(), edit::deleteSelection},
      {"reassign colours", clickAll() + "type 3\nkey enter\n", edit::reassignColours},
      {"arc conversion", "key enter\n", edit::convertArcs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(20));
    writeHostFile("ELSEWHERE.CWV", {'k', 'e', 'e', 'p'});
    std::filesystem::remove(hostFile("CWVTEMP2.{T}"));
    ASSERT_EQ(symlink(hostFile("ELSEWHERE.CWV").c_str(), hostFile("CWVTEMP2.{T}").c_str()), 0);
    const edittest::Bytes before = drawingBytes();
    const std::vector<std::string> namesBefore = folderNames();
    input(c.script);
    const std::vector<uint8_t> shown = answerMessage(c.command);
    EXPECT_TRUE(messageShown(shown, {"The undo copy could not be made:", "access denied.",
                                     "The drawing stays as it is."}));
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(fileBytes(hostFile("ELSEWHERE.CWV")), (edittest::Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(folderNames(), namesBefore);
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    testsupport::stopHeadless();
  }
}

}  // namespace
