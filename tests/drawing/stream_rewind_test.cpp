// Taking back what a drawing stream has written: back to a mark, the
// counters, the pen and the boxes are what they were there, the next
// records go where the mark was, and the file cut there holds nothing of
// what was taken back, whether it was still in the buffer or already on
// the disk.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "support/headless_session.h"
#include "support/program_session.h"

namespace {

using drawing::ArcRecord;
using drawing::DrawingStream;
using drawing::ExtentsBox;
using drawing::OwnBox;
using drawing::PointRecord;
using drawing::StoredRecord;

class StreamRewindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    ASSERT_TRUE(testsupport::startHeadless());
    ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
    testsupport::resetProgramModules();
  }
  void TearDown() override { testsupport::stopHeadless(); }

  std::vector<StoredRecord> storedRecords(const std::string& name) const {
    std::ifstream in(scratch.file(name), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    if (bytes.size() < drawing::DrawingHeader::kSize) return {};
    return drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
  }
  std::size_t fileSize(const std::string& name) const {
    std::ifstream in(scratch.file(name), std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
  }

  testsupport::ScratchFolder scratch;
};

StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}

TEST_F(StreamRewindTest, WhatIsTakenBackLeavesNoTrace) {
  struct Case {
    const char* name;
    uint32_t bufferBytes;
    OwnBox ownBox;
  };
  const Case cases[] = {
      {"the records taken back still in the buffer", 4096, OwnBox::No},
      {"the records taken back written out already", 16, OwnBox::No},
      {"a stream with its own box", 4096, OwnBox::Yes},
  };
  // A half circle about (1, 3) from (1, 5) round by x = -1 to (1, 1).
  const ArcRecord bulge{1, {1, 5}, {1, 1}, {1, 3}, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawing::DrawingHeader& header = drawing::header();
    header = testsupport::plainHeader();
    DrawingStream out;
    ASSERT_EQ(out.open("T:\\REWIND.CWV", DrawingStream::Mode::Create, c.bufferBytes, c.ownBox),
              drawing::StreamStatus::Ok);
    out.writeHeader(header);
    out.writePoint({0, 0, 1});
    out.writePoint({1, 0, 1});
    const drawing::WriteMark mark = out.mark();
    const ExtentsBox fullAtMark = header.fullBox;
    const ExtentsBox drawnAtMark = c.ownBox == OwnBox::Yes ? out.ownBox() : header.drawnBox;

    // A colour change, an arc that widens the boxes, a move and a contour
    // of its own: all of it taken back.
    out.writePoint({1, 5, 2});
    out.writeArc(bulge);
    out.writePoint({9, 9, 0});
    out.writePoint({-7, 4, 3});
    out.rewindTo(mark);
    EXPECT_EQ(out.position(), mark.position);
    EXPECT_EQ(out.pointsWritten(), 3);
    EXPECT_EQ(out.arcsWritten(), 0);
    EXPECT_EQ(out.lastPen(), 1);
    EXPECT_EQ(header.fullBox, fullAtMark);
    EXPECT_EQ(c.ownBox == OwnBox::Yes ? out.ownBox() : header.drawnBox, drawnAtMark);

    // The cut goes on from the mark without a move of its own.
    out.writePoint({3, 0, 1});
    out.finish();
    out.truncate();
    out.close();
    EXPECT_EQ(out.status(), drawing::StreamStatus::Ok);
    const std::vector<StoredRecord> expected = {point(0, 0, 0), point(0, 0, 1), point(1, 0, 1),
                                                point(3, 0, 1), point(-0.0f, -0.0f, 0)};
    EXPECT_EQ(storedRecords("REWIND.CWV"), expected);
    EXPECT_EQ(fileSize("REWIND.CWV"),
              drawing::DrawingHeader::kSize + expected.size() * (1 + PointRecord::kSize));
    const ExtentsBox drawn{0, 0, 3, 0};
    EXPECT_EQ(c.ownBox == OwnBox::Yes ? out.ownBox() : header.drawnBox, drawn);
  }
}

}  // namespace
