// The NC program writer: the programs it writes run through LinuxCNC's own
// interpreter, whose canonical calls must retrace the drawing; the program's
// fixed blocks by their settings; the refusals; Esc during the pass.
#include "files/nc_export.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/drawing_tool.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "support/headless_session.h"

namespace {

using drawing::ArcRecord;
using drawing::PointRecord;
using files::ExportNcProgram;
using files::ExportStatus;
using files::NcUnits;

// One record of a test drawing.
struct Rec {
  // Selects which of the two records below counts: drawingBytes writes that one and leaves out the
  // other, which stays empty.
  bool arc = false;
  PointRecord point;
  ArcRecord arcRecord;
};
// A point record ends a straight line that begins where the record before it ended. Pen 0 moves
// without cutting; a higher pen is the colour number that indexes colourDepth and colourFeedrate.
Rec P(float x, float y, uint8_t pen) {
  return {false, {x, y, pen}, {}};
}
// Takes start, end and centre in that order. A(true, 3.25, 1, 3.25, 3, 3.25, 2, 1) is a
// counter-clockwise half circle of radius 1 about (3.25, 2), cut in colour 1.
Rec A(bool ccw, float sx, float sy, float ex, float ey, float cx, float cy, uint8_t pen) {
  return {true, {}, {static_cast<uint8_t>(ccw ? 1 : 0), {sx, sy}, {ex, ey}, {cx, cy}, pen}};
}

// Settings that export without a refusal. The tests below change single values of this header, so
// it has to stay valid by itself: both used colours have a feedrate, the plunge rate is above 0
// and both depths lie below the rapid depth.
drawing::DrawingHeader twoColourHeader() {
  drawing::DrawingHeader header;
  // Entries 0 to 2 match the pens that occur in twoColourRecords. Entry 5 has to stay 0, because
  // the refusal test gives colour 5 bad values and still expects a program.
  header.colourUsed = {1, 1, 1, 0, 0, 0, 0, 0, 0};
  settings::NciParameters& nci = header.nciBlock;
  nci.rapidDepth = 0.5f;
  nci.plungeRate = 10.0f;
  nci.toolDiameter = 0.125f;
  nci.homePosition = {1.0f, 2.0f, 3.0f};
  nci.colourDepth[1] = -0.1f;
  nci.colourDepth[2] = -0.25f;
  nci.colourFeedrate[1] = 30.0f;
  nci.colourFeedrate[2] = 45.0f;
  nci.spindleSpeed = 12000;
  nci.coolantOff = 0;
  return header;
}

// Lines, a counter-clockwise arc, a colour change inside the contour with
// a clockwise arc, a second contour ending in a full circle, and the
// closing move.
std::vector<Rec> twoColourRecords() {
  // Six of these records are real cuts: the line to (3.25, 1), two half circles, the line to (1,
  // 1.5), the line to (6.123456, 5) and the full circle, whose start equals its end. P(1, 1, 1)
  // and P(5, 5, 2) have no length, as the moves before them already end there. 6.123456 has more
  // decimals than a program carries in either unit, so rounding is exercised too.
  return {P(1, 1, 0),
          P(1, 1, 1),
          P(3.25f, 1, 1),
          A(true, 3.25f, 1, 3.25f, 3, 3.25f, 2, 1),
          A(false, 3.25f, 3, 1.25f, 3, 2.25f, 3, 2),
          P(1, 1.5f, 2),
          P(5, 5, 0),
          P(5, 5, 2),
          P(6.123456f, 5, 2),
          A(true, 6.123456f, 5, 6.123456f, 5, 5.5f, 5.25f, 2),
          P(0, 0, 0)};
}

// Lays out a drawing file: the encoded header first, then the tagged records in order. The
// header's recordCount goes in as the caller left it; it is not derived from the records.
std::vector<uint8_t> drawingBytes(const drawing::DrawingHeader& header,
                                  const std::vector<Rec>& records) {
  const auto head = drawing::encodeHeader(header);
  std::vector<uint8_t> bytes(head.begin(), head.end());
  for (const Rec& r : records) {
    if (r.arc) {
      drawing::appendTagged(bytes, r.arcRecord);
    } else {
      drawing::appendTagged(bytes, r.point);
    }
  }
  return bytes;
}

// A file that cannot be opened reads as an empty string, so callers notice it when they compare
// the content. Binary mode keeps the line ends as written.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Answers the first candidate that opens for reading, or an empty string, which interpret reports
// as a test failure and not as a skipped test.
std::string rs274Binary() {
  for (const char* candidate : {"/usr/bin/rs274", "/usr/local/bin/rs274"}) {
    if (std::ifstream(candidate).good()) return candidate;
  }
  return {};
}

// Holds the lock that lets one rs274 run at a time on this machine.
class Rs274Turn {
 public:
  // O_CLOEXEC keeps the rs274 child from inheriting the descriptor. A flock lock lasts until its
  // last descriptor is closed, so an inherited one could hold the lock beyond this object's life.
  Rs274Turn() : descriptor_(open("/tmp/cutweaver-rs274.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    // Waits here until no other process holds the lock.
    if (descriptor_ >= 0) flock(descriptor_, LOCK_EX);
  }
  ~Rs274Turn() {
    // Closing the descriptor gives up the lock. The file stays where it is, so that later runs
    // lock the same one.
    if (descriptor_ >= 0) close(descriptor_);
  }
  // A copy would close the same descriptor a second time.
  Rs274Turn(const Rs274Turn&) = delete;
  Rs274Turn& operator=(const Rs274Turn&) = delete;

 private:
  int descriptor_;
};

// A canonical call of rs274's output: its name and numeric arguments.
struct Call {
  std::string name;
  std::vector<double> args;
};
// Takes one call from a line that has an opening parenthesis and skips the other lines. "5 N10
// STRAIGHT_FEED(1.0, 2.0, -0.1)" gives the name STRAIGHT_FEED, the text between the last space and
// the parenthesis, and the arguments 1, 2 and -0.1.
std::vector<Call> callsOf(const std::string& output) {
  std::vector<Call> calls;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t open = line.find('(');
    if (open == std::string::npos) continue;
    std::size_t nameStart = line.rfind(' ', open);
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    Call call{line.substr(nameStart, open - nameStart), {}};
    std::string inside = line.substr(open + 1, line.rfind(')') - open - 1);
    // With the commas turned into spaces, the extraction below can read number after number. It
    // stops at the first word that is not a number, so a call with a text argument ends up with
    // the numbers before it, or with none.
    for (char& c : inside) {
      if (c == ',') c = ' ';
    }
    std::istringstream numbers(inside);
    double value = 0;
    while (numbers >> value) call.args.push_back(value);
    calls.push_back(call);
  }
  return calls;
}

// A drawing goes into the scratch folder as D.CWV, and exportTo reads that name, so writeDrawing
// has to come before it. GoogleTest builds a new fixture object for each test, so the tests share
// no files; the cases looped over inside one test do.
class NcExportTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, but GoogleTest still calls TearDown.
  void SetUp() override { ASSERT_TRUE(testsupport::startHeadless()); }
  void TearDown() override { testsupport::stopHeadless(); }

  void writeDrawing(const drawing::DrawingHeader& header, const std::vector<Rec>& records) {
    folder_.write("D.CWV", drawingBytes(header, records));
  }
  files::ExportResult exportTo(const std::string& name, NcUnits units, bool interactive = false) {
    return ExportNcProgram(dos::dosPathOf(folder_.file("D.CWV")),
                           dos::dosPathOf(folder_.file(name)), units, interactive);
  }
  std::string program(const std::string& name) { return readText(folder_.file(name)); }
  bool exists(const std::string& name) { return std::ifstream(folder_.file(name)).good(); }

  // Runs rs274 on the program; answers its canonical calls, with its exit
  // code and standard error checked.
  std::vector<Call> interpret(const std::string& name) {
    const std::string rs274 = rs274Binary();
    if (rs274.empty()) {
      // The ASSERT macros need a function that returns void, hence a recorded failure and an empty
      // list; a caller that needs the calls has to check for that.
      ADD_FAILURE() << "rs274 is not installed (package linuxcnc-uspace)";
      return {};
    }
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete on disk before rs274 opens them. The table holds the tool T1 that the program loads
    // with T1 M6.
    std::ofstream(folder_.file("TOOL.TBL")) << "T1 P1 D0.125 Z0\n";
    // The tolerances equal one unit of the last decimal place a program carries: 0.0001 inch or
    // 0.001 mm. An arc whose radii at start and end differ by more is an error to the interpreter.
    std::ofstream(folder_.file("RS.INI")) << "[RS274NGC]\nCENTER_ARC_RADIUS_TOLERANCE_MM = 0.001\n"
                                             "CENTER_ARC_RADIUS_TOLERANCE_INCH = 0.0001\n";
    // rs274 keeps its state in shared memory, which two of its runs at
    // once corrupt (one dies with SIGBUS): the tests, run in parallel,
    // take turns at it.
    const Rs274Turn turn;
    // The canonical calls go to CALLS.TXT and the messages to ERR.TXT. Standard input is
    // /dev/null, so the interpreter cannot sit waiting for a key.
    const std::string command = rs274 + " -g -t " + folder_.file("TOOL.TBL") + " -i " +
                                folder_.file("RS.INI") + " " + folder_.file(name) + " " +
                                folder_.file("CALLS.TXT") + " 2>" + folder_.file("ERR.TXT") +
                                " </dev/null >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << program(name);
    std::string err = readText(folder_.file("ERR.TXT"));
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    // The word "executing" is what a run without complaints leaves on standard error, so the exact
    // comparison turns any further message into a failure.
    EXPECT_EQ(err, "executing") << program(name);
    return callsOf(readText(folder_.file("CALLS.TXT")));
  }

  testsupport::ScratchFolder folder_;
};

// Replays the interpreter's calls while tracking the tool's position and feed, and pairs every cut
// with the next cutting record of the drawing. Both units are held against the same numbers,
// because the export does not convert: a coordinate of 2 is written as X2.000 in millimetres, not
// as 50.8.
TEST_F(NcExportTest, Rs274RetracesTheDrawingInBothUnits) {
  const drawing::DrawingHeader header = twoColourHeader();
  const std::vector<Rec> records = twoColourRecords();
  writeDrawing(header, records);
  const settings::NciParameters& nci = header.nciBlock;
  for (const NcUnits units : {NcUnits::Inch, NcUnits::Millimetre}) {
    SCOPED_TRACE(units == NcUnits::Inch ? "inch" : "millimetre");
    // Half a unit of the last decimal place, the most that rounding can shift a coordinate.
    // 6.123456 becomes 6.1235 in inches, off by 0.000044, and 6.123 in millimetres, off by
    // 0.000456.
    const double precision = units == NcUnits::Inch ? 0.00005 : 0.0005;
    const double step = units == NcUnits::Inch ? 0.0001 : 0.001;
    ASSERT_EQ(exportTo("OUT.NC", units).status, ExportStatus::Written);
    const std::vector<Call> calls = interpret("OUT.NC");
    ASSERT_FALSE(calls.empty());
    bool spindle = false;
    bool flood = false;
    double feed = 0;
    double x = 0;
    double y = 0;
    std::size_t next = 0;  // the next drawing record a cut must match
    // Finds the record the next cut must match and moves past it, so a record is matched once. It
    // measures from the tracked x and y, which therefore have to be up to date before each call.
    auto nextCut = [&]() -> const Rec* {
      // Moves and cuts of no length leave the tool where it is.
      while (next < records.size()) {
        const Rec& r = records[next];
        const bool drawn = r.arc ? r.arcRecord.pen > 0 : r.point.pen > 0;
        // An arc counts even if it ends where it starts, because that is a full circle.
        const bool moves =
            r.arc || std::fabs(r.point.x - x) > precision || std::fabs(r.point.y - y) > precision;
        if (drawn && moves) return &records[next++];
        ++next;
      }
      return nullptr;
    };
    bool ended = false;
    for (const Call& call : calls) {
      if (call.name == "SET_SPINDLE_SPEED") {
        EXPECT_EQ(call.args.at(1), nci.spindleSpeed);
        spindle = true;
      } else if (call.name == "FLOOD_ON") {
        flood = true;
      } else if (call.name == "FLOOD_OFF") {
        // Coolant off opens the closing blocks. The traverses after it go to the home position, up
        // to Z 3 and then to (1, 2), so the rapid depth check below must not apply to them.
        ended = true;
      } else if (call.name == "SET_FEED_RATE") {
        feed = call.args.at(0);
      } else if (call.name == "STRAIGHT_TRAVERSE" && !ended) {
        EXPECT_NEAR(call.args.at(2), nci.rapidDepth, 1e-9);
        x = call.args.at(0);
        y = call.args.at(1);
      } else if (call.name == "STRAIGHT_FEED" || call.name == "ARC_FEED") {
        const bool arc = call.name == "ARC_FEED";
        // ARC_FEED gives its end, centre and rotation ahead of the Z, which makes Z argument 5; a
        // straight feed has it right after X and Y.
        const double z = call.args.at(arc ? 5 : 2);
        // A straight feed that leaves X and Y alone is a plunge and uses up no record; its depth
        // is checked through the Z of the cut that follows. Arcs are kept out, as a full circle
        // also ends at the same X and Y.
        if (!arc && std::fabs(call.args[0] - x) < 1e-9 && std::fabs(call.args[1] - y) < 1e-9) {
          EXPECT_NEAR(feed, nci.plungeRate, 1e-9);  // a plunge
          continue;
        }
        const Rec* r = nextCut();
        ASSERT_NE(r, nullptr) << "a cut the drawing does not have";
        ASSERT_EQ(arc, r->arc);
        const uint8_t pen = arc ? r->arcRecord.pen : r->point.pen;
        // The depths are floats, and -0.1f differs from -0.1 by about 1.5e-9, so the 1e-9 used for
        // the feedrates would be too tight here.
        EXPECT_NEAR(z, nci.colourDepth[pen], 1e-6);
        EXPECT_NEAR(feed, nci.colourFeedrate[pen], 1e-9);
        const float endX = arc ? r->arcRecord.end.x : r->point.x;
        const float endY = arc ? r->arcRecord.end.y : r->point.y;
        EXPECT_NEAR(call.args[0], endX, precision + 1e-6);
        EXPECT_NEAR(call.args[1], endY, precision + 1e-6);
        if (arc) {
          EXPECT_NEAR(call.args[2], r->arcRecord.centre.x, precision + step + 1e-6);
          EXPECT_NEAR(call.args[3], r->arcRecord.centre.y, precision + step + 1e-6);
          // The sign gives the direction, and a magnitude of 1 means the arc has no additional
          // full turns.
          EXPECT_EQ(call.args[4], r->arcRecord.counterClockwise != 0 ? 1 : -1);
        }
        // Takes the position from the interpreter and not from the drawing, so the next comparison
        // starts from the rounded point the tool really reached.
        x = call.args[0];
        y = call.args[1];
      }
    }
    // The closing record has pen 0 and is passed over, so a record found here is a cut the program
    // left out.
    EXPECT_EQ(nextCut(), nullptr) << "a cut of the drawing is missing";
    EXPECT_TRUE(spindle);
    EXPECT_TRUE(flood);
  }
}

TEST_F(NcExportTest, FixedBlocksFollowTheSettings) {
  struct Case {
    const char* what;
    // A zero drops what it controls: increment 0 removes the N numbers even with a start of 100,
    // program number 0 the O block, and speed 0 the S and M3 block. A coolantOff of 1 removes M8.
    // In the first case comment lines take numbers as well, so O7 comes at N106.
    int16_t programNumber, startSequence, increment, spindleSpeed;
    uint8_t coolantOff;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"numbers from 100 by 2, a program number",
       7,
       100,
       2,
       1000,
       0,
       {"N100 (", "N102 (colour 1", "\nN106 O7\n", "\nN108 G20 G90 G17 G40 G49 G80 G94\n",
        "N110 T1 M6\n", "N112 S1000 M3\n", "N114 M8\n"},
       {}},
      {"no numbers, no program number, no spindle, no coolant",
       0,
       100,
       0,
       0,
       1,
       {"\nG20 G90 G17 G40 G49 G80 G94\nT1 M6\nG0 Z0.5000\n",
        "\nM9\nM5\nG0 Z3.0000\nG0 X1.0000 "
        "Y2.0000\nM30\n%\n"},
       {"N1", "\nO", "M3\n", "M8\n", "\nS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drawing::DrawingHeader header = twoColourHeader();
    header.nciBlock.programNumber = c.programNumber;
    header.nciBlock.startSequence = c.startSequence;
    header.nciBlock.sequenceIncrement = c.increment;
    header.nciBlock.spindleSpeed = c.spindleSpeed;
    header.nciBlock.coolantOff = c.coolantOff;
    writeDrawing(header, twoColourRecords());
    ASSERT_EQ(exportTo("OUT.NC", NcUnits::Inch).status, ExportStatus::Written);
    const std::string text = program("OUT.NC");
    EXPECT_EQ(text.substr(0, 2), "%\n");
    // A leading line feed pins a text to the start of a line, and a text spanning several lines
    // also proves that no other block stands between them.
    for (const std::string& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << s;
    // The comments may say anything; the blocks behind them are checked.
    const std::string blocks = text.substr(text.find("G20"));
    for (const std::string& s : c.absent) EXPECT_EQ(blocks.find(s), std::string::npos) << s;
    // The calls are not needed here; interpret itself checks that rs274 accepts the program, with
    // and without block numbers.
    interpret("OUT.NC");
  }
}

TEST_F(NcExportTest, AColourChangeInsideAContourPlungesThereToTheNewDepth) {
  // The line to (3, 1) in colour 2 begins at (2, 1). The program must therefore cut to (2, 1) at
  // F30, plunge on the spot to -0.250 at the plunge rate of 10, and go on to (3, 1) at F45.
  writeDrawing(twoColourHeader(), {P(1, 1, 0), P(1, 1, 1), P(2, 1, 1), P(3, 1, 2), P(0, 0, 0)});
  ASSERT_EQ(exportTo("MM.NC", NcUnits::Millimetre).status, ExportStatus::Written);
  const std::string text = program("MM.NC");
  EXPECT_NE(text.find("G1 X2.000 Y1.000 F30.000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("G1 Z-0.250 F10.000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("G1 X3.000 Y1.000 F45.000\n"), std::string::npos) << text;
  // No retract between the two colours.
  const std::string between =
      text.substr(text.find("X2.000 Y1.000"), text.find("X3.000 Y1.000") - text.find("X2.000"));
  EXPECT_EQ(between.find("G0"), std::string::npos) << text;
  interpret("MM.NC");
}

TEST_F(NcExportTest, RefusesWhatTheMachineCannotRunAndWritesNothing) {
  struct Case {
    const char* what;
    // Changes one value of a valid header, so a refusal can be put down to that value.
    void (*spoil)(settings::NciParameters&);
  };
  const Case cases[] = {
      {"a used colour's feedrate of 0",
       [](settings::NciParameters& n) { n.colourFeedrate[2] = 0; }},
      {"a plunge rate of 0", [](settings::NciParameters& n) { n.plungeRate = 0; }},
      {"a depth above the rapid depth",
       [](settings::NciParameters& n) { n.colourDepth[1] = 0.75f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drawing::DrawingHeader header = twoColourHeader();
    c.spoil(header.nciBlock);
    writeDrawing(header, twoColourRecords());
    const files::ExportResult result = exportTo("NEW.NC", NcUnits::Inch);
    EXPECT_EQ(result.status, ExportStatus::Refused);
    EXPECT_FALSE(result.message.empty());
    // No earlier export in this test succeeded under this name, so an existing file could come
    // only from a refused one. The successful export at the end has to stay last for that reason.
    EXPECT_FALSE(exists("NEW.NC"));
  }
  // An unused colour's parameters do not matter.
  drawing::DrawingHeader header = twoColourHeader();
  // On a used colour either value would be refused: a feedrate of 0, and a depth of 9 above the
  // rapid depth of 0.5.
  header.nciBlock.colourFeedrate[5] = 0;
  header.nciBlock.colourDepth[5] = 9;
  writeDrawing(header, twoColourRecords());
  EXPECT_EQ(exportTo("NEW.NC", NcUnits::Inch).status, ExportStatus::Written);
}

TEST_F(NcExportTest, EscInTheMiddleRemovesThePartialFileAndKeepsTheOldOne) {
  std::vector<Rec> records{P(0, 0, 0), P(0, 0, 1)};
  // Makes the pass long enough for the key to arrive before it ends. X runs through 0 to 96 again
  // and again, so neighbouring points differ and every line has a length.
  for (int i = 1; i < 30000; ++i) records.push_back(P(static_cast<float>(i % 97), 1, 1));
  drawing::DrawingHeader header = twoColourHeader();
  header.recordCount = static_cast<int32_t>(records.size());
  writeDrawing(header, records);
  folder_.write("OLD.NC", {'o', 'l', 'd'});
  // Lets 200 polls go by before Esc, so that the export is already under way. The second export
  // needs a script of its own, queued again below.
  ASSERT_TRUE(testsupport::queue("polls 200\nkey esc\n"));
  EXPECT_EQ(exportTo("OLD.NC", NcUnits::Inch, true).status, ExportStatus::Aborted);
  // The old content must survive, so an unfinished program may not reach the target name.
  EXPECT_EQ(program("OLD.NC"), "old");
  ASSERT_TRUE(testsupport::queue("polls 200\nkey esc\n"));
  EXPECT_EQ(exportTo("PART.NC", NcUnits::Inch, true).status, ExportStatus::Aborted);
  EXPECT_FALSE(exists("PART.NC"));
}

}  // namespace

namespace {

// The command line: exit 0 and the program written, 1 with a message and
// nothing written for a refusal, a missing drawing or a bad option.
TEST(NcExportCommandLine, ExitCodesAndMessages) {
  testsupport::ScratchFolder folder;
  folder.write("D.CWV", drawingBytes(twoColourHeader(), twoColourRecords()));
  // A plunge rate of 0 makes the exporter refuse, which has to come out of the command line as
  // exit code 1.
  drawing::DrawingHeader spoilt = twoColourHeader();
  spoilt.nciBlock.plungeRate = 0;
  folder.write("BAD.CWV", drawingBytes(spoilt, twoColourRecords()));
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* written;  // the file that must hold a program, or none
  };
  const Case cases[] = {
      {{"--export", folder.file("D.CWV"), folder.file("A.NC")}, 0, "A.NC"},
      {{"--export", folder.file("D.CWV"), folder.file("B.NC"), "--units", "mm"}, 0, "B.NC"},
      {{"--export", folder.file("BAD.CWV"), folder.file("C.NC")}, 1, nullptr},
      {{"--export", folder.file("NONE.CWV"), folder.file("C.NC")}, 1, nullptr},
      {{"--export", folder.file("D.CWV"), folder.file("C.NC"), "--units", "ft"}, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    bool handled = false;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(app::RunDrawingTool(c.args, handled, in, out, err), c.code);
    EXPECT_TRUE(handled);
    // Standard error must be empty on success and must hold a message on failure.
    EXPECT_EQ(err.str().empty(), c.code == 0) << err.str();
    if (c.written != nullptr) {
      EXPECT_EQ(readText(folder.file(c.written)).substr(0, 2), "%\n");
    } else {
      // The failing cases all name C.NC and no successful one does, so the file must be absent
      // after each of them.
      EXPECT_FALSE(std::ifstream(folder.file("C.NC")).good());
    }
  }
  // A.NC was exported without --units, so inches (G20) are the default; mm selects G21.
  EXPECT_NE(readText(folder.file("A.NC")).find("G20 G90"), std::string::npos);
  EXPECT_NE(readText(folder.file("B.NC")).find("G21 G90"), std::string::npos);
}

}  // namespace
