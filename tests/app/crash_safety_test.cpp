// The program killed in the middle of a command that rewrites the user's
// drawing. Each command runs in the program itself, headless, on a drawing
// of 10^5 records: once to the end, to learn the new drawing and how many
// changes to files the run makes, then again and again with the program
// ending itself by SIGKILL just before one of those changes (its kill
// points), at instants spread over the whole run and at every change of its
// last steps, where the new drawing takes the old one's place. After each
// kill the drawing must be, byte for byte, the old one or the new one: a
// crash may lose the command, never the drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drawing/format.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/record_tally.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Contours of 50 records: a move, the zero-length cut and 48 points round
// a circle, in pens 1 to 3, so that arc conversion, the clean-ups, Delete
// and Reassign all have work to do.
constexpr int kContours = 2000;
constexpr int kPointsPerContour = 48;

Bytes testDrawing(int contours = kContours) {
  std::vector<drawing::StoredRecord> records;
  records.reserve(kContours * (kPointsPerContour + 2) + 1);
  const auto point = [&records](double x, double y, uint8_t pen) {
    drawing::StoredRecord record;
    record.tag = drawing::PointTag;
    record.point = {static_cast<float>(x), static_cast<float>(y), pen};
    records.push_back(record);
  };
  for (int c = 0; c < contours; ++c) {
    const double cx = (c % 50) * 4.0, cy = (c / 50) * 4.0;
    const double radius = 0.5 + (c % 7) * 0.2;
    const auto pen = static_cast<uint8_t>(1 + c % 3);
    point(cx + radius, cy, drawing::MovePen);
    point(cx + radius, cy, pen);
    // The last point stops short of the first, so the contour is open.
    for (int i = 1; i <= kPointsPerContour; ++i) {
      const double a = 2 * M_PI * i / (kPointsPerContour + 1);
      point(cx + radius * std::cos(a), cy + radius * std::sin(a), pen);
    }
  }
  point(0, 0, drawing::MovePen);
  const drawing::DrawingHeader header =
      testsupport::headerWithRecords(testsupport::plainHeader(), records);
  return testsupport::drawingFileBytes(header, testsupport::recordBytes(records));
}

// A plot file of 10^5 segments: contours of 50 pen-down points on a
// zigzag, in pens 1 to 3.
std::string testPlot() {
  std::string plot = "IN;";
  for (int c = 0; c < kContours; ++c) {
    const int x = (c % 50) * 4000, y = (c / 50) * 4000;
    plot += "SP" + std::to_string(1 + c % 3) + ";PU" + std::to_string(x) + "," + std::to_string(y) +
            ";PD";
    for (int i = 1; i <= kPointsPerContour + 1; ++i) {
      plot +=
          (i > 1 ? "," : "") + std::to_string(x + i * 60) + "," + std::to_string(y + (i % 2) * 500);
    }
    plot += ";\n";
  }
  return plot + "PU;SP0;";
}

// A post configuration: its identification and the drawing's NCI block.
Bytes postConfiguration() {
  const std::string_view id = "Cutweaver Post config file Version 2.0 Beta Demo";
  Bytes bytes{static_cast<uint8_t>(id.size())};
  bytes.insert(bytes.end(), id.begin(), id.end());
  const auto block = settings::encodeNciParameters(drawing::DefaultHeader.nciBlock);
  bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A header and then nothing but complete records, as many as it counts.
bool isWholeDrawing(const Bytes& bytes) {
  const auto header = drawing::decodeHeader(bytes);
  const testsupport::RecordTally tally = testsupport::tallyRecords(bytes);
  return header && tally.whole && tally.points + tally.arcs == header->recordCount;
}

// How a run of the program ended.
struct RunEnd {
  bool killed = false;  // by SIGKILL
  int exitCode = -1;    // when it exited
};

// Runs the program headless in `folder` with `script`, the drawing D.CWV
// named on its command line and these environment variables added.
// With `fileSizeLimit`, no file may grow beyond that many bytes: a write
// past it fails as on a full disk (RLIMIT_FSIZE, its signal ignored).
// `freeBytes`, when not negative, is what the program is told drive C:
// (the folder's) has free.
RunEnd runProgram(const std::string& folder, const std::string& script,
                  const std::vector<std::string>& environment, rlim_t fileSizeLimit = 0,
                  int64_t freeBytes = -1) {
  writeFile(folder + "/SCRIPT.TXT", Bytes(script.begin(), script.end()));
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    setenv("TEMP", (folder + "/TEMP").c_str(), 1);
    for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    if (fileSizeLimit != 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
    }
    const std::string diskFree = "C=" + std::to_string(freeBytes);
    if (freeBytes >= 0) {
      execl(CW_PROGRAM, CW_PROGRAM, "D.CWV", "--headless", "--script", "SCRIPT.TXT", "--disk-free",
            diskFree.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(CW_PROGRAM, CW_PROGRAM, "D.CWV", "--headless", "--script", "SCRIPT.TXT",
            static_cast<char*>(nullptr));
    }
    _exit(121);
  }
  int status = 0;
  waitpid(child, &status, 0);
  RunEnd end;
  if (WIFSIGNALED(status)) end.killed = WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  return end;
}

// A command, or a few run one after the other (a command and its Undo):
// after a kill the file may be as it was before any of them or after any.
struct Command {
  const char* name;
  std::vector<std::string> stages;  // keys from the main loop, the drawing loaded
  const char* file;                 // the file they rewrite
};

void PrintTo(const Command& command, std::ostream* out) {
  *out << command.name;
}

std::string wholeScript(const Command& command, size_t stages) {
  std::string script;
  for (size_t i = 0; i < stages; ++i) script += command.stages[i];
  return script;
}

// Every change is a kill point while there are few (the commands here make
// 6 to 60); otherwise points spread over the run and every one of its last
// steps, where the new file takes the old one's place.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kEveryStepUpTo = 24;
#else
constexpr uint64_t kEveryStepUpTo = 96;
#endif
constexpr uint64_t kSpread = 16;
constexpr uint64_t kLastSteps = 8;

std::set<uint64_t> killPoints(uint64_t changes) {
  std::set<uint64_t> points;
  if (changes <= kEveryStepUpTo) {
    for (uint64_t k = 1; k <= changes; ++k) points.insert(k);
    return points;
  }
  for (uint64_t i = 1; i <= kSpread; ++i) points.insert(1 + (changes - 1) * i / (kSpread + 1));
  for (uint64_t k = changes - kLastSteps + 1; k <= changes; ++k) points.insert(k);
  return points;
}

class CrashSafetyTest : public ::testing::TestWithParam<Command> {
 protected:
  void SetUp() override {
    fs::create_directory(folder_.file("TEMP"));
    writeFile(folder_.file("D.CWV"), testDrawing());
    // The drawing Merge takes in, and a plot file to import.
    writeFile(folder_.file("E.CWV"), testDrawing(40));
    const std::string plot = testPlot();
    writeFile(folder_.file("P.PLT"), Bytes(plot.begin(), plot.end()));
    // A post program and its configuration, which the Default menu's Post
    // rewrites.
    writeFile(folder_.file("X.PST"), {});
    writeFile(folder_.file("X.CWP"), postConfiguration());
    // A first start writes CWV.CFG, so that the runs below all begin alike.
    ASSERT_EQ(runProgram(folder_.path(), "", {}).exitCode, 0);
    snapshot_ = {readFile(folder_.file("D.CWV")), readFile(folder_.file("CWV.CFG"))};
  }

  // The folder as it was before the command: the drawings, CWV.CFG and an
  // empty temporary folder.
  void restore() const {
    writeFile(folder_.file("D.CWV"), snapshot_[0]);
    writeFile(folder_.file("CWV.CFG"), snapshot_[1]);
    writeFile(folder_.file("X.CWP"), postConfiguration());
    fs::remove_all(folder_.file("TEMP"));
    fs::create_directory(folder_.file("TEMP"));
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "D.CWV" && name != "E.CWV" && name != "P.PLT" && name != "X.PST" &&
          name != "X.CWP" && name != "CWV.CFG" && name != "TEMP") {
        fs::remove_all(entry.path());
      }
    }
  }

  testsupport::ScratchFolder folder_;
  std::vector<Bytes> snapshot_;
};

TEST_P(CrashSafetyTest, AKillAtAnyStepLeavesTheOldFileOrTheNewOne) {
  const Command& command = GetParam();
  const std::string file = folder_.file(command.file);
  // The file before the commands and after each of them.
  std::vector<Bytes> states{readFile(file)};
  const std::string countFile = folder_.path() + "/changes.count";
  for (size_t stage = 1; stage <= command.stages.size(); ++stage) {
    restore();
    ASSERT_EQ(runProgram(folder_.path(), wholeScript(command, stage),
                         {"CUTWEAVER_COUNT_CHANGES=" + countFile})
                  .exitCode,
              0);
    states.push_back(readFile(file));
  }
  ASSERT_NE(states[1], states[0]) << "the command did not change " << command.file;
  uint64_t changes = 0;
  std::ifstream(countFile) >> changes;
  ASSERT_GT(changes, 0u);
  RecordProperty("file_changes", std::to_string(changes));
  RecordProperty("kills", std::to_string(killPoints(changes).size()));

  const std::string script = wholeScript(command, command.stages.size());
  for (const uint64_t point : killPoints(changes)) {
    restore();
    const RunEnd end =
        runProgram(folder_.path(), script, {"CUTWEAVER_KILL_AT=" + std::to_string(point)});
    ASSERT_TRUE(end.killed) << "kill point " << point << " of " << changes << " was not reached";
    const Bytes left = readFile(file);
    EXPECT_NE(std::find(states.begin(), states.end(), left), states.end())
        << command.name << ": killed before change " << point << " of " << changes << ", "
        << command.file << " is none of the files the commands leave (" << left.size()
        << " bytes; before them " << states.front().size() << ")";
  }
}

const std::string kArcs = "key F4\nkey Enter\nkey y\n";
const std::string kUndo = "key U\n";
// Close open contours and Collapse end in the Modify menu.
const std::string kUndoFromModify = "key Esc\nkey U\n";
// The Translate submenu of the Transform menu, and a group of colour 1
// picked in the Transform menu, which then stays open.
const std::string kTranslate = "key T\nkey T\n";
const std::string kGroupOfColour1 = "key T\nkey G\nclick 89 57\nkey T\n";
const Command kCommands[] = {
    {"ArcConversion", {kArcs}, "D.CWV"},
    {"ArcConversionUndone", {kArcs, kUndo}, "D.CWV"},
    {"JaggieCleanUp", {kArcs, kArcs}, "D.CWV"},
    {"DeleteAColourUndone", {"key F5\nclick 89 57\n", kUndo}, "D.CWV"},
    {"ReassignAllUndone", {"key M\nkey R\nclick 90 49\ntype 4\nkey Enter\n", kUndo}, "D.CWV"},
    {"CloseOpenContoursUndone",
     {"key M\nkey C\nkey L\nkey Enter\nkey y\n", kUndoFromModify},
     "D.CWV"},
    {"CloseBetweenContoursUndone",
     {"key M\nkey C\nkey B\nkey Enter\nclick 90 49\nkey Esc\nkey y\n", kUndo},
     "D.CWV"},
    {"CollapseSmallContoursUndone",
     {"key M\nkey C\nkey C\nkey Enter\nkey y\n", kUndoFromModify},
     "D.CWV"},
    {"CleanMoveLinesUndone", {"key M\nkey C\nkey M\n", kUndo}, "D.CWV"},
    {"JaggieCleanUpUndone", {kArcs, kArcs, kUndo}, "D.CWV"},
    {"ScaleUndone", {"key T\nkey S\ntype 200,200\nkey Enter\n", kUndo}, "D.CWV"},
    {"MoveLeavingTheOriginalUndone",
     {kTranslate + "key L\nkey R\ntype 1,1\nkey Enter\n", kUndo},
     "D.CWV"},
    {"MirrorRotateUndone",
     {kTranslate + "key M\nkey H\nkey R\ntype 30\nkey Enter\nkey Enter\n", kUndo},
     "D.CWV"},
    {"MirrorRotateLeavingTheOriginalUndone",
     {kTranslate + "key M\nkey L\nkey R\ntype 90\nkey Enter\nkey Enter\n", kUndo},
     "D.CWV"},
    {"GroupMoveUndone", {kGroupOfColour1 + "key T\nkey R\ntype 1,1\nkey Enter\n", kUndo}, "D.CWV"},
    {"GroupAbsoluteMoveLeavingTheOriginal",
     {kGroupOfColour1 + "key T\nkey L\nkey A\ntype 5,5\nkey Enter\n"},
     "D.CWV"},
    {"GroupMirrorRotateUndone",
     {kGroupOfColour1 + "key T\nkey M\nkey V\nkey Enter\n", kUndo},
     "D.CWV"},
    {"MergeUndone", {"key F\nkey M\ntype E\nkey Enter\n", kUndo}, "D.CWV"},
    {"SaveChangesAsDefaults", {"key D\nkey M\nkey S\n"}, "CWV.CFG"},
    {"PostConfiguration",
     {"key D\nkey P\ntype X\nkey Enter\nkey S\ntype 200\nkey Enter\nkey Enter\n"},
     "X.CWP"},
    // A new drawing: there is none before, and a kill must not leave one
    // that is not whole.
    {"ImportAPlotFile", {"key F\nkey I\ntype P\nkey Enter\n"}, "P.CWV"},
};

// The same commands on a disk that fills: no file may grow beyond a limit
// set at points from below the drawing's size to above twice its size, so
// that the undo copy, the new drawing or the copy beside it runs out of
// room. The program goes on (no crash, no hang), and the file is one of
// those the commands leave; nothing is left beside the drawing.
TEST_P(CrashSafetyTest, AFullDiskAtAnyPointLeavesTheOldFileOrTheNewOne) {
  const Command& command = GetParam();
  const std::string file = folder_.file(command.file);
  std::vector<Bytes> states{readFile(file)};
  for (size_t stage = 1; stage <= command.stages.size(); ++stage) {
    restore();
    ASSERT_EQ(runProgram(folder_.path(), wholeScript(command, stage), {}).exitCode, 0);
    states.push_back(readFile(file));
  }
  const std::string script = wholeScript(command, command.stages.size());
  const auto largest = static_cast<rlim_t>(snapshot_[0].size());
  constexpr int kFillPoints = 12;
  for (int i = 1; i <= kFillPoints; ++i) {
    const rlim_t limit = largest * 5 * i / (2 * kFillPoints);
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    restore();
    const RunEnd end = runProgram(folder_.path(), script, {}, limit);
    EXPECT_EQ(end.exitCode, 0);
    const Bytes left = readFile(file);
    EXPECT_NE(std::find(states.begin(), states.end(), left), states.end())
        << command.name << ": " << command.file << " is none of the files the commands leave ("
        << left.size() << " bytes)";
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("~NEW"))
          << entry.path().filename() << " left beside the drawing";
    }
  }
  // The free space the platform reports, too small for the undo copy, for
  // the drawing's copy beside it, or for Leave original's doubled drawing.
  for (const int64_t freeBytes :
       {int64_t{0}, static_cast<int64_t>(largest / 2), static_cast<int64_t>(largest * 3 / 2)}) {
    SCOPED_TRACE(std::to_string(freeBytes) + " bytes free");
    restore();
    EXPECT_EQ(runProgram(folder_.path(), script, {}, 0, freeBytes).exitCode, 0);
    const Bytes left = readFile(file);
    // A move whose copy has no room is made without it, as a move of the
    // header alone: that drawing is none of the others, but whole.
    EXPECT_TRUE(std::find(states.begin(), states.end(), left) != states.end() ||
                (left.size() > 0 && isWholeDrawing(left)))
        << command.name << ": " << command.file << " is neither one of the files the commands "
        << "leave nor a whole drawing";
  }
}

// A name the program writes planted by someone else, as a link to a file
// of the user's: the command never writes through it. A working file in
// the temporary folder stops the command, the drawing as it was; a name
// the replace of the drawing would take is passed over for the next one.
class PlantedNameTest : public CrashSafetyTest {};

TEST_F(PlantedNameTest, NoCommandWritesThroughALinkPlantedUnderItsNames) {
  struct Case {
    const char* name;     // where the link is planted, in the scratch folder
    std::string script;   // a command that makes a file of that name
    bool drawingChanges;  // the command still goes through
  };
  const Case cases[] = {
      {"TEMP/CWVTEMP2.{T}", "key F5\nclick 89 57\n", false},
      {"TEMP/CWVTEMP1.CWV", "key F5\nclick 89 57\n", false},
      {"TEMP/SLCT0001.CWV", kGroupOfColour1 + "key T\nkey R\ntype 1,1\nkey Enter\n", false},
      {"TEMP/SLCT0002.CWV", kGroupOfColour1 + "key T\nkey R\ntype 1,1\nkey Enter\n", false},
      {"TEMP/CWVTEMP.{T}", kTranslate + "key L\nkey R\ntype 1,1\nkey Enter\n", false},
      {"TEMP/CWVTEMP1.{T}", kTranslate + "key M\nkey L\nkey R\ntype 90\nkey Enter\nkey Enter\n",
       false},
      {"~NEW0000.TMP", "key F5\nclick 89 57\n", true},
  };
  const std::string victim = folder_.file("VICTIM.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restore();
    writeFile(victim, Bytes{'k', 'e', 'e', 'p'});
    ASSERT_EQ(symlink(victim.c_str(), folder_.file(c.name).c_str()), 0);
    EXPECT_EQ(runProgram(folder_.path(), c.script, {}).exitCode, 0);
    EXPECT_EQ(readFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(readFile(folder_.file("D.CWV")) != snapshot_[0], c.drawingChanges);
    fs::remove(folder_.file(c.name));
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, CrashSafetyTest, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
