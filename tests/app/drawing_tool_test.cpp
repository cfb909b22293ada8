// The --dump and --make commands on host files: a dump made back into the
// same file, through a text file or the standard input; missing, short and
// folder inputs; a bad text line that leaves the old drawing in place; the
// arguments the tool leaves to the program.
#include "app/drawing_tool.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "support/headless_session.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Args = std::vector<std::string>;

// What one call of the tool gave back. handled starts out false, so a case that expects true
// passes only if the tool set the flag itself.
struct ToolRun {
  int code = 0;
  bool handled = false;
  std::string out;
  std::string err;
};

class DrawingToolTest : public ::testing::Test {
 protected:
  // Runs the tool in-process on string streams, so a test can feed "-" from input and compare both
  // outputs exactly. args holds what follows the program's name: the command is its first element.
  ToolRun run(const Args& args, const std::string& input = "") const {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    ToolRun result;
    result.code = app::RunDrawingTool(args, result.handled, in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
  }
  std::string path(const std::string& name) const { return scratch.file(name); }
  void writeHost(const std::string& name, const Bytes& bytes) const { scratch.write(name, bytes); }
  void writeHost(const std::string& name, const std::string& text) const {
    // The characters go to disk one for one through the byte overload, so the line numbers in the
    // expected messages depend only on the \n in the literal.
    writeHost(name, Bytes(text.begin(), text.end()));
  }
  Bytes hostBytes(const std::string& name) const { return scratch.read(name); }
  // Names directly in the scratch folder, subfolders included. Comparing the whole list catches a
  // stray temporary file as well as a missing result.
  std::vector<std::string> hostNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so without the sort the comparisons with literal
    // lists could fail at random.
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::ScratchFolder scratch;
};

// A small drawing: a contour of two cuts and an arc, and the closing move.
Bytes sampleDrawing() {
  drawing::DrawingHeader header;
  // Must equal the number of records appended below: four points and one arc.
  header.recordCount = 5;
  header.drawnBox = {0, 0, 2, 1};
  const auto encoded = drawing::encodeHeader(header);
  Bytes bytes(encoded.begin(), encoded.end());
  drawing::appendTagged(bytes, drawing::PointRecord{0, 0, 0});
  drawing::appendTagged(bytes, drawing::PointRecord{0, 0, 4});
  drawing::appendTagged(bytes, drawing::PointRecord{1, 0, 4});
  // The dump prints these fields in this order after the letter A: 1, then 1 0, 2 0 and 1.5 0,
  // then 4.
  drawing::appendTagged(bytes, drawing::ArcRecord{1, {1, 0}, {2, 0}, {1.5f, 0}, 4});
  drawing::appendTagged(bytes, drawing::PointRecord{0, 0, 0});
  return bytes;
}

TEST_F(DrawingToolTest, DumpMadeBackGivesTheSameFile) {
  writeHost("PART.CWV", sampleDrawing());
  const ToolRun dumped = run({"--dump", path("PART.CWV")});
  // Stops here on failure, because both cases below use this dump as their input.
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  EXPECT_TRUE(dumped.handled);
  EXPECT_TRUE(dumped.err.empty());
  // Searches for the record section only, so the header lines above it may change without breaking
  // this test.
  EXPECT_NE(dumped.out.find("records:\nP 0 0 0\nP 0 0 4\nP 1 0 4\nA 1 1 0 2 0 1.5 0 4\nP 0 0 0\n"),
            std::string::npos);
  struct Case {
    const char* name;
    Args args;
    std::string input;
  };
  writeHost("PART.TXT", dumped.out);
  const Case cases[] = {
      {"from a text file", {"--make", path("PART.TXT"), path("COPY.CWV")}, ""},
      {"from the standard input", {"--make", "-", path("COPY.CWV")}, dumped.out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case could pass on the copy the first one made. In the first round
    // there is no file, which remove reports by returning false, not by throwing.
    std::filesystem::remove(path("COPY.CWV"));
    const ToolRun made = run(c.args, c.input);
    EXPECT_EQ(made.code, 0) << made.err;
    EXPECT_TRUE(made.err.empty());
    EXPECT_EQ(hostBytes("COPY.CWV"), sampleDrawing());
  }
  EXPECT_EQ(hostNames(), (std::vector<std::string>{"COPY.CWV", "PART.CWV", "PART.TXT"}));
}

TEST_F(DrawingToolTest, FilesThatCannotBeDumpedFailWithAMessage) {
  // 200 bytes is less than the 313 of a header, so the dump must fail before it reaches any
  // record.
  writeHost("SHORT.CWV", Bytes(200, 1));
  std::filesystem::create_directory(path("FOLDER.CWV"));
  struct Case {
    const char* name;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"a missing file", path("MISSING.CWV"),
       "cutweaver: cannot open " + path("MISSING.CWV") + ": No such file or directory\n"},
      {"a file shorter than a header", path("SHORT.CWV"),
       "cutweaver: " + path("SHORT.CWV") +
           ": the file is 200 bytes long, too short for a drawing: its header alone takes 313 "
           "bytes\n"},
      {"a folder", path("FOLDER.CWV"),
       "cutweaver: " + path("FOLDER.CWV") + ": is a folder, not a drawing file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun dumped = run({"--dump", c.file});
    EXPECT_EQ(dumped.code, 1);
    EXPECT_EQ(dumped.err, c.message);
    // A failed dump prints nothing on the output stream, not even a partial header.
    EXPECT_TRUE(dumped.out.empty());
  }
}

TEST_F(DrawingToolTest, DumpOfADamagedDrawingWarnsAndListsWhatIsThere) {
  Bytes damaged = sampleDrawing();
  // The first point record takes 10 bytes with its tag, so the stray byte lands between two
  // records, at 313 + 10 = 323. 0xEE is the 238 in the listing and in the warning.
  damaged.insert(damaged.begin() + 313 + 10, 0xEE);
  writeHost("PART.CWV", damaged);
  const ToolRun dumped = run({"--dump", path("PART.CWV")});
  // Damage is a warning, not a failure: the code stays 0 and the records after the stray byte are
  // still listed.
  EXPECT_EQ(dumped.code, 0);
  EXPECT_NE(dumped.out.find("P 0 0 0\n? 238\nP 0 0 4\n"), std::string::npos);
  EXPECT_EQ(dumped.err, "cutweaver: " + path("PART.CWV") +
                            ": warning: 1 byte(s) among the records are neither tag 1 nor 2 (the "
                            "first, 238, at file offset 323)\n");
}

TEST_F(DrawingToolTest, BadTextLeavesTheOldDrawingInPlace) {
  writeHost("PART.CWV", sampleDrawing());
  writeHost("BAD.TXT", "recordCount: 1\nrecords:\nP 0 0 0\nP 1 zero 0\n");
  const ToolRun made = run({"--make", path("BAD.TXT"), path("PART.CWV")});
  EXPECT_EQ(made.code, 1);
  EXPECT_EQ(made.err, "cutweaver: " + path("BAD.TXT") + ": line 4: 'zero' is not a single\n");
  EXPECT_EQ(hostBytes("PART.CWV"), sampleDrawing());
  // Nothing half-made is left behind.
  EXPECT_EQ(hostNames(), (std::vector<std::string>{"BAD.TXT", "PART.CWV"}));

  // Standard input has no file name, so the message says "the text" instead. The second scaleX is
  // refused rather than replacing the first.
  const ToolRun fromInput = run({"--make", "-", path("PART.CWV")}, "scaleX: 1\nscaleX: 2\n");
  EXPECT_EQ(fromInput.code, 1);
  EXPECT_EQ(fromInput.err, "cutweaver: the text: line 2: scaleX is given twice\n");
  EXPECT_EQ(hostBytes("PART.CWV"), sampleDrawing());
}

TEST_F(DrawingToolTest, MakeThatCannotReadOrWriteFails) {
  struct Case {
    const char* name;
    Args args;
    std::string message;
  };
  // A bare "records:" line is valid text, so the second case can fail only on its output path.
  writeHost("GOOD.TXT", "records:\n");
  // The second message names NEW.CWV.part because the tool writes under that name first.
  const Case cases[] = {
      {"a missing text",
       {"--make", path("NONE.TXT"), path("NEW.CWV")},
       "cutweaver: cannot open " + path("NONE.TXT") + ": No such file or directory\n"},
      {"a folder that does not exist",
       {"--make", path("GOOD.TXT"), path("NO/NEW.CWV")},
       "cutweaver: cannot create " + path("NO/NEW.CWV") + ".part: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun made = run(c.args);
    EXPECT_EQ(made.code, 1);
    EXPECT_EQ(made.err, c.message);
  }
  // Neither NEW.CWV nor its .part file may remain after the failures.
  EXPECT_EQ(hostNames(), std::vector<std::string>{"GOOD.TXT"});
}

TEST_F(DrawingToolTest, OtherArgumentsAreLeftToTheProgram) {
  struct Case {
    const char* name;
    Args args;
    bool handled;
    int code;
    std::string err;
  };
  // An unhandled call gives code 0 and no message. A command with too few arguments still counts
  // as handled, so it ends with its usage line and code 1.
  const Case cases[] = {
      {"no arguments", {}, false, 0, ""},
      {"a drawing to load", {"PART.CWV"}, false, 0, ""},
      {"the tool's options only come first", {"--headless", "--dump", "PART.CWV"}, false, 0, ""},
      {"a dump without its file",
       {"--dump"},
       true,
       1,
       "cutweaver: usage: cutweaver --dump FILE.CWV\n"},
      {"a make with one file",
       {"--make", "PART.TXT"},
       true,
       1,
       "cutweaver: usage: cutweaver --make TEXT FILE.CWV\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun result = run(c.args);
    // Code 0 alone can't tell a finished command from arguments left alone, so the flag is checked
    // too.
    EXPECT_EQ(result.handled, c.handled);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
