// The drawing's header read and written in place, the undo copy, file
// copies under low memory and failing writes, deleting, the disk-space
// check with its message, and the name helpers.
#include "app/working_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/undo.h"
#include "drawing/format.h"
#include "edit/edit_pass.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using Bytes = std::vector<uint8_t>;

int modeOf(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

// A header that differs from the template in the fields a test can see.
drawing::DrawingHeader sampleHeader(int32_t recordCount) {
  drawing::DrawingHeader header;
  header.recordCount = recordCount;
  header.scaleX = 2.0f;
  header.offsetY = -3.0f;
  header.drawnBox = {1, 2, 3, 4};
  return header;
}

Bytes pattern(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

class WorkingFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testsupport::startWorkingFilesSession(scratch)); }
  void TearDown() override { testsupport::stopHeadless(); }

  void writeHost(const std::string& name, const Bytes& bytes) const { scratch.write(name, bytes); }
  Bytes hostBytes(const std::string& name) const { return scratch.read(name); }
  bool hostExists(const std::string& name) const {
    return std::filesystem::exists(scratch.file(name));
  }
  // The names in the scratch folder's top level, sorted.
  std::vector<std::string> hostNames(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.file(folder))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::ScratchFolder scratch;
};

TEST_F(WorkingFilesTest, HeaderIsReadAndWrittenInPlace) {
  const Bytes records = pattern(40, 9);
  writeHost("PART.CWV", testsupport::drawingFileBytes(sampleHeader(3), records));
  ASSERT_EQ(app::ReadHeader(), dos::kOk);
  EXPECT_EQ(drawing::header(), sampleHeader(3));

  drawing::header().recordCount = 7;
  drawing::header().offsetX = 5.0f;
  ASSERT_EQ(app::WriteHeader(), dos::kOk);
  // Only the first 313 bytes change; the records behind stay.
  EXPECT_EQ(hostBytes("PART.CWV"), testsupport::drawingFileBytes(drawing::header(), records));
}

using WorkingFilesDeathTest = WorkingFilesTest;

// The drawing's header must be there: whoever reads or writes it, an
// input/output error ends the program with the common report.
TEST_F(WorkingFilesDeathTest, HeaderErrorsEndTheProgramWithTheFatalErrorReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  enum class Place : uint8_t { Missing, Short, Directory };
  struct Case {
    const char* name;
    Place drawing;
    void (*operation)();
    int error;
    const char* report;
  };
  const Case cases[] = {
      {"reading a missing drawing", Place::Missing, [] { app::ReadHeader(); }, dos::kFileNotFound,
       "Ick! Runerror 2 at ReadHeader\\.\n.*PART\\.CWV: file not found\\."},
      {"reading a drawing shorter than a header", Place::Short, [] { app::ReadHeader(); },
       dos::kReadFault,
       "Ick! Runerror 30 at ReadHeader\\.\n.*PART\\.CWV: read fault \\(the file is shorter"},
      {"reading a directory in the drawing's place", Place::Directory, [] { app::ReadHeader(); },
       dos::kAccessDenied, "Ick! Runerror 5 at ReadHeader\\.\n.*PART\\.CWV: access denied\\."},
      {"writing a missing drawing", Place::Missing, [] { app::WriteHeader(); }, dos::kFileNotFound,
       "Ick! Runerror 2 at WriteHeader\\.\n.*PART\\.CWV: file not found\\."},
      {"writing over a directory", Place::Directory, [] { app::WriteHeader(); }, dos::kAccessDenied,
       "Ick! Runerror 5 at WriteHeader\\.\n.*PART\\.CWV: access denied\\."},
      // A command on its way: an edit pass reads the header back first.
      {"an edit pass over a drawing shorter than a header", Place::Short,
       [] { edit::beginEditPass(); }, dos::kReadFault, "Ick! Runerror 30 at ReadHeader\\."},
      {"an Undo of a scale whose drawing has gone", Place::Missing,
       [] {
         app::undoState() = app::UndoState::HeaderScaled;
         app::Undo();
       },
       dos::kFileNotFound, "Ick! Runerror 2 at WriteHeader\\."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(scratch.file("PART.CWV"));
    if (c.drawing == Place::Short) writeHost("PART.CWV", pattern(312, 1));
    if (c.drawing == Place::Directory) std::filesystem::create_directory(scratch.file("PART.CWV"));
    EXPECT_EXIT(c.operation(), ::testing::ExitedWithCode(c.error), c.report);
    // Nothing is made in the drawing's place.
    EXPECT_EQ(hostExists("PART.CWV"), c.drawing != Place::Missing);
  }
}

TEST_F(WorkingFilesTest, CopyReplacesTheDestinationWholeWithAnyMemory) {
  struct Case {
    const char* name;
    int32_t freeMemory;
  };
  const Case cases[] = {{"plenty", 400000},
                        {"just below two full buffers", 130559},
                        {"little", 1000},
                        {"very little", 40}};
  const Bytes source = pattern(70000, 3);
  writeHost("SOURCE.CWV", source);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memory::setTotal(c.freeMemory);
    // A longer file in its place must not leave bytes behind.
    writeHost("DEST.CWV", pattern(90000, 5));
    EXPECT_EQ(app::CopyFile("T:\\SOURCE.CWV", "T:\\DEST.CWV"), dos::kOk);
    EXPECT_EQ(hostBytes("DEST.CWV"), source);
    EXPECT_EQ(memory::maxAvail(), c.freeMemory);
    EXPECT_EQ(hostNames(), (std::vector<std::string>{"DEST.CWV", "SOURCE.CWV", "TEMP"}));
  }
}

// A copy is made under a name of its own beside the destination: a user's
// file of any name there stays, and the destination keeps its permissions.
TEST_F(WorkingFilesTest, CopyLeavesFilesBesideAloneAndKeepsTheDestinationsMode) {
  const mode_t savedMask = umask(022);
  struct Case {
    const char* name;
    int destinationMode;  // -1: no destination yet
    dos::Create kind;
    int mode;
  };
  const Case cases[] = {
      {"a destination only its owner may read", 0600, dos::Create::Normal, 0600},
      {"a destination others may read", 0644, dos::Create::Normal, 0644},
      {"a new destination", -1, dos::Create::Normal, 0644},
      {"a new private destination", -1, dos::Create::Private, 0600},
      {"a private copy over a file others may read", 0644, dos::Create::Private, 0600},
  };
  const Bytes source = pattern(3000, 3);
  const Bytes users = pattern(40, 1);
  writeHost("SOURCE.CWV", source);
  writeHost("CWVCOPY.$$$", users);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(scratch.file("DEST.CWV"));
    if (c.destinationMode >= 0) {
      writeHost("DEST.CWV", pattern(10, 5));
      ASSERT_EQ(chmod(scratch.file("DEST.CWV").c_str(), static_cast<mode_t>(c.destinationMode)), 0);
    }
    EXPECT_EQ(app::CopyFile("T:\\SOURCE.CWV", "T:\\DEST.CWV", c.kind), dos::kOk);
    EXPECT_EQ(hostBytes("DEST.CWV"), source);
    EXPECT_EQ(modeOf(scratch.file("DEST.CWV")), c.mode);
    EXPECT_EQ(hostBytes("CWVCOPY.$$$"), users);
    EXPECT_EQ(hostNames(),
              (std::vector<std::string>{"CWVCOPY.$$$", "DEST.CWV", "SOURCE.CWV", "TEMP"}));
  }
  umask(savedMask);
}

// A header handed to the copy stands in its first 313 bytes; the records
// behind are the source's.
TEST_F(WorkingFilesTest, CopyWithAHeaderPutsItInPlaceOfTheSourcesOwn) {
  const Bytes records = pattern(5000, 7);
  writeHost("SOURCE.CWV", testsupport::drawingFileBytes(sampleHeader(1), records));
  writeHost("DEST.CWV", pattern(100, 2));
  const drawing::DrawingHeader header = sampleHeader(99);
  ASSERT_EQ(app::CopyFile("T:\\SOURCE.CWV", "T:\\DEST.CWV", dos::Create::Normal, &header),
            dos::kOk);
  EXPECT_EQ(hostBytes("DEST.CWV"), testsupport::drawingFileBytes(header, records));
}

TEST_F(WorkingFilesTest, CopyBuffersShareASmallFreeBlock) {
  struct Case {
    int32_t largestFreeBlock;
    uint32_t source;
    uint32_t destination;
  };
  const Case cases[] = {
      {400000, 65280, 65280},
      {130560, 65280, 65280},
      // Half of the block less 10, then half of what is left less 10.
      {130559, 65269, 32635},
      {1000, 490, 245},
      {10, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.largestFreeBlock);
    const app::CopyBuffers buffers = app::copyBufferBytes(c.largestFreeBlock);
    EXPECT_EQ(buffers.sourceBytes, c.source);
    EXPECT_EQ(buffers.destinationBytes, c.destination);
  }
}

TEST_F(WorkingFilesTest, CopyThatCannotCompleteLeavesTheDestinationAsItWas) {
  const Bytes old = pattern(500, 8);
  writeHost("DEST.CWV", old);
  {
    SCOPED_TRACE("the source cannot be opened");
    EXPECT_EQ(app::CopyFile("T:\\MISSING.CWV", "T:\\DEST.CWV"), dos::kFileNotFound);
    EXPECT_EQ(hostBytes("DEST.CWV"), old);
  }
  {
    SCOPED_TRACE("no memory for a buffer");
    writeHost("SOURCE.CWV", pattern(1000, 2));
    memory::setTotal(0);
    EXPECT_NE(app::CopyFile("T:\\SOURCE.CWV", "T:\\DEST.CWV"), dos::kOk);
    EXPECT_EQ(hostBytes("DEST.CWV"), old);
    memory::setTotal(memory::kDefaultFreeBytes);
  }
  {
    SCOPED_TRACE("the disk fills part way through the copy");
    writeHost("SOURCE.CWV", pattern(300000, 2));
    // The host refuses to grow any file past 100000 bytes, as a full disk
    // would: the copy stops after about a third.
    const int error = [] {
      const testsupport::FileSizeLimit limit(100000);
      return app::CopyFile("T:\\SOURCE.CWV", "T:\\DEST.CWV");
    }();
    EXPECT_EQ(error, dos::kWriteFault);
    EXPECT_EQ(hostBytes("DEST.CWV"), old);
    EXPECT_EQ(hostNames(), (std::vector<std::string>{"DEST.CWV", "SOURCE.CWV", "TEMP"}));
  }
  EXPECT_EQ(memory::maxAvail(), memory::kDefaultFreeBytes);
}

TEST_F(WorkingFilesTest, BackupIsAPrivateCopyInTheTemporaryDirectory) {
  const Bytes drawing = testsupport::drawingFileBytes(sampleHeader(2), pattern(20, 4));
  struct Case {
    const char* name;
    bool foreignFileThere;
  };
  // A file of the backup's name that someone left there is replaced whole
  // by a private copy.
  const Case cases[] = {{"nothing in its place", false}, {"another file in its place", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(scratch.file("TEMP/CWVTEMP2.{T}"));
    if (c.foreignFileThere) {
      writeHost("TEMP/CWVTEMP2.{T}", pattern(5000, 9));
      ASSERT_EQ(chmod(scratch.file("TEMP/CWVTEMP2.{T}").c_str(), 0644), 0);
    }
    writeHost("PART.CWV", drawing);
    app::undoState() = app::UndoState::Nothing;
    EXPECT_TRUE(app::BackupBeforeEdit());
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    EXPECT_EQ(hostBytes("TEMP/CWVTEMP2.{T}"), drawing);
    EXPECT_EQ(modeOf(scratch.file("TEMP/CWVTEMP2.{T}")), 0600);
    EXPECT_EQ(hostNames("TEMP"), std::vector<std::string>{"CWVTEMP2.{T}"});
  }
}

// No edit may go ahead without its undo copy: the copy that cannot be made
// is reported, and the undo state, the old copy and whatever a link points
// at stay as they were.
TEST_F(WorkingFilesTest, BackupThatCannotBeMadeIsReportedAndChangesNothing) {
  enum class Obstacle : uint8_t { FullDisk, Link, Directory };
  struct Case {
    const char* name;
    Obstacle obstacle;
    std::string meaning;
  };
  const Case cases[] = {
      {"the temporary drive is full", Obstacle::FullDisk, "write fault (the disk may be full)."},
      {"a link in the backup's place", Obstacle::Link, "access denied."},
      {"a directory in the backup's place", Obstacle::Directory, "access denied."},
  };
  ui::MouseInit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(scratch.file("TEMP/CWVTEMP2.{T}"));
    const Bytes outside = pattern(30, 6);
    writeHost("OUTSIDE.CWV", outside);
    if (c.obstacle == Obstacle::Link) {
      ASSERT_EQ(
          symlink(scratch.file("OUTSIDE.CWV").c_str(), scratch.file("TEMP/CWVTEMP2.{T}").c_str()),
          0);
    }
    if (c.obstacle == Obstacle::Directory) {
      std::filesystem::create_directory(scratch.file("TEMP/CWVTEMP2.{T}"));
    }
    // Larger than the host lets a file grow under the full disk below.
    writeHost("PART.CWV", testsupport::drawingFileBytes(sampleHeader(2), pattern(200000, 4)));
    const std::vector<std::string> tempBefore = hostNames("TEMP");
    app::undoState() = app::UndoState::HeaderMoved;
    std::vector<uint8_t> shown;
    headless::setOnScriptEnd([&] {
      if (!shown.empty()) throw testsupport::ScriptUsedUp{};
      shown = gfx::framebuffer().pixels;
      testsupport::queue("key Enter");
    });
    bool made = true;
    {
      std::optional<testsupport::FileSizeLimit> limit;
      if (c.obstacle == Obstacle::FullDisk) limit.emplace(100000);
      EXPECT_NO_THROW(made = app::BackupBeforeEdit());
    }
    headless::setOnScriptEnd([] { throw testsupport::ScriptUsedUp{}; });
    EXPECT_FALSE(made);
    for (const auto& [y, line] : {std::pair{3, std::string("The undo copy could not be made:")},
                                  {13, c.meaning},
                                  {23, std::string("The drawing stays as it is.")},
                                  {43, std::string("Press a key or click to continue.")}}) {
      SCOPED_TRACE(line);
      EXPECT_TRUE(testsupport::textShownIn(shown, gfx::framebuffer().width,
                                           121 + (375 - 8 * static_cast<int>(line.size())) / 2,
                                           51 + y, line, gfx::WHITE));
    }
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(app::undoState(), app::UndoState::HeaderMoved);
    EXPECT_EQ(hostNames("TEMP"), tempBefore);
    EXPECT_EQ(hostBytes("OUTSIDE.CWV"), outside);
  }
}

TEST_F(WorkingFilesTest, DeleteFileIgnoresEveryError) {
  writeHost("GONE.CWV", pattern(10, 1));
  app::DeleteFile("T:\\GONE.CWV");
  EXPECT_FALSE(hostExists("GONE.CWV"));
  app::DeleteFile("T:\\GONE.CWV");
  app::DeleteFile("Q:\\NO\\SUCH\\FILE");
  app::DeleteFile("T:\\TEMP");  // a directory stays
  EXPECT_TRUE(hostExists("TEMP"));
}

class DiskSpaceTest : public WorkingFilesTest {
 protected:
  void SetUp() override {
    WorkingFilesTest::SetUp();
    // When the message waits for its key, look at the screen, then press
    // Enter.
    headless::setOnScriptEnd([this] {
      ++messagesShown;
      shown = gfx::framebuffer().pixels;
      depthWhileShown = ui::popupDepth();
      testsupport::queue("key Enter");
    });
  }

  // Every set pixel of each glyph of `text` at (x, y) of the message's
  // inside is white in the picture taken while it was shown.
  bool textShown(int x, int y, std::string_view text) const {
    return testsupport::textShownIn(shown, gfx::framebuffer().width, 121 + x, 51 + y, text,
                                    gfx::WHITE);
  }
  // x of a text centred in the message's width.
  static int centred(std::string_view text) {
    return (375 - 8 * static_cast<int>(text.size())) / 2;
  }

  int messagesShown = 0;
  std::vector<uint8_t> shown;
  int depthWhileShown = 0;
};

TEST_F(DiskSpaceTest, CheckPassesOnlyWithMoreFreeThanRequired) {
  struct Case {
    const char* name;
    std::string path;
    int64_t freeBytes;  // on T:
    bool passes;
  };
  const Case cases[] = {
      {"more than required", "T:\\TEMP\\", 5001, true},
      {"exactly what is required", "T:\\TEMP\\", 5000, false},
      {"less than required", "T:\\DRAWINGS", 10, false},
      {"a backslash names the current drive", "\\TEMP\\", 5001, true},
      {"a zero names the current drive", "0", 5001, true},
      {"a lower-case letter names no drive", "t:\\temp\\", 999999, false},
      {"a relative path names no drive", ".\\TEMP\\", 999999, false},
      {"a drive that does not exist", "Q:\\", 999999, false},
  };
  ASSERT_EQ(dos::setCurrentDrive('T'), dos::kOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::setDiskFreeOverride('T', c.freeBytes);
    messagesShown = 0;
    EXPECT_EQ(app::CheckDiskSpace(5000, c.path), c.passes);
    EXPECT_EQ(messagesShown, c.passes ? 0 : 1);
    EXPECT_EQ(ui::popupDepth(), 0);
  }
}

TEST_F(DiskSpaceTest, MessageShowsBothFiguresAndTheDifference) {
  struct Case {
    const char* name;
    int32_t required;
    int64_t freeBytes;
    std::vector<std::string> lines;  // at y 26, 36, 37, 47 and 57
  };
  const Case cases[] = {
      {"figures of one width",
       5000,
       1234,
       {"Required bytes free: 5000", "Current bytes free : 1234 (Drive T)",
        "                     ____", "                     3766 bytes need",
        "                          to be freed."}},
      {"the free figure right-aligned to the required one",
       250000,
       123,
       {"Required bytes free: 250000", "Current bytes free :    123 (Drive T)",
        "                     ______", "                     249877 bytes need",
        "                            to be freed."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::clearDevice();
    const std::vector<uint8_t> before = gfx::framebuffer().pixels;
    dos::setDiskFreeOverride('T', c.freeBytes);
    // A click does not close the message; only a key does.
    testsupport::queue("click 300 100");
    EXPECT_FALSE(app::CheckDiskSpace(c.required, "T:\\TEMP\\"));
    EXPECT_EQ(depthWhileShown, 1);
    EXPECT_TRUE(
        textShown(centred("There isn't enough disk space"), 3, "There isn't enough disk space"));
    EXPECT_TRUE(
        textShown(centred("to complete this operation."), 13, "to complete this operation."));
    const int rows[] = {26, 36, 37, 47, 57};
    for (size_t i = 0; i < c.lines.size(); ++i) {
      SCOPED_TRACE(c.lines[i]);
      EXPECT_TRUE(textShown(3, rows[i], c.lines[i]));
    }
    EXPECT_TRUE(textShown(centred("Press any key to continue."), 70, "Press any key to continue."));
    // Closed again: the screen is as it was.
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(gfx::framebuffer().pixels, before);
  }
}

TEST_F(WorkingFilesTest, NamesLoseTheirDirectoryAndExtension) {
  struct Case {
    std::string_view text;
    std::string withoutExtension;
    std::string nameOnly;
  };
  const Case cases[] = {
      {"C:\\CNC\\PART.CWV", "C:\\CNC\\PART", "PART"},
      {"PART.CWV", "PART", "PART"},
      {"PART", "PART", "PART"},
      {"C:\\CNC\\PARTS", "C:\\CNC\\PARTS", "PARTS"},
      // Up to the first dot, wherever it stands.
      {"C:\\V1.2\\PART.CWV", "C:\\V1", "PART"},
      {"A.B.C", "A", "A"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::NameWithoutExtension(c.text), c.withoutExtension);
    EXPECT_EQ(app::NameOnly(c.text), c.nameOnly);
  }
}

}  // namespace
