// The DOS file services on a scratch host folder mapped as drive T: names
// and aliases, searches, drives and directories, files and their
// replacement whole, free space and the environment.
#include "platform/dos_files.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "support/scratch_drive.h"

namespace {

// Test bodies mix the DOS services with plain host calls: state is prepared through one side and
// checked through the other, so a service is not judged by its own answers alone. A DOS name
// without a drive resolves on T:, which is the current drive when a test body starts.
class DosFilesTest : public testsupport::ScratchDriveTest {
 protected:
  // Makes one level, so a parent has to be made before its child. A failed ASSERT here returns
  // from this helper and not from the test, which then goes on with the failure recorded.
  void makeFolder(const std::string& relative) const {
    ASSERT_EQ(mkdir(host(relative).c_str(), 0755), 0) << relative;
  }
  // Uses lstat so that a link counts as present even when its target is gone. The spelling counts
  // too: the checks that "DRAWING.CWV" is absent while "drawing.cwv" is there need a host file
  // system that tells the cases apart.
  bool hostExists(const std::string& relative) const {
    struct stat info {};
    return lstat(host(relative).c_str(), &info) == 0;
  }
};

// Gathers names in the order the service gives them, so comparing with a list checks the order as
// well. Any answer but kOk ends the loop, so a failed search looks like an empty one here; tests
// that care about the error code call findFirst themselves.
std::vector<std::string> search(const std::string& pattern, uint8_t mask) {
  std::vector<std::string> names;
  dos::FindData found;
  for (int result = dos::findFirst(pattern, mask, found); result == dos::kOk;
       result = dos::findNext(found)) {
    names.push_back(found.name);
  }
  return names;
}

// Makes one read of at most 256 bytes, enough for the short texts the tests store. A failed open
// gives a marker text, so it cannot be mistaken for an empty file.
std::string readAll(const std::string& path) {
  int handle = -1;
  if (dos::open(path, dos::Access::Read, handle) != dos::kOk) return "<not opened>";
  std::string text(256, '\0');
  uint32_t got = 0;
  dos::read(handle, text.data(), static_cast<uint32_t>(text.size()), got);
  dos::close(handle);
  // Cuts the buffer to the bytes that arrived, dropping the zero filling behind them.
  text.resize(got);
  return text;
}

// Gives the nine permission bits of the name itself, without following a link. A missing file
// gives -1, which equals no permission value a case can expect.
int modeOf(const std::string& hostPath) {
  struct stat info {};
  return lstat(hostPath.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST_F(DosFilesTest, AliasesOpenTheHostFilesTheyStandFor) {
  struct Case {
    const char* hostName;
    const char* dosName;
  };
  // A name that does not fit the DOS form becomes two letters, four hex digits, "~1" and up to
  // three letters of the last extension: "archive.tar.gz" gives AR, B129, ~1 and GZ. "PART.CWV"
  // and "Part.cwv" would both be PART.CWV in DOS, so each gets digits of its own, D5BE and 1A3F.
  // "drawing.cwv" fits and has no rival, so it is just put in upper case.
  const Case cases[] = {
      {"Long File.text", "LOBB8F~1.TEX"}, {"archive.tar.gz", "ARB129~1.GZ"},
      {"my plan.plt", "MYA257~1.PLT"},    {"PART.CWV", "PAD5BE~1.CWV"},
      {"Part.cwv", "PA1A3F~1.CWV"},       {"drawing.cwv", "DRAWING.CWV"},
  };
  // Each file holds its own host name, so the text read through an alias tells which file was
  // opened. All are made before the first check because the alias of "Part.cwv" matters only with
  // "PART.CWV" beside it.
  for (const Case& c : cases) makeFile(c.hostName, c.hostName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostName);
    EXPECT_EQ(dos::shortNameFor(scratch.path(), c.hostName), c.dosName);
    EXPECT_EQ(readAll(std::string("T:\\") + c.dosName), c.hostName);
    EXPECT_EQ(dos::hostPath(std::string("T:\\") + c.dosName), host(c.hostName));
  }
  // The order is that of the DOS names and not of the host names: PA1A3F~1 comes before PAD5BE~1.
  EXPECT_EQ(search("T:\\*.*", 0),
            (std::vector<std::string>{"ARB129~1.GZ", "DRAWING.CWV", "LOBB8F~1.TEX", "MYA257~1.PLT",
                                      "PA1A3F~1.CWV", "PAD5BE~1.CWV"}));
}

// A folder's alias stored in the settings must name the same folder at the
// next start: names of the same first letters that come and go beside it
// change neither the alias nor the host file it opens.
TEST_F(DosFilesTest, AnAliasStaysWhenSiblingsComeAndGo) {
  makeFile("longname1.txt", "one");
  const std::string alias = dos::shortNameFor(scratch.path(), "longname1.txt");
  // The alias is pinned as a literal besides being compared with itself later, since a change in
  // how the digits are formed would break aliases already stored in settings.
  EXPECT_EQ(alias, "LOC96F~1.TXT");
  struct Step {
    const char* name;
    bool add;  // false: the sibling is removed
  };
  // The steps build on one another: a sibling stays until a later step removes it, and
  // "longname2.txt" stays to the end. The names sort before and after "longname1.txt", so an alias
  // numbered by position or by order of arrival would shift at some step.
  const Step steps[] = {
      {"longname0.txt", true},  {"longname2.txt", true},  {"Long Name.txt", true},
      {"longname0.txt", false}, {"Long Name.txt", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.add ? "beside " : "without ") + step.name);
    if (step.add) {
      makeFile(step.name, step.name);
    } else {
      ASSERT_EQ(unlink(host(step.name).c_str()), 0);
    }
    EXPECT_EQ(dos::shortNameFor(scratch.path(), "longname1.txt"), alias);
    // Reading the contents guards against an alias that keeps its spelling but opens a sibling,
    // since each sibling holds its own name and not "one".
    EXPECT_EQ(readAll("T:\\" + alias), "one");
  }
}

TEST_F(DosFilesTest, NamesMatchWithoutRegardToCase) {
  makeFile("drawing.cwv", "lower");
  // The list also varies the drive letter's case, leaves the drive out and uses a forward slash;
  // all four must reach the one lower-case host file.
  for (const char* name : {"T:\\DRAWING.CWV", "t:\\drawing.cwv", "Drawing.Cwv", "T:/drawing.CWV"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readAll(name), "lower");
    EXPECT_TRUE(dos::fileExists(name));
  }
}

TEST_F(DosFilesTest, CreateUsesAnExistingNameOrMakesAnUpperCaseOne) {
  makeFile("drawing.cwv", "old contents");
  struct Case {
    const char* dosName;
    const char* hostName;  // the host file that receives the contents
  };
  // A new name is stored in upper case, and an existing one keeps the host's spelling. A name too
  // long for DOS is cut to eight and three characters when created, so LONGNAME1.TEXT becomes
  // LONGNAME.TEX; it gets no "~1" alias, which belongs to host files that already have a long
  // name.
  const Case cases[] = {
      {"NEW.CWV", "NEW.CWV"},
      {"new2.cwv", "NEW2.CWV"},
      {"DRAWING.CWV", "drawing.cwv"},
      {"LONGNAME1.TEXT", "LONGNAME.TEX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosName);
    int handle = -1;
    ASSERT_EQ(dos::create(c.dosName, handle), dos::kOk);
    uint32_t written = 0;
    EXPECT_EQ(dos::write(handle, "new", 3, written), dos::kOk);
    EXPECT_EQ(dos::close(handle), dos::kOk);
    EXPECT_EQ(hostContents(c.hostName), "new");
  }
  // Looks for a second file in the other case, which would show that the create missed the
  // existing file or kept the caller's lower case.
  EXPECT_FALSE(hostExists("DRAWING.CWV"));
  EXPECT_FALSE(hostExists("new2.cwv"));
}

// Fills T:\WORK with one entry of each kind a search has to sort out: plain files, a lower-case
// name, dot names, folders, a link to nothing and a pipe. The root holds WORK alone, which the
// root search below relies on.
class DosSearchTest : public DosFilesTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the lines after it write to the scratch folder.
    DosFilesTest::SetUp();
    makeFolder("WORK");
    for (const char* name : {"A.PLT", "AB.PLT", "ABC.PLT", "README", "notes.txt", ".hidden"}) {
      makeFile(std::string("WORK/") + name, "x");
    }
    for (const char* name : {"SUB", "DIR.EXT", ".cache"}) makeFolder(std::string("WORK/") + name);
    ASSERT_EQ(symlink("/nonexistent/target", host("WORK/DANGLING").c_str()), 0);
    ASSERT_EQ(mkfifo(host("WORK/PIPE").c_str(), 0600), 0);
  }
};

TEST_F(DosSearchTest, PatternsAndAttributeMasks) {
  using Names = std::vector<std::string>;
  // What a search without special attributes finds, in DOS spelling and order: "notes.txt" appears
  // in upper case, while the dot names, folders, pipe and dangling link are left out.
  const Names files = {"A.PLT", "AB.PLT", "ABC.PLT", "NOTES.TXT", "README"};
  struct Case {
    const char* pattern;
    uint8_t mask;
    Names expected;
  };
  // Directory, hidden and system bits add entries to the plain files; read-only and archive bits
  // change nothing. A dot name counts as hidden and a pipe as system. The folder ".cache" is both
  // directory and hidden, so it needs both bits and shows up under kAnyFile alone. "*." matches
  // names without an extension, and "?" may stand for no character at the end of a part, so "A?.*"
  // finds A.PLT and AB.PLT but not ABC.PLT. The dangling link is found under no mask.
  const Case cases[] = {
      {"*.*", 0, files},
      {"*.*", dos::kReadOnly | dos::kArchive, files},
      {"*.*",
       dos::kDirectory,
       {".", "..", "A.PLT", "AB.PLT", "ABC.PLT", "DIR.EXT", "NOTES.TXT", "README", "SUB"}},
      {"*.*", dos::kHidden, {"A.PLT", "AB.PLT", "ABC.PLT", "HIB6C2~1", "NOTES.TXT", "README"}},
      {"*.*", dos::kSystem, {"A.PLT", "AB.PLT", "ABC.PLT", "NOTES.TXT", "PIPE", "README"}},
      {"*.", dos::kDirectory, {".", "..", "README", "SUB"}},
      {"*.", dos::kAnyFile, {".", "..", "CAB2DB~1", "HIB6C2~1", "PIPE", "README", "SUB"}},
      {"*.PLT", 0, {"A.PLT", "AB.PLT", "ABC.PLT"}},
      {"*.plt", 0, {"A.PLT", "AB.PLT", "ABC.PLT"}},
      {"A?.*", 0, {"A.PLT", "AB.PLT"}},
      {"notes.txt", 0, {"NOTES.TXT"}},
      {"README.", 0, {"README"}},
      {"SUB", 0, {}},
      {"SUB", dos::kDirectory, {"SUB"}},
      {"*.CWV", dos::kAnyFile, {}},
      {"DANGLING", dos::kAnyFile, {}},
  };
  ASSERT_EQ(dos::changeDirectory("T:\\WORK"), dos::kOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " mask " + std::to_string(c.mask));
    EXPECT_EQ(search(c.pattern, c.mask), c.expected);
    // The same pattern with its full path must give the same list, so the result does not hang on
    // the current directory.
    EXPECT_EQ(search(std::string("T:\\WORK\\") + c.pattern, c.mask), c.expected);
  }
}

TEST_F(DosSearchTest, DriveRootHasNoDotEntries) {
  // The root has no parent, so "." and ".." are left out even when directories are asked for; in
  // WORK the same masks list both.
  EXPECT_EQ(search("T:\\*.*", dos::kAnyFile), (std::vector<std::string>{"WORK"}));
  EXPECT_EQ(search("T:\\*.", dos::kDirectory), (std::vector<std::string>{"WORK"}));
}

TEST_F(DosSearchTest, FailuresAnswerDosErrors) {
  struct Case {
    const char* pattern;
    int result;
  };
  // A folder that exists but holds no match answers kNoMoreFiles. A missing folder, a file used as
  // a folder and an unmapped drive all answer kPathNotFound. A path that ends in a backslash has
  // no name to look for and answers kFileNotFound, although the folder exists.
  const Case cases[] = {
      {"T:\\WORK\\*.CWV", dos::kNoMoreFiles},       {"T:\\NOPE\\*.*", dos::kPathNotFound},
      {"T:\\WORK\\A.PLT\\*.*", dos::kPathNotFound}, {"Q:\\*.*", dos::kPathNotFound},
      {"T:\\WORK\\", dos::kFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    dos::FindData found;
    EXPECT_EQ(dos::findFirst(c.pattern, dos::kAnyFile, found), c.result);
  }
  dos::FindData found;
  ASSERT_EQ(dos::findFirst("T:\\WORK\\A.PLT", 0, found), dos::kOk);
  // An exact name has one match, so the next step must report the end instead of repeating the
  // entry.
  EXPECT_EQ(dos::findNext(found), dos::kNoMoreFiles);
}

TEST_F(DosFilesTest, EntriesReportSizeAttributesAndLocalTime) {
  makeFile("DATA.BIN", "0123456789");
  tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;  // March
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 37;
  local.tm_sec = 22;
  // A negative value lets mktime work out whether daylight saving applies on that date, so
  // 14:37:22 stays the local time in whatever zone the test runs.
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  const utimbuf times{when, when};
  ASSERT_EQ(utime(host("DATA.BIN").c_str(), &times), 0);
  // DOS packs the date as years since 1980 from bit 9, the month from bit 5 and the day below: 44
  // << 9 is 22528, plus 96 for March, plus 5, gives 22629.
  const uint16_t date = (2024 - 1980) << 9 | 3 << 5 | 5;
  // The hour starts at bit 11 and the minute at bit 5, and seconds count in steps of two: 28672 +
  // 1184 + 11 = 29867. An even second is used because an odd one would not survive the halving.
  const uint16_t time = 14 << 11 | 37 << 5 | 22 / 2;

  dos::FindData found;
  ASSERT_EQ(dos::findFirst("T:\\DATA.BIN", 0, found), dos::kOk);
  EXPECT_EQ(found.name, "DATA.BIN");
  EXPECT_EQ(found.size, 10u);
  // Just these three bits are tested, so the archive and read-only bits may be either way here.
  EXPECT_EQ(found.attr & (dos::kDirectory | dos::kHidden | dos::kSystem), 0);
  EXPECT_EQ(found.date, date);
  EXPECT_EQ(found.time, time);

  int handle = -1;
  ASSERT_EQ(dos::open("T:\\DATA.BIN", dos::Access::Read, handle), dos::kOk);
  uint16_t handleDate = 0;
  uint16_t handleTime = 0;
  // The time and size read through an open handle must agree with what the search reported for the
  // same file.
  EXPECT_EQ(dos::getFileTime(handle, handleDate, handleTime), dos::kOk);
  EXPECT_EQ(handleDate, date);
  EXPECT_EQ(handleTime, time);
  int64_t size = 0;
  EXPECT_EQ(dos::fileSize(handle, size), dos::kOk);
  EXPECT_EQ(size, 10);
  dos::close(handle);
}

TEST_F(DosFilesTest, FilesTheUserMayNotWriteAreReadOnly) {
  makeFile("LOCKED.TXT", "x");
  makeFile("OPEN.TXT", "x");
  ASSERT_EQ(chmod(host("LOCKED.TXT").c_str(), 0444), 0);
  // Root may write any file, so nothing is read-only to it.
  const bool lockedIsReadOnly = geteuid() != 0;
  dos::FindData found;
  ASSERT_EQ(dos::findFirst("T:\\LOCKED.TXT", 0, found), dos::kOk);
  // The attribute follows what this user may really do, not the mode bits alone: 0444 shows as
  // read-only to an ordinary user and not to root.
  EXPECT_EQ((found.attr & dos::kReadOnly) != 0, lockedIsReadOnly);
  ASSERT_EQ(dos::findFirst("T:\\OPEN.TXT", 0, found), dos::kOk);
  EXPECT_EQ(found.attr & dos::kReadOnly, 0);
  int handle = -1;
  // The open must agree with the attribute above: a file shown as read-only refuses writing, and
  // one that is not shown so opens.
  EXPECT_EQ(dos::open("T:\\LOCKED.TXT", dos::Access::Write, handle),
            lockedIsReadOnly ? dos::kAccessDenied : dos::kOk);
  dos::close(handle);
}

TEST_F(DosFilesTest, ChangeDirectoryFollowsDosRules) {
  makeFolder("WORK");
  makeFolder("WORK/SUB");
  makeFolder("Long Folder");
  makeFile("WORK/FILE.TXT");
  struct Step {
    const char* path;
    int result;
    const char* current;  // the current directory afterwards
  };
  // Each step starts where the one before ended. A trailing backslash is refused except on the
  // root itself, and a refused step leaves the current directory as it was. From T:\WORK\SUB,
  // "..\..\lo5f4a~1" climbs to the root and enters the long-named folder by its alias;
  // "\work\.\sub\.." then starts from the root again and ends in T:\WORK. The current directory is
  // reported in upper case however it was typed.
  const Step steps[] = {
      {"T:\\WORK", dos::kOk, "T:\\WORK"},
      {"T:\\", dos::kOk, "T:\\"},
      {"WORK\\SUB", dos::kOk, "T:\\WORK\\SUB"},
      {"..", dos::kOk, "T:\\WORK"},
      {"T:\\WORK\\SUB\\", dos::kPathNotFound, "T:\\WORK"},
      {"T:\\NOPE", dos::kPathNotFound, "T:\\WORK"},
      {"FILE.TXT", dos::kPathNotFound, "T:\\WORK"},
      {"sub", dos::kOk, "T:\\WORK\\SUB"},
      {"..\\..\\lo5f4a~1", dos::kOk, "T:\\LO5F4A~1"},
      {"\\work\\.\\sub\\..", dos::kOk, "T:\\WORK"},
      {"T:/WORK/SUB", dos::kOk, "T:\\WORK\\SUB"},
      {"", dos::kPathNotFound, "T:\\WORK\\SUB"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.path);
    EXPECT_EQ(dos::changeDirectory(step.path), step.result);
    EXPECT_EQ(dos::currentDirectory(), step.current);
    EXPECT_EQ(dos::currentDrive(), 'T');
  }
  // The last step failed, so the directory is still the one set before it, and it must lead back
  // to the host folder.
  EXPECT_EQ(dos::hostPath(dos::currentDirectory()), host("WORK/SUB"));
}

TEST_F(DosFilesTest, ChangeDirectoryChangesTheDriveItNames) {
  makeFolder("WORK");
  // Sets T:'s own directory first, so the checks after the move to C: can show that each drive
  // remembers its own.
  ASSERT_EQ(dos::changeDirectory("T:\\WORK"), dos::kOk);
  ASSERT_EQ(dos::changeDirectory("C:\\"), dos::kOk);
  EXPECT_EQ(dos::currentDrive(), 'C');
  EXPECT_EQ(dos::currentDirectory(), "C:\\");
  EXPECT_EQ(dos::currentDirectory('T'), "T:\\WORK");
  // A bare drive makes it current with its own current directory.
  ASSERT_EQ(dos::changeDirectory("t:"), dos::kOk);
  EXPECT_EQ(dos::currentDrive(), 'T');
  EXPECT_EQ(dos::currentDirectory(), "T:\\WORK");
  // A path on another drive without a drive change.
  ASSERT_EQ(dos::setCurrentDrive('C'), dos::kOk);
  // With a drive but no leading backslash, the name starts from that drive's current directory,
  // T:\WORK, even though C: is the current drive.
  EXPECT_EQ(dos::fullPath("T:FILE.TXT"), "T:\\WORK\\FILE.TXT");
}

TEST_F(DosFilesTest, UnmappedDriveDoesNotExist) {
  EXPECT_FALSE(dos::driveExists('Q'));
  EXPECT_EQ(dos::diskFree('Q'), -1);
  EXPECT_EQ(dos::setCurrentDrive('Q'), dos::kInvalidDrive);
  // The bare "Q:" is a change of drive and answers kInvalidDrive, while "Q:\" is a path on that
  // drive and answers kPathNotFound.
  EXPECT_EQ(dos::changeDirectory("Q:"), dos::kInvalidDrive);
  EXPECT_EQ(dos::changeDirectory("Q:\\"), dos::kPathNotFound);
  // Neither failed change may move the current drive.
  EXPECT_EQ(dos::currentDrive(), 'T');
  // For a drive that is not there, the calls that return a text answer with an empty one.
  EXPECT_EQ(dos::currentDirectory('Q'), "");
  EXPECT_EQ(dos::hostPath("Q:\\FILE.TXT"), "");
  int handle = -1;
  EXPECT_EQ(dos::open("Q:\\FILE.TXT", dos::Access::Read, handle), dos::kPathNotFound);
  EXPECT_EQ(dos::create("Q:\\FILE.TXT", handle), dos::kPathNotFound);
  EXPECT_FALSE(dos::fileExists("Q:\\FILE.TXT"));
}

TEST_F(DosFilesTest, MappingRules) {
  // C: stands for the host's root, so it cannot be mapped again even to a good folder. The
  // following lines refuse a missing folder, a plain file and a drive name that is not a letter.
  EXPECT_FALSE(dos::mapDrive('C', scratch.path()));
  EXPECT_FALSE(dos::mapDrive('D', host("missing")));
  makeFile("plain");
  EXPECT_FALSE(dos::mapDrive('D', host("plain")));
  EXPECT_FALSE(dos::mapDrive('1', scratch.path()));
  makeFolder("USB");
  // A lower-case letter and a trailing slash are both accepted. The slash must not be doubled
  // later: D:\X.CWV has to give USB/X.CWV.
  EXPECT_TRUE(dos::mapDrive('d', host("USB") + "/"));
  EXPECT_TRUE(dos::driveExists('D'));
  EXPECT_EQ(dos::currentDirectory('D'), "D:\\");
  EXPECT_EQ(dos::hostPath("D:\\X.CWV"), host("USB/X.CWV"));
  EXPECT_GE(dos::diskFree('D'), 0);
}

TEST_F(DosFilesTest, HostAndDosPathsConvert) {
  makeFolder("WORK");
  makeFolder("Long Folder");
  makeFile("WORK/notes.txt");
  EXPECT_EQ(dos::hostPath("T:\\WORK\\NOTES.TXT"), host("WORK/notes.txt"));
  // Nothing past WORK exists on the host, so there is no spelling to match and the rest of the
  // path is carried over as given.
  EXPECT_EQ(dos::hostPath("T:\\WORK\\NEW\\FILE.CWV"), host("WORK/NEW/FILE.CWV"));
  EXPECT_EQ(dos::hostPath("T:\\"), scratch.path());
  EXPECT_EQ(dos::hostPath("C:\\"), "/");
  // An existing host name wins over the DOS spelling, so TMP leads to the host's lower-case "tmp".
  EXPECT_EQ(dos::hostPath("C:\\TMP"), "/tmp");
  // The file lies under both C:, the host's root, and T:, the scratch folder; the answer uses the
  // drive mapped nearer to it.
  EXPECT_EQ(dos::dosPathOf(host("WORK/notes.txt")), "T:\\WORK\\NOTES.TXT");
  EXPECT_EQ(dos::dosPathOf(host("Long Folder")), "T:\\LO5F4A~1");
  // Dots and a trailing slash are resolved before the conversion, so they do not show up in the
  // DOS path.
  EXPECT_EQ(dos::dosPathOf(scratch.path() + "/WORK/../WORK/./"), "T:\\WORK");
  EXPECT_EQ(dos::dosPathOf(scratch.path()), "T:\\");
  EXPECT_EQ(dos::dosPathOf("/"), "C:\\");
  EXPECT_EQ(dos::dosPathOf("/bin/sh"), "C:\\BIN\\SH");
}

TEST_F(DosFilesTest, InitStartsOnDriveCInTheHostWorkingDirectory) {
  // A host folder whose DOS name does not depend on what else the host's
  // temporary folder holds.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  // The working directory belongs to the whole process, so it is put back straight after init and
  // before any check; other tests would otherwise run from the wrong folder.
  ASSERT_EQ(chdir("/usr/bin"), 0);
  dos::init();
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(dos::currentDrive(), 'C');
  EXPECT_EQ(dos::currentDirectory(), "C:\\USR\\BIN");
  EXPECT_EQ(dos::hostPath(dos::currentDirectory()), "/usr/bin");
  // Init starts the drives afresh, so the mapping of T: made for this test is gone afterwards.
  EXPECT_FALSE(dos::driveExists('T'));
}

TEST_F(DosFilesTest, FullPathExpandsAgainstTheCurrentDirectory) {
  makeFolder("WORK");
  ASSERT_EQ(dos::changeDirectory("T:\\WORK"), dos::kOk);
  struct Case {
    const char* name;
    const char* expected;
  };
  // The expansion works on the text: none of these names has to exist, and even the unmapped Q:
  // gives a path, taken from its root. "\A\.\B\..\C" drops the dot and cancels B, leaving T:\A\C.
  // ".." at a root stays there, and a trailing backslash is kept.
  const Case cases[] = {
      {"FILE.CWV", "T:\\WORK\\FILE.CWV"},
      {"file.cwv", "T:\\WORK\\FILE.CWV"},
      {"..\\x.plt", "T:\\X.PLT"},
      {"\\A\\.\\B\\..\\C", "T:\\A\\C"},
      {"C:\\tmp\\", "C:\\TMP\\"},
      {"C:\\", "C:\\"},
      {"C:\\..", "C:\\"},
      {"T:", "T:\\WORK"},
      {".", "T:\\WORK"},
      {"Q:X", "Q:\\X"},
      {"sub/deep", "T:\\WORK\\SUB\\DEEP"},
      {"CWV.CFG", "T:\\WORK\\CWV.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::fullPath(c.name), c.expected);
  }
}

TEST_F(DosFilesTest, PrivateCreateNeverWritesThroughWhatStandsUnderItsName) {
  makeFile("outside.txt", "keep me");
  // The first link has the exact DOS name, the second a lower-case host name, so a private create
  // has to notice a link that it reaches through case matching too.
  ASSERT_EQ(symlink(host("outside.txt").c_str(), host("SECRET.TMP").c_str()), 0);
  ASSERT_EQ(symlink(host("outside.txt").c_str(), host("link.tmp").c_str()), 0);
  // A second name of the file, as a link planted in a shared folder gives.
  ASSERT_EQ(link(host("outside.txt").c_str(), host("HARD.TMP").c_str()), 0);
  std::vector<const char*> refused{"T:\\SECRET.TMP", "T:\\LINK.TMP", "T:\\HARD.TMP"};
  // Someone else's file of the name, where the tests may give one away.
  makeFile("THEIRS.TMP", "theirs");
  // Giving a file to another owner needs privilege, so this case joins the list just where the
  // change of owner worked.
  if (geteuid() == 0 && chown(host("THEIRS.TMP").c_str(), 65534, 65534) == 0) {
    refused.push_back("T:\\THEIRS.TMP");
  }
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    int handle = -1;
    EXPECT_EQ(dos::create(name, handle, dos::Create::Private), dos::kAccessDenied);
    EXPECT_EQ(handle, -1);
  }
  // A refusal that came after the file had been emptied would still have done the harm, so the
  // contents are checked as well as the answer.
  EXPECT_EQ(hostContents("outside.txt"), "keep me");
  EXPECT_EQ(hostContents("THEIRS.TMP"), "theirs");

  // A normal create follows the link, as any program's would.
  int handle = -1;
  // Runs last because it empties "outside.txt" through the link, which would spoil the check of
  // the contents above.
  ASSERT_EQ(dos::create("T:\\LINK.TMP", handle), dos::kOk);
  dos::close(handle);
  EXPECT_EQ(hostContents("outside.txt"), "");
}

// A working file an earlier run left is no stranger: it gives way.
TEST_F(DosFilesTest, PrivateCreateTakesThePlaceOfAnOldWorkingFile) {
  makeFile("WORK.TMP", "left by an earlier run");
  // The old file is readable by others, so the 0600 checked at the end shows that the private
  // create did not take over its permissions.
  ASSERT_EQ(chmod(host("WORK.TMP").c_str(), 0644), 0);
  int handle = -1;
  ASSERT_EQ(dos::create("T:\\WORK.TMP", handle, dos::Create::Private), dos::kOk);
  dos::close(handle);
  EXPECT_EQ(hostContents("WORK.TMP"), "");
  EXPECT_EQ(modeOf(host("WORK.TMP")), 0600);
}

TEST_F(DosFilesTest, CreateModes) {
  // The mask is fixed because it decides what a normal create ends up with: 0666 without the bits
  // of 022 is 0644. It belongs to the process and is put back at the end.
  const mode_t savedMask = umask(022);
  makeFile("OLD.TMP", "old");
  ASSERT_EQ(chmod(host("OLD.TMP").c_str(), 0644), 0);
  struct Case {
    const char* name;
    dos::Create kind;
    int mode;
  };
  // OLD.TMP already exists with 0644 and contents; a private create must bring it down to 0600 as
  // well as empty it.
  const Case cases[] = {
      {"T:\\PRIVATE.TMP", dos::Create::Private, 0600},
      {"T:\\OLD.TMP", dos::Create::Private, 0600},
      {"T:\\NORMAL.TMP", dos::Create::Normal, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int handle = -1;
    ASSERT_EQ(dos::create(c.name, handle, c.kind), dos::kOk);
    // Starts at -1 so that the 0 expected below has to come from the call.
    int64_t size = -1;
    EXPECT_EQ(dos::fileSize(handle, size), dos::kOk);
    EXPECT_EQ(size, 0);
    dos::close(handle);
    EXPECT_EQ(modeOf(dos::hostPath(c.name)), c.mode);
  }
  umask(savedMask);
}

TEST_F(DosFilesTest, HandleOperations) {
  int handle = -1;
  ASSERT_EQ(dos::create("T:\\DATA.BIN", handle), dos::kOk);
  // DOS reserves handles 0 to 4 for the standard devices, so files are numbered from 5.
  EXPECT_GE(handle, 5);
  uint32_t count = 0;
  ASSERT_EQ(dos::write(handle, "abcdefghij", 10, count), dos::kOk);
  EXPECT_EQ(count, 10u);
  int64_t position = -1;
  // The file has 10 bytes, so 4 back from the end is position 6. The truncate that follows cuts at
  // the current position and leaves "abcdef".
  ASSERT_EQ(dos::seek(handle, -4, dos::Origin::End, position), dos::kOk);
  EXPECT_EQ(position, 6);
  ASSERT_EQ(dos::truncate(handle), dos::kOk);
  ASSERT_EQ(dos::seek(handle, 2, dos::Origin::Start, position), dos::kOk);
  // Moves on from position 2 to 3, so the next read starts at "d".
  ASSERT_EQ(dos::seek(handle, 1, dos::Origin::Current, position), dos::kOk);
  EXPECT_EQ(position, 3);
  char text[16] = {};
  // Asks for 16 bytes with 3 left: a short read is a success, and the count tells how much came.
  // At the end of the file the next read also answers kOk, with a count of 0, so callers have to
  // look at the count and not at the answer.
  ASSERT_EQ(dos::read(handle, text, sizeof text, count), dos::kOk);
  EXPECT_EQ(std::string(text, count), "def");
  ASSERT_EQ(dos::read(handle, text, sizeof text, count), dos::kOk);
  EXPECT_EQ(count, 0u);
  // A position before the start of the file is refused and not clamped to 0.
  EXPECT_EQ(dos::seek(handle, -1, dos::Origin::Start, position), dos::kAccessDenied);
  EXPECT_EQ(dos::close(handle), dos::kOk);
  // A closed handle is invalid at once, both for a second close and for a read.
  EXPECT_EQ(dos::close(handle), dos::kInvalidHandle);
  EXPECT_EQ(dos::read(handle, text, 1, count), dos::kInvalidHandle);
  EXPECT_EQ(hostContents("DATA.BIN"), "abcdef");

  ASSERT_EQ(dos::open("T:\\DATA.BIN", dos::Access::Write, handle), dos::kOk);
  // The access asked for at the open binds the handle: one opened for writing cannot read, and one
  // opened for reading can neither write nor truncate.
  EXPECT_EQ(dos::read(handle, text, 1, count), dos::kAccessDenied);
  dos::close(handle);
  ASSERT_EQ(dos::open("T:\\DATA.BIN", dos::Access::Read, handle), dos::kOk);
  EXPECT_EQ(dos::write(handle, "x", 1, count), dos::kAccessDenied);
  EXPECT_EQ(dos::truncate(handle), dos::kAccessDenied);
  dos::close(handle);
}

TEST_F(DosFilesTest, OpenFailures) {
  makeFolder("WORK");
  // A plain blocking open of a pipe for reading waits until somebody writes, so the refusal must
  // come without such a wait or the test would hang.
  ASSERT_EQ(mkfifo(host("PIPE").c_str(), 0600), 0);
  struct Case {
    const char* path;
    int result;
  };
  // A missing last name answers kFileNotFound and a missing folder on the way kPathNotFound. What
  // exists but is no ordinary file (a folder, the root, a pipe) answers kAccessDenied. A plus
  // sign, which DOS names do not allow, is treated as a file that is not there.
  const Case cases[] = {
      {"T:\\MISSING.CWV", dos::kFileNotFound}, {"T:\\NOPE\\FILE.CWV", dos::kPathNotFound},
      {"T:\\WORK", dos::kAccessDenied},        {"T:\\", dos::kAccessDenied},
      {"T:\\PIPE", dos::kAccessDenied},        {"T:\\A+B.CWV", dos::kFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts at a value that looks like a handle, so the -1 afterwards shows that a failed open
    // sets it.
    int handle = 99;
    EXPECT_EQ(dos::open(c.path, dos::Access::Read, handle), c.result);
    EXPECT_EQ(handle, -1);
  }
}

TEST_F(DosFilesTest, OpenHandlesAreLimited) {
  makeFile("ONE.TXT", "1");
  std::vector<int> handles;
  int handle = -1;
  // The bound of 100 ends the loop if no limit is met; the check below then fails instead of the
  // test running on.
  while (handles.size() < 100 && dos::open("T:\\ONE.TXT", dos::Access::Read, handle) == dos::kOk) {
    handles.push_back(handle);
  }
  EXPECT_LT(handles.size(), 100u);
  EXPECT_EQ(dos::open("T:\\ONE.TXT", dos::Access::Read, handle), dos::kTooManyOpenFiles);
  EXPECT_EQ(dos::create("T:\\TWO.TXT", handle), dos::kTooManyOpenFiles);
  // A create that finds no free handle must not leave an empty file behind, so the handle has to
  // be secured before the host file is made.
  EXPECT_FALSE(hostExists("TWO.TXT"));
  for (int open : handles) dos::close(open);
  // Closing gives the places back, so the same open succeeds again.
  EXPECT_EQ(dos::open("T:\\ONE.TXT", dos::Access::Read, handle), dos::kOk);
}

TEST_F(DosFilesTest, EraseRenameAndDirectories) {
  makeFolder("WORK");
  makeFile("WORK/old.cwv", "data");
  makeFile("WORK/OTHER.CWV", "other");
  // Rename does not replace an existing target, unlike the host's own rename. Moving to another
  // drive is refused too, while moving to another folder of the same drive works and stores the
  // new name in upper case.
  EXPECT_EQ(dos::rename("T:\\WORK\\OLD.CWV", "T:\\WORK\\OTHER.CWV"), dos::kAccessDenied);
  EXPECT_EQ(dos::rename("T:\\WORK\\MISSING.CWV", "T:\\WORK\\X.CWV"), dos::kFileNotFound);
  EXPECT_EQ(dos::rename("T:\\WORK\\OLD.CWV", "C:\\X.CWV"), dos::kAccessDenied);
  ASSERT_EQ(dos::rename("T:\\WORK\\OLD.CWV", "T:\\moved.cwv"), dos::kOk);
  EXPECT_EQ(hostContents("MOVED.CWV"), "data");
  EXPECT_FALSE(hostExists("WORK/old.cwv"));

  EXPECT_EQ(dos::erase("T:\\MOVED.CWV"), dos::kOk);
  EXPECT_FALSE(hostExists("MOVED.CWV"));
  EXPECT_EQ(dos::erase("T:\\MOVED.CWV"), dos::kFileNotFound);
  // Erase removes files and not folders.
  EXPECT_EQ(dos::erase("T:\\WORK"), dos::kAccessDenied);

  EXPECT_EQ(dos::makeDirectory("T:\\newdir"), dos::kOk);
  EXPECT_TRUE(hostExists("NEWDIR"));
  EXPECT_EQ(dos::makeDirectory("T:\\NEWDIR"), dos::kAccessDenied);
  EXPECT_EQ(dos::makeDirectory("T:\\NOPE\\SUB"), dos::kPathNotFound);
  EXPECT_EQ(dos::removeDirectory("T:\\WORK"), dos::kAccessDenied);  // not empty
  ASSERT_EQ(dos::changeDirectory("T:\\NEWDIR"), dos::kOk);
  EXPECT_EQ(dos::removeDirectory("T:\\NEWDIR"), dos::kAccessDenied);  // current
  // The folder has to stop being the current one before it can be removed.
  ASSERT_EQ(dos::changeDirectory("T:\\"), dos::kOk);
  EXPECT_EQ(dos::removeDirectory("T:\\NEWDIR"), dos::kOk);
  EXPECT_FALSE(hostExists("NEWDIR"));
  // A missing folder answers kPathNotFound, where erasing a missing file answers kFileNotFound.
  EXPECT_EQ(dos::removeDirectory("T:\\NEWDIR"), dos::kPathNotFound);
}

// Needs both the kOk answer and the full count, so a short write, as on a full disk, counts as a
// failure.
bool writeAll(int handle, const std::string& text) {
  uint32_t written = 0;
  return dos::write(handle, text.data(), static_cast<uint32_t>(text.size()), written) == dos::kOk &&
         written == text.size();
}

// The new file of a replacement is made beside the target where nothing
// is yet: whatever holds a name it might take, in any case, is passed over
// and left as it was. The target changes only when the replacement is
// finished, and nothing is left beside it afterwards, however it ends.
TEST_F(DosFilesTest, AReplacementIsWrittenBesideUnderANameNothingHas) {
  makeFolder("WORK");
  makeFile("WORK/PART.CWV", "old");
  makeFile("outside.txt", "keep me");
  // These four take the first names a replacement might try: a user's file in lower case, a
  // folder, a link to a real file and a link to nothing. Opening the first link for writing would
  // damage "outside.txt", and opening the second would make "nowhere.txt"; both are checked below.
  makeFile("WORK/~new0000.tmp", "users");
  makeFolder("WORK/~NEW0001.TMP");
  ASSERT_EQ(symlink(host("outside.txt").c_str(), host("WORK/~NEW0002.TMP").c_str()), 0);
  ASSERT_EQ(symlink(host("nowhere.txt").c_str(), host("WORK/~NEW0003.TMP").c_str()), 0);
  // The listing taken now is compared after each way of ending, so any leftover file shows. The
  // dangling link does not appear in a search, which is why "nowhere.txt" is looked for
  // separately.
  const std::vector<std::string> before = search("T:\\WORK\\*.*", dos::kAnyFile);

  dos::Replacement replacement;
  ASSERT_EQ(dos::beginReplacement("T:\\WORK\\PART.CWV", replacement), dos::kOk);
  ASSERT_TRUE(writeAll(replacement.handle, "new"));
  // The new file has to be in the target's own folder: a host rename into place works within one
  // file system.
  EXPECT_EQ(replacement.temporary.rfind(host("WORK/"), 0), 0u) << replacement.temporary;
  EXPECT_EQ(modeOf(replacement.temporary), 0600) << "its owner's only while it is written";
  // Until the replacement is finished, a reader of the target still gets the old contents, even
  // though the new ones are already written.
  EXPECT_EQ(hostContents("WORK/PART.CWV"), "old");
  dos::abandonReplacement(replacement);
  EXPECT_EQ(search("T:\\WORK\\*.*", dos::kAnyFile), before);
  EXPECT_EQ(hostContents("WORK/PART.CWV"), "old");

  ASSERT_EQ(dos::beginReplacement("T:\\WORK\\PART.CWV", replacement), dos::kOk);
  ASSERT_TRUE(writeAll(replacement.handle, "new"));
  EXPECT_EQ(dos::finishReplacement(replacement), dos::kOk);
  // The handle is over once finish returns, so the caller must not close or write it again.
  EXPECT_EQ(replacement.handle, -1);
  dos::abandonReplacement(replacement);  // over already: nothing to remove
  EXPECT_EQ(hostContents("WORK/PART.CWV"), "new");
  EXPECT_EQ(search("T:\\WORK\\*.*", dos::kAnyFile), before);
  EXPECT_EQ(hostContents("WORK/~new0000.tmp"), "users");
  EXPECT_EQ(hostContents("outside.txt"), "keep me");
  EXPECT_FALSE(hostExists("nowhere.txt"));

  // A directory put in the target's place meanwhile is not replaced; the
  // new file goes.
  ASSERT_EQ(dos::beginReplacement("T:\\WORK\\PART.CWV", replacement), dos::kOk);
  ASSERT_EQ(unlink(host("WORK/PART.CWV").c_str()), 0);
  makeFolder("WORK/PART.CWV");
  // With a file inside, the folder could not be replaced without losing something, and its
  // contents show that it was left alone.
  makeFile("WORK/PART.CWV/INSIDE", "x");
  EXPECT_NE(dos::finishReplacement(replacement), dos::kOk);
  EXPECT_EQ(hostContents("WORK/PART.CWV/INSIDE"), "x");
  // The listing holds names alone, so PART.CWV is in it as a folder just as it was as a file; an
  // unfinished new file would show as an extra name.
  EXPECT_EQ(search("T:\\WORK\\*.*", dos::kAnyFile), before);
}

// What a replacement may take the place of, and what it leaves there: a
// normal one writes through a link and keeps the bits of the file it
// replaces (a new file gets those of a normal create); a private one
// refuses a link and is its owner's only. What it may not replace, it
// leaves as it was, and it makes nothing.
TEST_F(DosFilesTest, WhatAReplacementMayReplaceAndWithWhichPermissions) {
  const mode_t savedMask = umask(022);
  struct Case {
    const char* name;
    const char* path;
    dos::Create kind;
    int answer;
    const char* writtenTo;  // the host file that holds the new contents
    int mode;
  };
  // The starting modes differ so the origin of each result can be seen: PLAIN.CWV has 0640 and the
  // link's target 0604. Neither is what a normal create gives under mask 022 (0644), nor the
  // private 0600. A null in writtenTo marks a refused case, where there are no new contents to
  // look for.
  const Case cases[] = {
      {"a file keeps its bits", "T:\\WORK\\PLAIN.CWV", dos::Create::Normal, dos::kOk,
       "WORK/PLAIN.CWV", 0640},
      {"a new file", "T:\\WORK\\NEW.CWV", dos::Create::Normal, dos::kOk, "WORK/NEW.CWV", 0644},
      {"a private file over one its group may read", "T:\\WORK\\PLAIN.CWV", dos::Create::Private,
       dos::kOk, "WORK/PLAIN.CWV", 0600},
      {"a new private file", "T:\\WORK\\NEW.CWV", dos::Create::Private, dos::kOk, "WORK/NEW.CWV",
       0600},
      {"a link is written through", "T:\\WORK\\LINK.CWV", dos::Create::Normal, dos::kOk,
       "outside.txt", 0604},
      {"a private file refuses a link", "T:\\WORK\\LINK.CWV", dos::Create::Private,
       dos::kAccessDenied, nullptr, 0},
      {"a directory", "T:\\WORK\\SUB", dos::Create::Normal, dos::kAccessDenied, nullptr, 0},
      {"a directory, private", "T:\\WORK\\SUB", dos::Create::Private, dos::kAccessDenied, nullptr,
       0},
      {"a pipe", "T:\\WORK\\PIPE", dos::Create::Normal, dos::kAccessDenied, nullptr, 0},
      {"a missing folder", "T:\\GONE\\NEW.CWV", dos::Create::Normal, dos::kPathNotFound, nullptr,
       0},
      {"a link into a missing folder", "T:\\WORK\\DANGLING.CWV", dos::Create::Normal,
       dos::kPathNotFound, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a fresh folder, since an earlier one may have changed PLAIN.CWV or made
    // NEW.CWV. "outside.txt" lies beside WORK and survives the removal, so its contents and bits
    // are set again.
    std::filesystem::remove_all(host("WORK"));
    makeFolder("WORK");
    makeFolder("WORK/SUB");
    makeFile("WORK/PLAIN.CWV", "old");
    ASSERT_EQ(chmod(host("WORK/PLAIN.CWV").c_str(), 0640), 0);
    makeFile("outside.txt", "outside");
    ASSERT_EQ(chmod(host("outside.txt").c_str(), 0604), 0);
    ASSERT_EQ(symlink(host("outside.txt").c_str(), host("WORK/LINK.CWV").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent-cw-folder/X.CWV", host("WORK/DANGLING.CWV").c_str()), 0);
    ASSERT_EQ(mkfifo(host("WORK/PIPE").c_str(), 0600), 0);
    const std::vector<std::string> before = search("T:\\WORK\\*.*", dos::kAnyFile);

    dos::Replacement replacement;
    // The refusal has to come at the start, before the caller writes anything, and not when the
    // replacement is finished.
    ASSERT_EQ(dos::beginReplacement(c.path, replacement, c.kind), c.answer);
    if (c.answer == dos::kOk) {
      ASSERT_TRUE(writeAll(replacement.handle, "new"));
      ASSERT_EQ(dos::finishReplacement(replacement), dos::kOk);
      EXPECT_EQ(hostContents(c.writtenTo), "new");
      EXPECT_EQ(modeOf(host(c.writtenTo)), c.mode);
    } else {
      EXPECT_EQ(replacement.handle, -1);
      EXPECT_EQ(hostContents("WORK/PLAIN.CWV"), "old");
      EXPECT_EQ(hostContents("outside.txt"), "outside");
    }
    // Looks at the link itself: renaming a new file over it would turn it into a plain file and
    // leave "outside.txt" with the old contents.
    struct stat link {};
    EXPECT_EQ(lstat(host("WORK/LINK.CWV").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "a link stays a link";
    std::vector<std::string> after = search("T:\\WORK\\*.*", dos::kAnyFile);
    // NEW.CWV is the wanted result of two cases and not a leftover, so it is taken out before the
    // comparison; in the other cases there is nothing to take out.
    std::erase(after, std::string("NEW.CWV"));
    EXPECT_EQ(after, before) << "nothing is left beside";
  }
  // A file the user may not write is refused as a create refuses it (root
  // may write any file).
  if (geteuid() != 0) {
    // Relies on the folder as the last case left it: that case is refused, so PLAIN.CWV still
    // holds "old".
    ASSERT_EQ(chmod(host("WORK/PLAIN.CWV").c_str(), 0444), 0);
    for (const dos::Create kind : {dos::Create::Normal, dos::Create::Private}) {
      dos::Replacement replacement;
      EXPECT_EQ(dos::beginReplacement("T:\\WORK\\PLAIN.CWV", replacement, kind),
                dos::kAccessDenied);
    }
    EXPECT_EQ(hostContents("WORK/PLAIN.CWV"), "old");
  }
  umask(savedMask);
}

TEST_F(DosFilesTest, IdentityTellsAFileFromItsSuccessors) {
  makeFile("ONE.TMP", "first");
  makeFile("outside.txt", "keep");
  ASSERT_EQ(symlink(host("outside.txt").c_str(), host("LINK.TMP").c_str()), 0);
  // Takes the identity from an open handle and not from a name, so it belongs to the file that was
  // really opened. EXPECT is used because an ASSERT cannot stand in a lambda that returns a value.
  auto identityOf = [](const std::string& path) {
    dos::FileIdentity identity;
    int handle = -1;
    EXPECT_EQ(dos::open(path, dos::Access::Read, handle, dos::Links::Refuse), dos::kOk);
    EXPECT_EQ(dos::identify(handle, identity), dos::kOk);
    dos::close(handle);
    return identity;
  };
  const dos::FileIdentity first = identityOf("T:\\ONE.TMP");
  // Two separate opens of an unchanged file must give equal identities, otherwise a caller could
  // not recognise its own file again.
  EXPECT_EQ(identityOf("T:\\ONE.TMP"), first);
  makeFile("ONE.TMP", "rewritten");
  // The name is the same, but the contents went from 5 bytes to 9: an identity must not match once
  // the file has been written anew.
  EXPECT_NE(identityOf("T:\\ONE.TMP"), first);
  // A link is not opened when links are refused, and is when they are not.
  int handle = -1;
  EXPECT_EQ(dos::open("T:\\LINK.TMP", dos::Access::Read, handle, dos::Links::Refuse),
            dos::kAccessDenied);
  EXPECT_EQ(dos::open("T:\\LINK.TMP", dos::Access::Read, handle), dos::kOk);
  dos::close(handle);
}

TEST_F(DosFilesTest, FileExistsCountsDirectoriesAndHiddenFiles) {
  makeFolder("WORK");
  makeFile(".profile");
  struct Case {
    const char* path;
    bool exists;
  };
  // The answer is that of a search with all attributes: a folder, a hidden file by its alias and
  // even a pattern with a match count as existing. A path ending in a backslash has no name to
  // find, so "T:\WORK\" and the root answer false although both folders are there.
  const Case cases[] = {
      {"T:\\WORK", true},      {"T:\\PR6839~1", true}, {"T:\\*.*", true},
      {"T:\\NOPE.TXT", false}, {"T:\\WORK\\", false},  {"T:\\", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(dos::fileExists(c.path), c.exists);
  }
}

TEST_F(DosFilesTest, DiskFreeOverride) {
  EXPECT_GE(dos::diskFree('T'), 0);
  // Drive 0 means the current drive, here T:, so it also follows the override set for T: below.
  EXPECT_GE(dos::diskFree(0), 0);
  dos::setDiskFreeOverride('T', 12345);
  EXPECT_EQ(dos::diskFree('T'), 12345);
  EXPECT_EQ(dos::diskFree(0), 12345);
  // Zero is a real override, a full disk, and does not switch the override off.
  dos::setDiskFreeOverride('t', 0);
  EXPECT_EQ(dos::diskFree('T'), 0);
  // A negative value takes the override away, and the host's real figure comes back.
  dos::setDiskFreeOverride('T', -2);
  EXPECT_GE(dos::diskFree('T'), 0);
  // An override does not bring a drive into being: an unmapped one still answers -1.
  dos::setDiskFreeOverride('Q', 5);
  EXPECT_EQ(dos::diskFree('Q'), -1);
}

// Sets environment variables for one test and puts them back afterwards.
class Environment {
 public:
  // Walks the saved values from first to last. Each name should therefore be set once per object:
  // after a second set, the value from the first would be restored last and stay.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied before the change, because the pointer from getenv may no longer
    // hold after setenv. An absent variable is kept apart from an empty one, so that it can be
    // unset again.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  // One entry for each call of set, with no value where the variable did not exist.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DosFilesTest, EnvironmentGivesTempAndComspecInDosForm) {
  struct Case {
    const char* name;
    const char* temp;
    const char* comspec;
    const char* shell;
    std::string expectedTemp;
    std::string expectedComspec;
  };
  // Host paths turn into DOS form through the drive mappings, so the scratch folder becomes T:\,
  // while values already in DOS form pass unchanged. COMSPEC wins over SHELL, as the first case
  // shows with two different programs. With both unset or empty, the command interpreter is
  // C:\BIN\SH, but an unset or empty TEMP stays empty.
  const Case cases[] = {
      {"host paths", "/tmp", "/usr/bin/env", "/bin/bash", "C:\\TMP", "C:\\USR\\BIN\\ENV"},
      {"a mapped drive", scratch.path().c_str(), nullptr, "/bin/sh", "T:\\", "C:\\BIN\\SH"},
      {"DOS paths stay", "D:\\TEMP", "C:\\COMMAND.COM", nullptr, "D:\\TEMP", "C:\\COMMAND.COM"},
      {"unset", nullptr, nullptr, nullptr, "", "C:\\BIN\\SH"},
      {"empty", "", "", "", "", "C:\\BIN\\SH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop, so the variables are back to their old values before the
    // next case saves and sets them.
    Environment environment;
    environment.set("TEMP", c.temp);
    environment.set("COMSPEC", c.comspec);
    environment.set("SHELL", c.shell);
    EXPECT_EQ(dos::getEnv("TEMP"), c.expectedTemp);
    EXPECT_EQ(dos::getEnv("COMSPEC"), c.expectedComspec);
  }
  Environment environment;
  environment.set("CWTEST_PLAIN", "/a/b");
  // The conversion is for certain variables: another one keeps its host path as it is, and an
  // unset one reads as empty.
  EXPECT_EQ(dos::getEnv("CWTEST_PLAIN"), "/a/b");
  EXPECT_EQ(dos::getEnv("CWTEST_UNSET_VARIABLE"), "");
}

TEST(DosCommandLine, ParametersAreOneBased) {
  dos::init();
  // The list begins with the first parameter and not with the program's name, so "GOSVGA" is
  // number 1.
  dos::setCommandLine({"GOSVGA", "3"});
  EXPECT_EQ(dos::paramCount(), 2);
  EXPECT_EQ(dos::paramStr(1), "GOSVGA");
  EXPECT_EQ(dos::paramStr(2), "3");
  EXPECT_EQ(dos::paramStr(3), "");
  // Number 0 gives an empty text, just like a number past the end, and not the program's path.
  EXPECT_EQ(dos::paramStr(0), "");
  dos::init();
  // Init clears the parameters, so a command line has to be set after it.
  EXPECT_EQ(dos::paramCount(), 0);
}

}  // namespace

namespace {

// One file reached under every kind of other name is the same file; two
// files, even with equal contents, are not; a name that finds nothing is
// no file.
TEST_F(DosFilesTest, SameFileComparesTheFilesNotTheNames) {
  makeFile("draw.cwv", "records");
  makeFile("COPY.CWV", "records");
  makeFile("Long Drawing.cwv", "records");
  makeFolder("SUB");
  // The link leads back to the scratch folder, so T:\SUB\BACK\DRAW.CWV and T:\DRAW.CWV are one
  // file reached by two paths.
  ASSERT_EQ(symlink(scratch.path().c_str(), host("SUB/BACK").c_str()), 0);
  ASSERT_EQ(link(host("Long Drawing.cwv").c_str(), host("SECOND.CWV").c_str()), 0);
  // A second drive on the same folder gives paths whose text differs from the first letter on
  // though the file is the same.
  ASSERT_TRUE(dos::mapDrive('U', scratch.path()));
  const std::string alias = "T:\\" + dos::shortNameFor(scratch.path(), "Long Drawing.cwv");
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  };
  // Comparing expanded paths would fail the cases with U:, the folder link and the hard link;
  // comparing contents would wrongly pass the copy. A missing file is not even the same as itself,
  // so a caller may not take equal names for a match.
  const Case cases[] = {
      {"the name itself", "T:\\DRAW.CWV", "T:\\DRAW.CWV", true},
      {"in another case", "T:\\DRAW.CWV", "t:\\draw.cwv", true},
      {"a relative name", "DRAW.CWV", "T:\\SUB\\..\\DRAW.CWV", true},
      {"another drive on the same folder", "T:\\DRAW.CWV", "U:\\DRAW.CWV", true},
      {"through a link to the folder", "T:\\DRAW.CWV", "T:\\SUB\\BACK\\DRAW.CWV", true},
      {"a short alias and a second name of the file", alias, "T:\\SECOND.CWV", true},
      {"a copy", "T:\\DRAW.CWV", "T:\\COPY.CWV", false},
      {"a file that does not exist", "T:\\NONE.CWV", "T:\\NONE.CWV", false},
      {"a drive that does not exist", "Q:\\DRAW.CWV", "T:\\DRAW.CWV", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::sameFile(c.a, c.b), c.same);
    // The answer must not depend on the order of the names, which matters most where just one of
    // them exists.
    EXPECT_EQ(dos::sameFile(c.b, c.a), c.same);
  }
}

}  // namespace
