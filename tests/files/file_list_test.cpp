// The file selector's list built from real folders: which names it takes,
// their order and groups, the limit of 103 names with "More...", the cut
// of extensions, and clicks landing on the entries where they are drawn.
#include "files/file_list.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "support/headless_session.h"

namespace {

namespace fs = std::filesystem;

// The entries of a list, slot 1 to its count.
std::vector<std::string> entries(const files::FileList& list) {
  std::vector<std::string> names;
  for (int i = 1; i <= list.count; ++i) names.push_back(list.slot(i));
  return names;
}

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadless());
    ASSERT_TRUE(dos::mapDrive('T', folder_.path()));
  }
  void TearDown() override { testsupport::stopHeadless(); }

  // A folder under the drive's root with these subfolders and files.
  std::string makeFolder(const std::string& name, const std::vector<std::string>& folders,
                         const std::vector<std::string>& fileNames) const {
    const fs::path root = name.empty() ? fs::path(folder_.path()) : fs::path(folder_.file(name));
    fs::create_directories(root);
    for (const std::string& f : folders) fs::create_directory(root / f);
    for (const std::string& f : fileNames) std::ofstream(root / f) << "x";
    return name.empty() ? "T:\\" : "T:\\" + name;
  }

 private:
  testsupport::ScratchFolder folder_;
};

TEST_F(FileListTest, ListsDirectoriesThenFilesOfTheExtensionEachSorted) {
  struct Case {
    const char* name;
    std::string folder;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::string extension;
    std::vector<std::string> expected;  // slots 1 to the count
    int firstFile;
  };
  const Case cases[] = {
      // The search finds "A-B.PLT" before "A.PLT" ('-' sorts before '.');
      // without their extensions "A" sorts first. "!OLD" sorts before ".".
      {"directories and plot files",
       "PLOTS",
       {"SUB", "!OLD", "OLD.DIR"},
       {"B.PLT", "A-B.PLT", "A.PLT", "NOTE.TXT", "c.plt"},
       ".PLT",
       {"!OLD", ".", "..", "SUB", "A", "A-B", "B", "C", ""},
       5},
      {"a drive root has no . and ..",
       "",
       {"PLOTS"},
       {"PART1.PLT"},
       ".PLT",
       {"PLOTS", "PART1", ""},
       2},
      {"the two-letter extension takes no NCI files",
       "NC",
       {},
       {"MILL.NC", "MILL.NCI", "LATHE.NC"},
       ".NC",
       {".", "..", "LATHE", "MILL", ""},
       3},
      {"a folder with nothing to list", "EMPTY", {}, {"README.TXT"}, ".CWV", {".", "..", ""}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(dos::changeDirectory(makeFolder(c.folder, c.folders, c.files)), dos::kOk);
    const files::FileList list = files::buildFileList(c.extension);
    EXPECT_EQ(entries(list), c.expected);
    EXPECT_EQ(list.firstFile, c.firstFile);
  }
}

TEST_F(FileListTest, TakesTheFirst103NamesFoundAndSaysMore) {
  std::vector<std::string> folders{"D3", "D1", "D2"};
  std::vector<std::string> plotFiles;
  for (int i = 109; i >= 0; --i) plotFiles.push_back("F" + std::to_string(1000 + i) + ".PLT");
  ASSERT_EQ(dos::changeDirectory(makeFolder("BIG", folders, plotFiles)), dos::kOk);
  const files::FileList list = files::buildFileList(".PLT");

  // ".", "..", D1..D3, then the first 98 files of the search (F1000 to
  // F1097) and "More..." in slot 104.
  ASSERT_EQ(list.count, files::ListLimit);
  EXPECT_EQ(list.firstFile, 6);
  EXPECT_EQ(list.slot(3), "D1");
  EXPECT_EQ(list.slot(6), "F1000");
  EXPECT_EQ(list.slot(103), "F1097");
  EXPECT_EQ(list.slot(104), files::MoreEntry);
  EXPECT_EQ(list.slot(105), "");

  // Directories alone can fill the list; no file is then listed.
  std::vector<std::string> many;
  for (int i = 0; i < 110; ++i) many.push_back("D" + std::to_string(100 + i));
  ASSERT_EQ(dos::changeDirectory(makeFolder("DIRS", many, {"A.PLT"})), dos::kOk);
  const files::FileList full = files::buildFileList(".PLT");
  EXPECT_EQ(full.count, files::ListLimit);
  EXPECT_EQ(full.firstFile, files::ListLimit);
  EXPECT_EQ(full.slot(103), "D200");
  EXPECT_EQ(full.slot(104), files::MoreEntry);
}

TEST(FileNames, ExtensionsAreCutAndFoundInTheFileNameOnly) {
  struct Case {
    std::string name;
    std::string cut;
    bool hasPlt;
  };
  const Case cases[] = {
      {"T:\\PLOTS\\PART1.PLT", "T:\\PLOTS\\PART1", true},
      {"PART1.PLT", "PART1", true},
      {"T:\\PLOTS\\PART1", "T:\\PLOTS\\PART1", false},
      // A directory's dots stay where they are.
      {"T:\\CNC.V2\\PART1.PLT", "T:\\CNC.V2\\PART1", true},
      {"T:\\OLD.PLT\\PART1", "T:\\OLD.PLT\\PART1", false},
      // A two-letter extension: the cut takes what there is.
      {"T:\\NC\\MILL.NC", "T:\\NC\\MILL", false},
      // Only the first full stop of the name and three characters go.
      {"T:\\A\\X.TXT.PLT", "T:\\A\\X.PLT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    files::cutExtension(name);
    EXPECT_EQ(name, c.cut);
    EXPECT_EQ(files::nameHasExtension(c.name, ".PLT"), c.hasPlt);
  }
}

TEST(FileListGeometry, TheListPopupGrowsByColumnsOf26) {
  struct Case {
    int count;
    files::ScreenBox box;
  };
  const Case cases[] = {
      {1, {128, 128, 197, 136}},
      {25, {128, 128, 197, 328}},
      // A count of 26 makes a second, empty column.
      {26, {128, 128, 269, 336}},
      {files::ListLimit, {128, 128, 485, 336}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const files::ScreenBox box = files::listPopupBox(c.count);
    EXPECT_EQ(box.x1, c.box.x1);
    EXPECT_EQ(box.y1, c.box.y1);
    EXPECT_EQ(box.x2, c.box.x2);
    EXPECT_EQ(box.y2, c.box.y2);
    const files::ScreenBox area = files::pickArea(c.count);
    EXPECT_EQ(area.x1, 121);
    EXPECT_EQ(area.y1, 98);
    EXPECT_EQ(area.x2, c.box.x2);
    EXPECT_EQ(area.y2, c.box.y2);
  }
}

TEST(FileListGeometry, AClickOnAnEntryPicksItsSlot) {
  // Entry k is drawn at (3 + 72 * column, 3 + 8 * row) in the popup from
  // (128, 128): a click on its characters picks it. (A column's pick
  // reaches to x 192 + 72 * column, short of its eighth cell's last pixel
  // column, which the font leaves blank.)
  for (const int slot : {1, 2, 26, 27, 52, 78, 100, 104}) {
    SCOPED_TRACE(slot);
    const int x = 131 + 72 * ((slot - 1) / 26);
    const int y = 131 + 8 * ((slot - 1) % 26);
    EXPECT_EQ(files::pickedSlot(x, y), slot);
    EXPECT_EQ(files::pickedSlot(x + 61, y + 7), slot);
  }
  // The title's rows give no slot in the first column.
  EXPECT_LT(files::pickedSlot(130, 104), 1);
  EXPECT_LT(files::pickedSlot(190, 122), 1);
}

}  // namespace
