// The drawing stream over real files: coordinates mapped on reading, the
// contour shape and the boxes on writing, the closing move, the status
// codes, Esc and the progress bar every 1000 records, working files deleted
// on closing, and the buffers taken from the free memory.
#include "drawing/stream.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "ui/input.h"

namespace {

using drawing::ArcRecord;
using drawing::DrawingStream;
using drawing::PointRecord;
using drawing::StoredRecord;
using drawing::StreamStatus;
using Mode = DrawingStream::Mode;

// The arc part is left at its default, so whole records can be compared with the ones decoded from
// a file, which fill only the body their tag stands for.
StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}
StoredRecord arc(const ArcRecord& body) {
  return {drawing::ArcTag, {}, body};
}

// A half circle about (20, 0) from (21, 0) to (19, 0), counter-clockwise.
constexpr ArcRecord kHalfCircle{1, {21, 0}, {19, 0}, {20, 0}, 3};

// Streams, mapping and boxes all work on the one global header that drawing::header() returns, and
// readRecord delivers into globals too. Each test therefore starts from a reset program and sets
// up that shared state before it opens a stream.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { testsupport::stopHeadless(); }

  // SetUp has already started a session without a script, so a test that needs keys calls this
  // again. The running session has to be stopped first. The scratch folder lives on through a
  // restart, but what the test put in the program's globals must be set anew.
  void start(const std::string& script = "") {
    testsupport::stopHeadless();
    ASSERT_FALSE(scratch.path().empty());
    ASSERT_TRUE(testsupport::startHeadless(script));
    ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
    testsupport::resetProgramModules();
    // Stored and drawing units alike unless a test says otherwise.
    setMapping({1, 1, 0, 0});
  }

  // Only the four mapping fields of the working header change. A stream goes by the values it
  // finds when it is opened, so this has to be called before open to have an effect on that
  // stream.
  static void setMapping(const drawing::CoordinateMapping& mapping) {
    drawing::DrawingHeader& header = drawing::header();
    header.scaleX = mapping.scaleX;
    header.scaleY = mapping.scaleY;
    header.offsetX = mapping.offsetX;
    header.offsetY = mapping.offsetY;
  }

  // A drawing file of the working header and `records` (tag and body bytes).
  void writeDrawing(const std::string& name, const std::vector<uint8_t>& records) const {
    // The bytes go to the disk without passing through a DrawingStream, so the reading tests do
    // not depend on the stream's writing side.
    testsupport::writeDrawingFile(scratch.file(name), drawing::header(), records);
  }
  static std::vector<uint8_t> bytesOf(const std::vector<StoredRecord>& records) {
    return testsupport::recordBytes(records);
  }
  // This reads past the stream and its buffer, so it shows only what has really been flushed. A
  // missing file gives an empty vector, the same as an empty file.
  std::vector<uint8_t> hostBytes(const std::string& name) const {
    std::ifstream in(scratch.file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The records behind the header of a file as it stands on the disk.
  std::vector<StoredRecord> storedRecords(const std::string& name) const {
    const std::vector<uint8_t> bytes = hostBytes(name);
    // A file shorter than the header has no records, and subspan with an offset beyond the end
    // would be undefined.
    if (bytes.size() < drawing::DrawingHeader::kSize) return {};
    return drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
  }
  // A drawing of `count` cuts.
  void writeLongDrawing(const std::string& name, int count) const {
    std::vector<uint8_t> records;
    for (int i = 0; i < count; ++i) {
      drawing::appendTagged(records, PointRecord{static_cast<float>(i), 0, 1});
    }
    writeDrawing(name, records);
  }
  static void openForReading(DrawingStream& stream, const std::string& name) {
    // Reading begins behind the header, because readRecord takes the byte at the current position
    // for a tag.
    ASSERT_EQ(stream.open("T:\\" + name, Mode::Read, 512), StreamStatus::Ok);
    stream.seek(drawing::RecordsStart);
  }

  // How far right of its left edge the progress bar reaches in the middle
  // row of its box; -1 when no pixel of it is drawn.
  static int barRightEdge() {
    const gfx::Framebuffer& screen = gfx::framebuffer();
    const int left = gfx::maxX() - 45;
    // The last matching pixel wins, so gaps in the bar would go unnoticed. The result is an offset
    // from the left edge, not a screen column, which keeps the expected numbers independent of the
    // screen's width.
    int edge = -1;
    for (int x = left; x <= gfx::maxX() - 3; ++x) {
      if (screen.pixels[static_cast<size_t>(6 * screen.width + x)] == gfx::LIGHTCYAN) {
        edge = x - left;
      }
    }
    return edge;
  }

  testsupport::ScratchFolder scratch;
};

// Mapping is stored value times scale plus offset, axis by axis: with scale 2 and offset 1, x = 3
// reads as 7. In an arc only the three points are mapped; its first field and its pen come through
// as stored, even when a negative scale mirrors it. The radius is not scaled either: at scale 2
// the centre and end read as 41 and 39, two apart, yet the radius stays 1.
TEST_F(StreamTest, ReadingMapsStoredCoordinatesToDrawingUnits) {
  struct Case {
    const char* name;
    drawing::CoordinateMapping mapping;  // scaleX, scaleY, offsetX, offsetY
    PointRecord stored;
    PointRecord read;
    ArcRecord readArc;  // kHalfCircle as read
  };
  const Case cases[] = {
      {"file and drawing units alike", {1, 1, 0, 0}, {3, 2, 1}, {3, 2, 1}, kHalfCircle},
      {"scale, then offset", {2, 1, 1, 0}, {3, 2, 4}, {7, 2, 4}, {1, {43, 0}, {39, 0}, {41, 0}, 3}},
      {"each axis its own",
       {2, 0.5f, 1, -3},
       {3, 4, 8},
       {7, -1, 8},
       {1, {43, -3}, {39, -3}, {41, -3}, 3}},
      {"negative scale mirrors",
       {-1, 1, 0, 0},
       {3, 2, 0},
       {-3, 2, 0},
       {1, {-21, 0}, {-19, 0}, {-20, 0}, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setMapping(c.mapping);
    writeDrawing("PART.CWV",
                 bytesOf({point(c.stored.x, c.stored.y, c.stored.pen), arc(kHalfCircle)}));
    DrawingStream stream;
    openForReading(stream, "PART.CWV");
    stream.readRecord();
    EXPECT_EQ(drawing::currentTag(), drawing::PointTag);
    EXPECT_EQ(drawing::currentPoint(), c.read);
    stream.readRecord();
    EXPECT_EQ(drawing::currentTag(), drawing::ArcTag);
    EXPECT_EQ(drawing::currentArc(), c.readArc);
    // The radius stays in file units: the distance from centre to end as stored.
    EXPECT_FLOAT_EQ(drawing::currentArcRadius(), 1.0f);
    EXPECT_EQ(stream.status(), StreamStatus::Ok);
  }
}

TEST_F(StreamTest, RecordsAreReadInOrderPassingOverUnknownTags) {
  std::vector<uint8_t> records = bytesOf({point(1, 2, 0), point(1, 2, 5)});
  // Since the tag has no body, the very next byte must be taken as a tag again. If the reader
  // skipped anything here, the arc behind it would be misread.
  records.push_back(7);  // a tag that stands for nothing, without a body
  const std::vector<uint8_t> rest = bytesOf({arc(kHalfCircle), point(0, 0, 0)});
  records.insert(records.end(), rest.begin(), rest.end());
  writeDrawing("PART.CWV", records);

  DrawingStream stream;
  openForReading(stream, "PART.CWV");
  std::vector<uint8_t> tags;
  while (true) {
    stream.readRecord();
    // The end of the data shows only after a read has failed, so the status is checked before the
    // tag is used.
    if (stream.status() != StreamStatus::Ok) break;
    tags.push_back(drawing::currentTag());
  }
  EXPECT_EQ(tags, (std::vector<uint8_t>{1, 1, 7, 2, 1}));
  // The read past the end delivers nothing.
  EXPECT_EQ(stream.status(), StreamStatus::ReadFailed);
  EXPECT_EQ(drawing::currentTag(), 0);
  // Five tags were handed out but four records counted: tag 7 reaches the caller without counting
  // as a record.
  EXPECT_EQ(stream.recordsRead(), 4);
}

TEST_F(StreamTest, BodyReadersTakeTheirOwnTags) {
  setMapping({2, 2, 0, 0});
  writeDrawing("PART.CWV", bytesOf({point(1, 2, 3), arc(kHalfCircle)}));
  DrawingStream stream;
  openForReading(stream, "PART.CWV");
  PointRecord p;
  ArcRecord a;
  // No readRecord comes first: readPoint and readArc take the tag byte off the file themselves,
  // then map the body like readRecord does, so x = 1 becomes 2 and x = 21 becomes 42.
  stream.readPoint(p);
  stream.readArc(a);
  EXPECT_EQ(p, (PointRecord{2, 4, 3}));
  EXPECT_EQ(a, (ArcRecord{1, {42, 0}, {38, 0}, {40, 0}, 3}));
  EXPECT_EQ(stream.status(), StreamStatus::Ok);
}

TEST_F(StreamTest, ABodyCutShortEndsTheData) {
  std::vector<uint8_t> records = bytesOf({point(1, 2, 3), point(4, 5, 6)});
  // A point takes 10 bytes with its tag. Cutting 3 leaves the second one its tag and 6 of its 9
  // body bytes, so the failure comes in the body and not at the tag.
  records.resize(records.size() - 3);
  writeDrawing("PART.CWV", records);
  // The file was written with a mapping of scale 1 and offset 0 in its header. Changing the
  // working header now shows that the stream maps by the working header and not by the one in the
  // file.
  setMapping({1, 1, 10, 20});
  DrawingStream stream;
  openForReading(stream, "PART.CWV");
  stream.readRecord();
  EXPECT_EQ(drawing::currentPoint(), (PointRecord{11, 22, 3}));
  stream.readRecord();
  EXPECT_EQ(stream.status(), StreamStatus::ReadFailed);
  // The failed read delivered zero bytes, which map to the offset.
  EXPECT_EQ(drawing::currentPoint(), (PointRecord{10, 20, 0}));
}

// A drawn point that follows a move, or opens the file, gets a move to its own place put before
// it. A move is stored only when it follows something drawn. In the first case (0,0) and (6,6) are
// dropped, while moves to (1,0) and (7,7) are put in; (5,5) stays because it ends a contour.
TEST_F(StreamTest, WritingGivesEveryContourItsOpeningMove) {
  struct Case {
    const char* name;
    std::vector<StoredRecord> written;
    std::vector<StoredRecord> stored;
    // The count is of points stored, not of points handed in. Two points go in and three are
    // counted in the colour change case, because the opening move counts as well.
    int32_t pointsWritten;
    int32_t arcsWritten;
  };
  const Case cases[] = {
      {"first move and a second move in a row are dropped",
       {point(0, 0, 0), point(1, 0, 3), point(2, 0, 3), point(5, 5, 0), point(6, 6, 0),
        point(7, 7, 2)},
       {point(1, 0, 0), point(1, 0, 3), point(2, 0, 3), point(5, 5, 0), point(7, 7, 0),
        point(7, 7, 2)},
       6,
       0},
      {"a colour change inside a contour needs no move",
       {point(1, 1, 3), point(2, 2, 5)},
       {point(1, 1, 0), point(1, 1, 3), point(2, 2, 5)},
       3,
       0},
      {"an arc gets no move before it",
       {point(5, 5, 0), arc(kHalfCircle), point(9, 9, 2), point(0, 0, 0)},
       {arc(kHalfCircle), point(9, 9, 2), point(0, 0, 0)},
       2,
       1},
      {"the move after a contour is kept, an arc may follow it",
       {point(1, 0, 1), point(2, 0, 1), point(3, 3, 0), arc(kHalfCircle)},
       {point(1, 0, 0), point(1, 0, 1), point(2, 0, 1), point(3, 3, 0), arc(kHalfCircle)},
       4,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingStream stream;
    ASSERT_EQ(stream.open("T:\\OUT.CWV", Mode::Create, 64), StreamStatus::Ok);
    stream.writeHeader(drawing::header());
    for (const StoredRecord& r : c.written) {
      // writeRecord has no parameters: it takes the tag and the body from the current record's
      // globals. Both bodies are set, and the tag decides which one is written.
      drawing::currentTag() = r.tag;
      drawing::currentPoint() = r.point;
      drawing::currentArc() = r.arc;
      stream.writeRecord();
    }
    // The pen of the last record handed in, whether it was a point or an arc. The next point
    // written depends on it: after pen 0 it needs an opening move, after a drawn arc it does not.
    EXPECT_EQ(stream.lastPen(), c.written.back().tag == drawing::ArcTag
                                    ? c.written.back().arc.pen
                                    : c.written.back().point.pen);
    EXPECT_EQ(stream.pointsWritten(), c.pointsWritten);
    EXPECT_EQ(stream.arcsWritten(), c.arcsWritten);
    // Closing flushes the buffer but adds no closing move; that comes from finish, which is left
    // out here so the stored records show the contour rules alone.
    stream.close();
    EXPECT_EQ(storedRecords("OUT.CWV"), c.stored);
  }
}

TEST_F(StreamTest, WritingWidensTheHeaderBoxesOrTheStreamsOwn) {
  struct Case {
    const char* name;
    drawing::OwnBox ownBox;
    drawing::ExtentsBox headerDrawn;
    drawing::ExtentsBox streamOwn;
  };
  // The points give x 1 to 4 and y -1 to 2, and the arc stretches x to 21. The later move to (10,
  // 10) is not part of it, as only drawn geometry counts.
  const drawing::ExtentsBox drawn{1, -1, 21, 2};
  const Case cases[] = {
      {"the header's drawnBox", drawing::OwnBox::No, drawn, drawing::EmptyBox1e35},
      {"the stream's own box", drawing::OwnBox::Yes, drawing::EmptyBox1e38, drawn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes only ever widen, so they must start empty for each case. The box that is not in use is
    // expected to keep its starting value, and the two starting values differ: 1e38 set here in
    // the header, 1e35 in the stream.
    drawing::header().drawnBox = drawing::EmptyBox1e38;
    drawing::header().fullBox = drawing::EmptyBox1e38;
    DrawingStream stream;
    ASSERT_EQ(stream.open("T:\\OUT.CWV", Mode::Create, 64, c.ownBox), StreamStatus::Ok);
    stream.writePoint({-50, -50, 0});  // not stored, so it widens nothing
    stream.writePoint({1, 2, 3});
    stream.writePoint({4, -1, 3});
    stream.writeArc(kHalfCircle);  // reaches x 19..21 and y 0..1
    stream.writePoint({10, 10, 0});
    // With offset 0 the closing move goes to (0, 0). Were it counted, the left edge of fullBox
    // would drop from 1 to 0.
    stream.finish();  // the closing move widens nothing
    EXPECT_EQ(drawing::header().drawnBox, c.headerDrawn);
    EXPECT_EQ(stream.ownBox(), c.streamOwn);
    // Moves and drawn geometry widen fullBox in either case.
    EXPECT_EQ(drawing::header().fullBox, (drawing::ExtentsBox{1, -1, 21, 10}));
  }
}

TEST_F(StreamTest, ADrawingWithNothingDrawnStoresItsWritersEmptyBox) {
  struct Case {
    const char* name;
    drawing::ExtentsBox emptyBox;  // the one the writer started from
  };
  const Case cases[] = {{"1e35", drawing::EmptyBox1e35}, {"1e38", drawing::EmptyBox1e38}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawing::header().drawnBox = c.emptyBox;
    drawing::header().fullBox = c.emptyBox;
    DrawingStream stream;
    ASSERT_EQ(stream.open("T:\\OUT.CWV", Mode::Create, 64), StreamStatus::Ok);
    // This first header takes up its place in front of the records. Its boxes are still empty and
    // are replaced by the second writing below.
    stream.writeHeader(drawing::header());
    // Moves only. The arc with pen 0 is stored and widens fullBox; the
    // points, moves after moves, are not stored at all.
    stream.writePoint({3, 4, 0});
    // The pen is 0, so drawnBox must stay untouched, while fullBox takes in the upper half circle:
    // x 19 to 21, y 0 to 1.
    stream.writeArc({1, {21, 0}, {19, 0}, {20, 0}, 0});
    stream.writePoint({-2, 8, 0});
    stream.finish();
    // The boxes grew in memory after the header was first written. Going back to the start and
    // writing it again is what brings them into the file.
    stream.seek(0);
    stream.writeHeader(drawing::header());
    stream.close();
    const std::vector<uint8_t> bytes = hostBytes("OUT.CWV");
    const std::optional<drawing::DrawingHeader> stored = drawing::decodeHeader(bytes);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->drawnBox, c.emptyBox);
    EXPECT_EQ(stored->fullBox, (drawing::ExtentsBox{19, 0, 21, 1}));
  }
}

// The closing move is minus scale times offset on each axis: scale 2 with offset 1.5 gives -3, and
// scale 3 with offset -1 gives 3.
TEST_F(StreamTest, FinishAppendsTheMoveThatTheOffsetTakesToTheOrigin) {
  struct Case {
    const char* name;
    drawing::CoordinateMapping atOpen;  // scaleX, scaleY, offsetX, offsetY
    PointRecord closingMove;
  };
  const Case cases[] = {
      {"offset 2, scale 1", {1, 1, 2, 0}, {-2, 0, 0}},
      {"scaled offsets", {2, 3, 1.5f, -1}, {-3, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setMapping(c.atOpen);
    DrawingStream stream;
    ASSERT_EQ(stream.open("T:\\OUT.CWV", Mode::Create, 4096), StreamStatus::Ok);
    // The stream keeps the values it was opened with.
    setMapping({5, 5, 5, 5});
    stream.writeHeader(drawing::header());
    stream.writePoint({1, 1, 2});
    stream.finish();
    EXPECT_EQ(stream.lastPen(), 0);
    // One point handed in makes three stored: its opening move, the point itself and the closing
    // move.
    EXPECT_EQ(stream.pointsWritten(), 3);
    // Flushed: the file holds the records before the stream is closed.
    EXPECT_EQ(storedRecords("OUT.CWV"),
              (std::vector<StoredRecord>{point(1, 1, 0), point(1, 1, 2),
                                         point(c.closingMove.x, c.closingMove.y, 0)}));
  }
}

// Records are coded in the file's buffer when they lie there whole and
// through the general path when they straddle its end; buffers of 1 to 64
// bytes put records of 10 and 27 bytes on every side of that line.
TEST_F(StreamTest, WhatIsWrittenReadsBackRecordForRecord) {
  // The contour brings its own opening move. The stream drops that one, as nothing was drawn
  // before it, and puts an equal one before the first drawn point, so what is stored matches what
  // was written.
  std::vector<StoredRecord> contour = {point(1, 0, 0), point(1, 0, 3)};
  for (int i = 0; i < 40; ++i) {
    if (i % 3 == 2) {
      contour.push_back(arc(kHalfCircle));
    } else {
      // Eighths and whole numbers are exact in a float, so the records can be compared for
      // equality after the round trip.
      contour.push_back(point(static_cast<float>(i) / 8, -static_cast<float>(i), 3));
    }
  }
  contour.push_back(point(5, 5, 0));
  std::vector<StoredRecord> expected = contour;
  expected.push_back(point(0, 0, 0));
  // After a point is read, the arc variable may still hold an earlier arc, and the other way
  // round. Blanking the body that the tag does not use keeps such leftovers out of the comparison.
  auto recordOf = [](uint8_t tag, const PointRecord& p, const ArcRecord& a) {
    return StoredRecord{tag, tag == drawing::PointTag ? p : PointRecord{},
                        tag == drawing::ArcTag ? a : ArcRecord{}};
  };

  for (uint32_t bufferBytes = 1; bufferBytes <= 64; ++bufferBytes) {
    SCOPED_TRACE(bufferBytes);
    DrawingStream out;
    ASSERT_EQ(out.open("T:\\OUT.CWV", Mode::CreatePrivate, bufferBytes), StreamStatus::Ok);
    out.writeHeader(drawing::header());
    for (const StoredRecord& r : contour) {
      if (r.tag == drawing::PointTag) out.writePoint(r.point);
      if (r.tag == drawing::ArcTag) out.writeArc(r.arc);
    }
    out.finish();
    // The count is taken after finish so that the closing move is in it: 31 points and 13 arcs
    // make 44. The reading pass below must count the same number.
    drawing::header().recordCount = out.pointsWritten() + out.arcsWritten();
    out.close();
    EXPECT_EQ(storedRecords("OUT.CWV"), expected);

    DrawingStream in;
    ASSERT_EQ(in.open("T:\\OUT.CWV", Mode::Read, bufferBytes), StreamStatus::Ok);
    in.seek(drawing::RecordsStart);
    std::vector<StoredRecord> read;
    // The read stands in both the start and the step of the loop, so the status is tested before a
    // record is used and the failed read at the end adds nothing.
    for (in.readRecord(); in.status() == StreamStatus::Ok; in.readRecord()) {
      read.push_back(
          recordOf(drawing::currentTag(), drawing::currentPoint(), drawing::currentArc()));
    }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(in.recordsRead(), drawing::header().recordCount);

    // The raw reader gives the same records, unmapped, and counts none.
    setMapping({2, 2, 1, 1});
    // Under the mapping just set, the stored point (1, 0) would read as (3, 1). Getting it back
    // unchanged shows that the raw reader leaves the mapping out.
    DrawingStream raw;
    ASSERT_EQ(raw.open("T:\\OUT.CWV", Mode::Read, bufferBytes), StreamStatus::Ok);
    raw.seek(drawing::RecordsStart);
    std::vector<StoredRecord> stored;
    PointRecord p;
    ArcRecord a;
    for (uint8_t tag = raw.readStoredRecord(p, a); raw.status() == StreamStatus::Ok;
         tag = raw.readStoredRecord(p, a)) {
      stored.push_back(recordOf(tag, p, a));
    }
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(raw.recordsRead(), 0);
    // The next buffer size writes and reads with scale 1 and offset 0 again; with the mapping left
    // at 2 and 1, its closing move and its mapped records would differ from those expected.
    setMapping({1, 1, 0, 0});
  }
}

TEST_F(StreamTest, AFileThatCannotBeOpenedReadsNothing) {
  const int32_t freeBefore = memory::maxAvail();
  DrawingStream stream;
  EXPECT_EQ(stream.open("T:\\MISSING.CWV", Mode::Read, 1000), StreamStatus::OpenFailed);
  // A failed opening must not keep the buffer it asked for.
  EXPECT_EQ(memory::maxAvail(), freeBefore);
  // A tag other than 0 is set beforehand, so the 0 found after the read proves that the failed
  // read cleared it. The status stays OpenFailed and is not replaced by a read error.
  drawing::currentTag() = 1;
  stream.readRecord();
  EXPECT_EQ(drawing::currentTag(), 0);
  EXPECT_EQ(stream.status(), StreamStatus::OpenFailed);
}

TEST_F(StreamTest, WritesFailOnAReadOnlyStreamAndDoNothingOnceTheStatusIsSet) {
  writeDrawing("PART.CWV", bytesOf({point(1, 1, 1)}));
  const std::vector<uint8_t> before = hostBytes("PART.CWV");
  DrawingStream readOnly;
  openForReading(readOnly, "PART.CWV");
  readOnly.writePoint({2, 2, 2});
  EXPECT_EQ(readOnly.status(), StreamStatus::WriteFailed);
  readOnly.close();
  EXPECT_EQ(hostBytes("PART.CWV"), before);

  // A read past the end of a new file stops its writes too.
  DrawingStream fresh;
  ASSERT_EQ(fresh.open("T:\\NEW.CWV", Mode::Create, 64), StreamStatus::Ok);
  // The new file is empty, so this read fails and sets the status. From then on the header and the
  // point are passed over, and closing has nothing to flush.
  fresh.readRecord();
  EXPECT_EQ(fresh.status(), StreamStatus::ReadFailed);
  fresh.writeHeader(drawing::header());
  fresh.writePoint({1, 1, 1});
  fresh.close();
  EXPECT_TRUE(hostBytes("NEW.CWV").empty());
}

// Without the watcher, keys are looked at only with the thousandth record, so a waiting Esc lets
// 1000 records through. With the watcher the pass ends sooner, and the key never reaches
// currentKey, hence the code 0. A pass that no Esc stops ends with ReadFailed at the end of the
// data.
TEST_F(StreamTest, EscStopsAReadingPass) {
  struct Case {
    const char* name;
    std::string script;
    bool escWatcher;
    StreamStatus status;     // when the pass stops
    bool beforeFirstUpdate;  // stopped before the 1000th read
    int32_t recordsRead;     // when not stopped before it
    uint8_t keyCode;         // left in the current key's code
  };
  const Case cases[] = {
      {"Esc waiting is read with the 1000th record", "polls 1\nkey Esc", false,
       StreamStatus::Aborted, false, 1000, ui::KEY_ESC},
      {"another key is read and the pass goes on", "polls 1\nkey a", false,
       StreamStatus::ReadFailed, false, 1500, 'a'},
      {"the Esc watcher stops the pass at once", "polls 5\nkey Esc", true, StreamStatus::Aborted,
       true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    writeLongDrawing("LONG.CWV", 1500);
    // The restart resets the program's modules, so the count is set after it.
    drawing::header().recordCount = 1500;
    if (c.escWatcher) ui::EscWatchStart();
    DrawingStream stream;
    openForReading(stream, "LONG.CWV");
    for (stream.readRecord(); stream.status() == StreamStatus::Ok; stream.readRecord()) {
    }
    // This is called in all cases, also where no watch was started, so the watcher cannot carry
    // over into the next case.
    ui::EscWatchStop();
    EXPECT_EQ(stream.status(), c.status);
    if (c.beforeFirstUpdate) {
      // The test fixes no exact record at which the watcher breaks in, only that it happens before
      // the thousandth.
      EXPECT_LT(stream.recordsRead(), 1000);
    } else {
      EXPECT_EQ(stream.recordsRead(), c.recordsRead);
    }
    EXPECT_EQ(ui::currentKey().code, c.keyCode);
  }
}

TEST_F(StreamTest, ProgressBarIsDrawnEveryThousandReads) {
  writeLongDrawing("LONG.CWV", 2500);
  // The bar's length is measured against this total. The expected lengths, 16 and 32, correspond
  // to 40 pixels for a complete drawing.
  drawing::header().recordCount = 2500;
  struct Checkpoint {
    int32_t reads;
    int barRightEdge;  // -1: not drawn yet
  };
  // 1000 of 2500 records is 16 pixels, 2000 of them 32.
  const Checkpoint checkpoints[] = {{999, -1}, {1000, 16}, {1999, 16}, {2000, 32}, {2500, 32}};
  DrawingStream stream;
  openForReading(stream, "LONG.CWV");
  int32_t reads = 0;
  for (const Checkpoint& c : checkpoints) {
    SCOPED_TRACE(c.reads);
    while (reads < c.reads) {
      // The caller keeps the record index, not the stream. It is raised before the read, so it
      // stands at 1000 when the thousandth read draws the bar.
      drawing::recordIndex() = ++reads;
      stream.readRecord();
    }
    EXPECT_EQ(barRightEdge(), c.barRightEdge);
  }
  // The tick starts over at each thousand: after 2500 reads, 500 have passed since the last
  // drawing of the bar.
  EXPECT_EQ(drawing::progressTick(), 500);
  EXPECT_EQ(stream.status(), StreamStatus::Ok);
}

TEST_F(StreamTest, ClosingDeletesWorkingFilesWhoseNamesEndInABrace) {
  struct Case {
    const char* name;
    bool kept;
  };
  const Case cases[] = {
      {"CWVTEMP1.{T}", false}, {"CWVTEMP2.{T}", false}, {"CWVTEMP1.CWV", true}, {"PART.CWV", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("T:\\") + c.name;
    DrawingStream stream;
    ASSERT_EQ(stream.open(name, Mode::CreatePrivate, 64), StreamStatus::Ok);
    stream.writeHeader(drawing::header());
    stream.finish();
    // The file must still be there after finish, so that its disappearance below can only come
    // from close. CWVTEMP1.CWV is kept, which shows that the ending decides and not the first part
    // of the name.
    EXPECT_TRUE(dos::fileExists(name));
    stream.close();
    EXPECT_EQ(dos::fileExists(name), c.kept);
  }
}

TEST_F(StreamTest, AStreamHoldsItsBufferAndNothingMore) {
  struct Case {
    const char* name;
    uint32_t requested;
    int32_t claimed;
  };
  const Case cases[] = {
      {"as asked", 4096, 4096},
      {"cut to the largest buffer", 70000, 65520},
      {"at least one byte", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t freeBefore = memory::maxAvail();
    {
      DrawingStream stream;
      ASSERT_EQ(stream.open("T:\\OUT.CWV", Mode::Create, c.requested), StreamStatus::Ok);
      EXPECT_EQ(memory::maxAvail(), freeBefore - c.claimed);
      stream.writeHeader(drawing::header());
      // The points take 10 bytes each, about 30000 in all, so the 4096-byte buffer is emptied
      // several times and the one-byte buffer constantly. The claimed memory must not change
      // through any of this.
      for (int i = 0; i < 3000; ++i) stream.writePoint({static_cast<float>(i), 1, 1});
      EXPECT_EQ(memory::maxAvail(), freeBefore - c.claimed);
      stream.close();
      EXPECT_EQ(memory::maxAvail(), freeBefore);
      // The 3000 points and the opening move of their single contour. There is no closing move,
      // since finish was not called.
      EXPECT_EQ(storedRecords("OUT.CWV").size(), 3001u);
    }
  }
  // A buffer the free memory cannot give fails the opening; no file is made.
  memory::setTotal(1000);
  DrawingStream stream;
  // One byte more than is free. The buffer is claimed before the file is created, which is why a
  // refusal leaves no empty file behind.
  EXPECT_EQ(stream.open("T:\\NEW.CWV", Mode::Create, 1001), StreamStatus::OpenFailed);
  EXPECT_FALSE(dos::fileExists("T:\\NEW.CWV"));
  EXPECT_EQ(memory::maxAvail(), 1000);
}

TEST_F(StreamTest, BufferRulesFollowTheLargestFreeBlock) {
  struct RedrawCase {
    int32_t largestFreeBlock;
    uint32_t bytes;
  };
  // The step lies between 65535 and 65534: from 65535 up the buffer is 65280 bytes, while just
  // below it is cut to the stream's limit of 65520. Smaller blocks are used whole, down to 0.
  const RedrawCase redraw[] = {
      {400000, 65280}, {65535, 65280}, {65534, 65520}, {60000, 60000}, {0, 0}};
  for (const RedrawCase& c : redraw) {
    SCOPED_TRACE("redraw with " + std::to_string(c.largestFreeBlock));
    EXPECT_EQ(drawing::redrawBufferBytes(c.largestFreeBlock), c.bytes);
  }
  struct RecolourCase {
    int32_t largestFreeBlock;
    uint32_t input;
    uint32_t output;
  };
  // With room for twice 61440, which is 122880, both buffers get that size. In the smaller cases
  // the input takes half the block and the output a quarter, rounded down: 1001 gives 500 and 250.
  const RecolourCase recolour[] = {
      {400000, 61440, 61440}, {122880, 61440, 61440}, {100000, 50000, 25000}, {1001, 500, 250}};
  for (const RecolourCase& c : recolour) {
    SCOPED_TRACE("recolour with " + std::to_string(c.largestFreeBlock));
    const drawing::StreamBufferPair pair = drawing::recolourBufferBytes(c.largestFreeBlock);
    EXPECT_EQ(pair.inputBytes, c.input);
    EXPECT_EQ(pair.outputBytes, c.output);
  }
}

}  // namespace
