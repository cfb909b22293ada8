// The batch commands --import and --arcs: their exit codes and messages,
// and the drawings they write.
#include "app/batch.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "support/file_size_limit.h"
#include "support/program_session.h"

namespace {

class BatchTest : public ::testing::Test {
 protected:
  int run(const std::vector<std::string>& args) {
    err.str("");
    bool handled = false;
    const int code = app::RunBatchCommand(args, handled, err);
    EXPECT_TRUE(handled);
    return code;
  }
  std::vector<drawing::StoredRecord> records(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < drawing::DrawingHeader::kSize) return {};
    return drawing::decodeRecords(
        std::span<const uint8_t>(bytes).subspan(drawing::DrawingHeader::kSize));
  }
  std::ostringstream err;
  testsupport::ScratchFolder scratch;
};

TEST_F(BatchTest, ImportWritesTheDrawingWithTheChosenReader) {
  const std::string plot = scratch.file("circle and line.plt");
  std::ofstream(plot) << "IN;SP1;PA2000,2000;CI1000;PU0,0;PD1000,0;PU;";
  const std::string out = scratch.file("long drawing name.cwv");
  EXPECT_EQ(run({"--import", plot, out, "--reader", "extended"}), 0) << err.str();
  int arcs = 0;
  for (const drawing::StoredRecord& r : records(out)) arcs += r.tag == drawing::ArcTag ? 1 : 0;
  EXPECT_EQ(arcs, 2);
  EXPECT_EQ(run({"--import", plot, out, "--reader", "classic"}), 0) << err.str();
  arcs = 0;
  for (const drawing::StoredRecord& r : records(out)) arcs += r.tag == drawing::ArcTag ? 1 : 0;
  EXPECT_EQ(arcs, 0);
  // The arcs command then converts it and keeps the result.
  EXPECT_EQ(run({"--arcs", out, "--tolerance", "0.01"}), 0) << err.str();
  std::ifstream in(out, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const auto header = drawing::decodeHeader(bytes);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->hasArcs, 1);
  EXPECT_FLOAT_EQ(header->arcTolerance, 0.01f);
  // A converted drawing has its jaggies cleaned and keeps its arc tolerance.
  EXPECT_EQ(run({"--arcs", out}), 0) << err.str();
  std::ifstream again(out, std::ios::binary);
  const std::vector<uint8_t> cleaned((std::istreambuf_iterator<char>(again)), {});
  const auto cleanedHeader = drawing::decodeHeader(cleaned);
  ASSERT_TRUE(cleanedHeader.has_value());
  EXPECT_EQ(cleanedHeader->hasArcs, 1);
  EXPECT_FLOAT_EQ(cleanedHeader->arcTolerance, 0.01f);
}

TEST_F(BatchTest, FailuresAnswerOneWithAMessage) {
  const std::string plot = scratch.file("EMPTY.PLT");
  std::ofstream(plot) << "IN;";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"no output", {"--import", plot}, "usage: cutweaver --import"},
      {"an unknown reader", {"--import", plot, "X.CWV", "--reader", "other"}, "usage"},
      {"no plot file", {"--import", scratch.file("NONE.PLT"), "X.CWV"}, "no such plot file"},
      {"nothing to draw", {"--import", plot, scratch.file("X.CWV")}, "nothing to draw"},
      {"no drawing", {"--arcs", scratch.file("NONE.CWV")}, "no such drawing file"},
      {"a file shorter than a drawing's header", {"--arcs", plot}, "not a drawing file"},
      {"a bad tolerance", {"--arcs", plot, "--tolerance", "-1"}, "tolerance"},
      {"no drawing named", {"--arcs"}, "usage: cutweaver --arcs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.args), 1);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.file("X.CWV")));
  bool handled = true;
  EXPECT_EQ(app::RunBatchCommand({"--dump", "X"}, handled, err), 0);
  EXPECT_FALSE(handled);
}

// A drawing that cannot be written whole leaves the one of that name as it
// was.
TEST_F(BatchTest, AFailedWriteLeavesTheDrawingBefore) {
  const std::string plot = scratch.file("LONG.PLT");
  {
    std::ofstream out(plot);
    out << "IN;SP1;PU0,0;PD";
    for (int i = 0; i < 2000; ++i) out << i << "," << (i % 7) * 100 << ",";
    out << "0,0;PU;";
  }
  const std::string drawing = scratch.file("KEPT.CWV");
  std::ofstream(drawing) << "the drawing before";
  {
    const testsupport::FileSizeLimit full(4096);
    EXPECT_EQ(run({"--import", plot, drawing, "--reader", "extended"}), 1);
  }
  EXPECT_NE(err.str().find("writing the drawing failed"), std::string::npos) << err.str();
  std::ifstream in(drawing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the drawing before");
}

}  // namespace
