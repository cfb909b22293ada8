// The disk-space window: the free bytes of the drawing directory's and the
// temporary directory's drives as DOS reports them, -1 for a drive that is
// not there, and the drawing file's size only when it opens.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "tool_session.h"
#include "tools/accelerators.h"

namespace {

using testsupport::anyPixel;

class DiskSpaceTest : public toolstest::ToolSession {
 protected:
  // Drive T: has 123456 free bytes and U: 98765432; the drawing directory
  // and the temporary directory are those given.
  void startWith(const std::string& script, const std::string& drawingPath,
                 const std::string& tempPath) {
    std::filesystem::create_directory(folder.file("OTHER"));
    platform::Options options;
    options.drives.emplace_back('U', folder.file("OTHER"));
    options.diskFree = {{'T', 123456}, {'U', 98765432}};
    start(script, options);
    settings::working().drawingPath = drawingPath;
    settings::working().tempPath = tempPath;
  }

  // The popup's inside starts at (maxX - 112, maxY - 35).
  static int left() { return gfx::maxX() - 112; }
  static int top() { return gfx::maxY() - 35; }
  static bool lineShown(int y, const std::string& text) {
    return exactText(left() + 3, top() + y, text, gfx::WHITE);
  }
  static bool rowEmpty(int y) {
    return !anyPixel(left() + 1, top() + y, gfx::maxX() - 4, top() + y + 7, gfx::WHITE);
  }
};

TEST_F(DiskSpaceTest, ShowsTheFreeBytesOfBothDrivesAndTheDrawingFileSize) {
  struct Case {
    const char* name;
    std::string drawingPath, tempPath, drawingName;
    bool loaded;
    const char* disk;
    const char* temp;
    const char* file;  // nullptr: no File line
  };
  const Case cases[] = {
      {"no drawing yet: Disk and Temp only", "T:\\DRAW", "U:\\", "", false, "Disk:123456",
       "Temp:98765432", nullptr},
      {"a drawing whose file opens", "T:\\DRAW", "T:\\TMP\\", "T:\\PART", true, "Disk:123456",
       "Temp:123456", "File:1234"},
      {"a drawing name whose file is gone", "U:\\", "T:\\", "T:\\GONE", true, "Disk:98765432",
       "Temp:123456", nullptr},
      {"a drawing directory on a drive that is not there", "Q:\\DRAW", "T:\\", "", false, "Disk:-1",
       "Temp:123456", nullptr},
      {"a temporary directory on a drive that is not there", "T:\\", "R:\\TMP\\", "", false,
       "Disk:123456", "Temp:-1", nullptr},
      {"a directory that starts with no drive letter", "\\DRAW", "", "", false, "Disk:-1",
       "Temp:-1", nullptr},
  };
  std::ofstream(folder.file("PART.CWV")) << std::string(1234, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith("", c.drawingPath, c.tempPath);
    app::drawingName() = c.drawingName;
    app::drawingLoaded() = c.loaded;
    runToScriptEnd(tools::ShowDiskSpace);
    EXPECT_TRUE(lineShown(13, c.disk));
    EXPECT_TRUE(lineShown(23, c.temp));
    if (c.file == nullptr) {
      EXPECT_TRUE(rowEmpty(3));
    } else {
      EXPECT_TRUE(lineShown(3, c.file));
    }
    testsupport::stopHeadless();
  }
}

}  // namespace
