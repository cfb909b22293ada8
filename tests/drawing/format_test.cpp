// The drawing file format: the header and record layouts byte by byte,
// byte-exact round trips, the record stream's tags, angles, and how points
// and arcs widen the header's boxes.
#include "drawing/format.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_session.h"

namespace {

using drawing::ArcRecord;
using drawing::DrawingHeader;
using drawing::ExtentsBox;
using drawing::Point;
using drawing::PointRecord;
using Bytes = std::vector<uint8_t>;

// The second argument is fixed here, so a test picks nothing but the size.
Bytes distinctiveBytes(std::size_t size) {
  return testsupport::distinctiveBytes(size, 0x9E3779B9);
}

// Parts follow each other with no padding or separators, so the offset of a part is the sum of the
// sizes before it. The handwritten fixtures below rely on that.
Bytes join(const std::vector<Bytes>& parts) {
  Bytes data;
  for (const Bytes& part : parts) data.insert(data.end(), part.begin(), part.end());
  return data;
}

// The encoders return arrays whose length is part of their type. Copying into a vector lets them
// be compared with fixtures built at run time, where a wrong length counts as a mismatch too.
template <std::size_t N>
Bytes toBytes(const std::array<uint8_t, N>& data) {
  return Bytes(data.begin(), data.end());
}

// Nothing is bounds-checked: offset plus size must not pass the end of data, or the iterators run
// outside it.
Bytes slice(std::span<const uint8_t> data, std::size_t offset, std::size_t size) {
  return Bytes(data.begin() + offset, data.begin() + offset + size);
}

// The bits of 1.0f are 0x3F800000; the format stores the low byte first.
const Bytes kOne = {0x00, 0x00, 0x80, 0x3F};  // 1.0f

// The cases follow each other without a gap from offset 0 to the end of the NCI block, which ends
// the header, so a change to any default byte shows up here. The last case lies inside that block
// and pins one of its values by hand.
TEST(DrawingHeader, DefaultHeaderHasTheTemplateBytes) {
  const auto data = drawing::encodeHeader(drawing::DefaultHeader);
  struct Case {
    std::string_view name;
    std::size_t offset;
    Bytes bytes;
  };
  // The text is stored with its length in front: 31 characters after one length byte make 32
  // bytes. The field takes 64, so the next case expects the other 32 to be zero.
  const Bytes version = {31,  'C', 'u', 't', 'w', 'e', 'a', 'v', 'e', 'r', ' ',
                         'V', 'e', 'r', 's', 'i', 'o', 'n', ' ', '2', '.', '0',
                         ' ', 'B', 'e', 't', 'a', ' ', 'D', 'e', 'm', 'o'};
  // The block is encoded by its own encoder, so the comparison at 138 shows that the header embeds
  // it unchanged, not what its bytes ought to be.
  const auto nci = settings::encodeNciParameters(settings::NciParameters{});
  const Case cases[] = {
      {"versionText", 0, version},
      {"versionText tail zero", 32, Bytes(32, 0)},
      {"both boxes 0.0", 64, Bytes(32, 0)},
      {"offsetX 1e-9, bits 0x3089705F", 96, {0x5F, 0x70, 0x89, 0x30}},
      {"offsetY 1e-9", 100, {0x5F, 0x70, 0x89, 0x30}},
      {"scaleX, scaleY 1.0", 104, join({kOne, kOne})},
      {"recordCount 0", 112, {0, 0, 0, 0}},
      {"colourUsed: colour 0 only", 116, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"hasArcs 0", 125, {0}},
      {"arcTolerance 0.0001", 126, {0x17, 0xB7, 0xD1, 0x38}},
      {"arcCount, pointCount 0", 130, Bytes(8, 0)},
      {"nciBlock the built-in NCI defaults", 138, toBytes(nci)},
      {"depth of colour 0 the zero-depth mark",
       DrawingHeader::kColourDepthOffset,
       {0xBD, 0x37, 0x86, 0xB5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected bytes also set how much is compared, so a case with too few bytes would check
    // less without failing.
    EXPECT_EQ(slice(data, c.offset, c.bytes.size()), c.bytes);
  }
  // Comparing the bits pins the exact single. Read low byte first, 0x3089705F is the 5F 70 89 30
  // expected at offset 96.
  EXPECT_EQ(std::bit_cast<uint32_t>(drawing::DefaultHeader.offsetX), 0x3089705Fu);
}

// Neighbouring fields get different values, so swapping two of them changes the bytes. The floats
// are mostly powers of two, whose bytes are easy to check by hand: only the sign and exponent bits
// are set.
TEST(DrawingHeader, FieldsLieAtTheirOffsets) {
  DrawingHeader header;
  header.versionText = "CWV";
  header.drawnBox = {1.0f, 2.0f, 4.0f, 8.0f};
  header.fullBox = {-1.0f, -2.0f, 16.0f, 0.5f};
  header.offsetX = 0.25f;
  header.offsetY = -0.25f;
  header.scaleX = 2.0f;
  header.scaleY = 0.5f;
  // Four different bytes make the byte order visible: 0x01020304 must be stored as 04 03 02 01.
  header.recordCount = 0x01020304;
  header.colourUsed = {1, 0, 1, 0, 0, 0, 0, 0, 1};
  header.hasArcs = 1;
  header.arcTolerance = 0.125f;
  header.arcCount = 7;
  // A negative count shows that the field is signed and that all four bytes are kept: -1 is stored
  // as FF FF FF FF and must decode to -1 again.
  header.pointCount = -1;
  header.nciBlock.toolDiameter = 1.5f;
  header.nciBlock.colourDepth[1] = -0.5f;
  header.nciBlock.colourFeedrate[8] = 80.0f;

  // One length byte, then the characters, then zeros up to the fixed 64 bytes. Without the padding
  // every later field would move.
  Bytes text = {3, 'C', 'W', 'V'};
  text.resize(64, 0);
  // Fields are packed without alignment: hasArcs takes the single byte at 125, so arcTolerance
  // starts at 126 and the two counts at 130 and 134. A plain struct copied to disk would normally
  // have padding there.
  const Bytes fixture = join({
      text,                                                     // 0 versionText
      {0x00, 0x00, 0x80, 0x3F},                                 // 64 drawnBox minX 1.0
      {0x00, 0x00, 0x00, 0x40},                                 // 68 drawnBox minY 2.0
      {0x00, 0x00, 0x80, 0x40},                                 // 72 drawnBox maxX 4.0
      {0x00, 0x00, 0x00, 0x41},                                 // 76 drawnBox maxY 8.0
      {0x00, 0x00, 0x80, 0xBF},                                 // 80 fullBox minX -1.0
      {0x00, 0x00, 0x00, 0xC0},                                 // 84 fullBox minY -2.0
      {0x00, 0x00, 0x80, 0x41},                                 // 88 fullBox maxX 16.0
      {0x00, 0x00, 0x00, 0x3F},                                 // 92 fullBox maxY 0.5
      {0x00, 0x00, 0x80, 0x3E},                                 // 96 offsetX 0.25
      {0x00, 0x00, 0x80, 0xBE},                                 // 100 offsetY -0.25
      {0x00, 0x00, 0x00, 0x40},                                 // 104 scaleX 2.0
      {0x00, 0x00, 0x00, 0x3F},                                 // 108 scaleY 0.5
      {0x04, 0x03, 0x02, 0x01},                                 // 112 recordCount
      {1, 0, 1, 0, 0, 0, 0, 0, 1},                              // 116 colourUsed 0..8
      {1},                                                      // 125 hasArcs
      {0x00, 0x00, 0x00, 0x3E},                                 // 126 arcTolerance 0.125
      {0x07, 0x00, 0x00, 0x00},                                 // 130 arcCount 7
      {0xFF, 0xFF, 0xFF, 0xFF},                                 // 134 pointCount -1
      toBytes(settings::encodeNciParameters(header.nciBlock)),  // 138 nciBlock
  });
  // Checked first and fatally, because a part missing from the fixture would shift all that follow
  // it and make the later mismatches hard to read.
  ASSERT_EQ(fixture.size(), DrawingHeader::kSize);
  // Encoder and decoder are each held against the same handwritten bytes. A round trip alone would
  // miss a mistake that both make alike, such as two swapped fields.
  EXPECT_EQ(toBytes(drawing::encodeHeader(header)), fixture);
  const auto decoded = drawing::decodeHeader(fixture);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, header);

  // The NCI fields the display and edits use, at their header offsets.
  EXPECT_EQ(slice(fixture, DrawingHeader::kToolDiameterOffset, 4), Bytes({0x00, 0x00, 0xC0, 0x3F}));
  // Depths are four-byte singles in colour order, so colour 1 lies 4 bytes in; 0xBF000000 is -0.5.
  // The NCI part of the fixture came from the encoder, so these slices are its handwritten check.
  EXPECT_EQ(slice(fixture, DrawingHeader::kColourDepthOffset + 4, 4),
            Bytes({0x00, 0x00, 0x00, 0xBF}));
  // Colour 8 lies 8 * 4 = 32 bytes into the feedrates; 0x42A00000 is 80.0.
  EXPECT_EQ(slice(fixture, DrawingHeader::kColourFeedrateOffset + 32, 4),
            Bytes({0x00, 0x00, 0xA0, 0x42}));
}

// A point body is 4 + 4 + 1 = 9 bytes, an arc body 1 + 6 * 4 + 1 = 26. The arc's leading direction
// byte puts all its floats at odd offsets.
TEST(DrawingRecords, BodiesLieAtTheirOffsets) {
  const PointRecord point{1.0f, -2.0f, 3};
  const Bytes pointBytes = join({
      {0x00, 0x00, 0x80, 0x3F},  // 0 x 1.0
      {0x00, 0x00, 0x00, 0xC0},  // 4 y -2.0
      {3},                       // 8 pen
  });
  const ArcRecord arc{1, {1.0f, 0.0f}, {0.0f, 2.0f}, {0.5f, -0.5f}, 8};
  const Bytes arcBytes = join({
      {1},  // 0 counterClockwise
      {0x00, 0x00, 0x80, 0x3F},
      {0, 0, 0, 0},  // 1 start 1.0, 0.0
      {0, 0, 0, 0},
      {0x00, 0x00, 0x00, 0x40},  // 9 end 0.0, 2.0
      {0x00, 0x00, 0x00, 0x3F},
      {0x00, 0x00, 0x00, 0xBF},  // 17 centre 0.5, -0.5
      {8},                       // 25 pen
  });
  EXPECT_EQ(toBytes(drawing::encodePoint(point)), pointBytes);
  // The decoder returns an optional. An empty one never equals a value, so a refused body fails
  // here without a separate check.
  EXPECT_EQ(drawing::decodePoint(pointBytes), point);
  EXPECT_EQ(toBytes(drawing::encodeArc(arc)), arcBytes);
  EXPECT_EQ(drawing::decodeArc(arcBytes), arc);

  // In the stream a record is its tag byte followed by the same body, which makes 10 bytes for a
  // point and 27 for an arc.
  Bytes tagged = {drawing::PointTag};
  tagged.insert(tagged.end(), pointBytes.begin(), pointBytes.end());
  EXPECT_EQ(toBytes(drawing::encodeTaggedPoint(point)), tagged);
  tagged = {drawing::ArcTag};
  tagged.insert(tagged.end(), arcBytes.begin(), arcBytes.end());
  EXPECT_EQ(toBytes(drawing::encodeTaggedArc(arc)), tagged);
}

// The input is not built from field values, so a decoder that tidied up a flag, a count or the
// unused text bytes would be caught. Bytes are compared rather than structs because a float
// pattern that is not a number does not even equal itself.
TEST(DrawingRecords, ReadAndWrittenBackIsByteIdentical) {
  struct Case {
    std::string_view name;
    std::size_t size;
    // The lambdas capture nothing and so convert to plain function pointers. They dereference the
    // decoded optional unchecked, so each case must pass the full size of its record.
    Bytes (*roundTrip)(const Bytes&);
  };
  const Case cases[] = {
      {"header", DrawingHeader::kSize,
       [](const Bytes& d) { return toBytes(drawing::encodeHeader(*drawing::decodeHeader(d))); }},
      {"point", PointRecord::kSize,
       [](const Bytes& d) { return toBytes(drawing::encodePoint(*drawing::decodePoint(d))); }},
      {"arc", ArcRecord::kSize,
       [](const Bytes& d) { return toBytes(drawing::encodeArc(*drawing::decodeArc(d))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes data = distinctiveBytes(c.size);
    EXPECT_EQ(c.roundTrip(data), data);
  }
  // One byte too few must give no value, not a record partly filled with defaults.
  EXPECT_FALSE(drawing::decodeHeader(Bytes(DrawingHeader::kSize - 1)).has_value());
  EXPECT_FALSE(drawing::decodePoint(Bytes(PointRecord::kSize - 1)).has_value());
  EXPECT_FALSE(drawing::decodeArc(Bytes(ArcRecord::kSize - 1)).has_value());
}

TEST(DrawingRecords, StreamPassesOverUnknownTagsAndStopsAtACutBody) {
  const PointRecord move{5.0f, 6.0f, 0};
  const ArcRecord arc{0, {1.0f, 1.0f}, {2.0f, 2.0f}, {1.5f, 1.5f}, 4};
  const PointRecord cut{7.0f, 8.0f, 2};
  Bytes data;
  drawing::appendTagged(data, move);
  // The arc's tag follows at once. If the reader took a body after the unknown tag, it would
  // swallow the arc and lose its place in the stream.
  data.push_back(7);  // a stray byte, passed over without a body
  drawing::appendTagged(data, arc);
  data.push_back(0);
  drawing::appendTagged(data, cut);
  const std::size_t whole = data.size();
  drawing::appendTagged(data, move);
  // Five of the last record's ten bytes remain: the tag and x. The reader must drop it and still
  // return the records before it.
  data.resize(whole + 5);  // the last record cut short

  using drawing::StoredRecord;
  // A stored record has room for both kinds, and the comparison covers both, so the half that its
  // tag does not name must keep its default values.
  const std::vector<StoredRecord> expected = {
      {drawing::PointTag, move, {}},
      {drawing::ArcTag, {}, arc},
      {drawing::PointTag, cut, {}},
  };
  EXPECT_EQ(drawing::decodeRecords(data), expected);
}

// The order matters: x = 3 gives 3 * 2 + 1 = 7, while adding the offset first would give 8.
// Likewise y = 4 gives 4 * 0.5 - 3 = -1. The pen passes through unchanged.
TEST(DrawingCoordinates, StoredPointsAreScaledThenOffset) {
  DrawingHeader header;
  header.scaleX = 2.0f;
  header.offsetX = 1.0f;
  header.scaleY = 0.5f;
  header.offsetY = -3.0f;
  const auto mapping = drawing::mappingOf(header);
  EXPECT_EQ(drawing::toDrawingUnits(mapping, PointRecord{3.0f, 4.0f, 5}),
            (PointRecord{7.0f, -1.0f, 5}));
  // Start, end and centre are each mapped as points: the centre (-1, -2) becomes (-2 + 1, -1 - 3)
  // = (-1, -4). Direction and pen stay as stored.
  const ArcRecord arc{1, {0.0f, 0.0f}, {1.0f, 2.0f}, {-1.0f, -2.0f}, 3};
  EXPECT_EQ(drawing::toDrawingUnits(mapping, arc),
            (ArcRecord{1, {1.0f, -3.0f}, {3.0f, -2.0f}, {-1.0f, -4.0f}, 3}));
}

TEST(DrawingCoordinates, ClosingMoveUndoesTheOffset) {
  struct Case {
    std::string_view name;
    drawing::CoordinateMapping mapping;
    PointRecord expected;
  };
  const Case cases[] = {
      {"offset 2, scale 1", {1.0f, 1.0f, 2.0f, 0.0f}, {-2.0f, -0.0f, 0}},
      {"scaled", {0.5f, 4.0f, 2.0f, 3.0f}, {-1.0f, -12.0f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawing::closingMove(c.mapping), c.expected);
  }
}

TEST(AngleOf, DegreesCounterClockwiseFromThePositiveXAxis) {
  struct Case {
    std::string_view name;
    double dx, dy, degrees;
  };
  // A zero vector has no direction, yet the result is fixed at 270. Negative zero matters because
  // atan2 gives -180 degrees for (-0.0, -1), which must still come out as 180.
  const Case cases[] = {
      {"positive x", 1, 0, 0},
      {"positive y", 0, 2, 90},
      {"negative x", -1, 0, 180},
      {"negative y", 0, -3, 270},
      {"zero vector", 0, 0, 270},
      {"first quadrant", 1, 1, 45},
      {"second quadrant", -1, 1, 135},
      {"third quadrant", -1, -1, 225},
      {"fourth quadrant", 1, -1, 315},
      {"steep fourth quadrant", 1, -std::sqrt(3.0), 300},
      {"just above the x axis", 1, 1e-12, 0},
      {"negative x with -0", -1, -0.0, 180},
      // Just below the positive x axis the angle rounds up to 360 rather than
      // wrapping to 0; the arc box rules treat 360 like an angle just below it.
      {"just below the x axis", 1, -1e-20, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance is far too small to confuse 0 with 360. For dy = -1e-20 the angle is about
    // 6e-19 degrees below 360, much less than the spacing of doubles there, so the sum is 360
    // itself.
    EXPECT_NEAR(drawing::angleOf(c.dx, c.dy), c.degrees, 1e-9);
  }
}

// The stream's arc radius must be the distance the C library gives, to the
// bit: boxes and chord counts follow from it.
TEST(DistanceOf, MatchesHypotToTheBit) {
  struct Case {
    std::string_view name;
    float dx, dy;
  };
  // The extremes catch a plain square root of squares in single precision: the denormals' squares
  // vanish to zero, and the squares of 3e38 overflow. There the true distance, about 4.2e38, is
  // itself beyond a single, so infinity is the expected result.
  const Case cases[] = {
      {"zero", 0.0f, 0.0f},
      {"axis", -3.5f, 0.0f},
      {"three four five", 3.0f, 4.0f},
      {"drawing sized", 123.456f, -78.901f},
      {"tiny against large", 1e-7f, 4096.5f},
      {"denormal", 1e-40f, -2e-40f},
      {"near the single's limit", 3e38f, 3e38f},
      {"rounding near a half", 0.1f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two float arguments select the float overload of hypot, so both sides are 32-bit singles and
    // one differing last bit fails the test.
    EXPECT_EQ(std::bit_cast<uint32_t>(drawing::distanceOf(c.dx, c.dy)),
              std::bit_cast<uint32_t>(std::hypot(c.dx, c.dy)));
  }
}

// With minima at the positive limit and maxima at the negative one, the first point wins every
// comparison. A box starting at zeros would wrongly keep the origin inside.
TEST(ExtentsBox, EmptyBoxesTakeTheFirstPointWhole) {
  struct Case {
    std::string_view name;
    ExtentsBox box;
    Bytes minX;
  };
  const Case cases[] = {
      {"1e38", drawing::EmptyBox1e38, {0x99, 0x76, 0x96, 0x7E}},
      {"1e35", drawing::EmptyBox1e35, {0x0C, 0x13, 0x9A, 0x79}},
      {"1e34", drawing::EmptyBox1e34, {0xDF, 0x84, 0xF6, 0x77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingHeader header;
    header.drawnBox = c.box;
    // An empty box is stored as it is: minima the limit, maxima its negation.
    const Bytes stored = slice(drawing::encodeHeader(header), 64, 16);
    Bytes negative = c.minX;
    // The sign is the top bit of the last stored byte, so setting it negates the value: 0x7E
    // becomes 0xFE for the 1e38 box.
    negative[3] |= 0x80;
    EXPECT_EQ(stored, join({c.minX, c.minX, negative, negative}));

    ExtentsBox box = c.box;
    drawing::widenBox(box, -3.0f, 7.0f);
    // A single point gives a box of no width or height, with minima equal to maxima. That is
    // different from an empty box, whose minima exceed its maxima.
    EXPECT_EQ(box, (ExtentsBox{-3.0f, 7.0f, -3.0f, 7.0f}));
  }
}

TEST(ExtentsBox, PointsWidenTheFullBoxAndDrawnPointsTheDrawnBox) {
  DrawingHeader header;
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  // Pen 0 is a move, so the drawn box must stay empty while the full box takes the point.
  drawing::addPointToBoxes(header, 5.0f, -1.0f, 0);
  EXPECT_EQ(header.drawnBox, drawing::EmptyBox1e35);
  EXPECT_EQ(header.fullBox, (ExtentsBox{5.0f, -1.0f, 5.0f, -1.0f}));
  drawing::addPointToBoxes(header, 2.0f, 3.0f, 1);
  drawing::addPointToBoxes(header, 4.0f, 1.0f, 8);
  // The two drawn points are (2, 3) and (4, 1), so each bound comes from whichever point is
  // further out. The earlier move to (5, -1) shows up in the full box alone.
  EXPECT_EQ(header.drawnBox, (ExtentsBox{2.0f, 1.0f, 4.0f, 3.0f}));
  EXPECT_EQ(header.fullBox, (ExtentsBox{2.0f, -1.0f, 5.0f, 3.0f}));
}

// Arcs about (10, 20) with radius 2, given by their start and end angles.
ArcRecord arcAt(double startDegrees, double endDegrees, uint8_t counterClockwise, uint8_t pen = 1) {
  // Points are rounded to singles, as records store them. Equal angles give identical points,
  // which the full-circle cases need, since such an arc is known by its start and end coinciding.
  const auto onCircle = [](double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return Point{static_cast<float>(10.0 + 2.0 * std::cos(radians)),
                 static_cast<float>(20.0 + 2.0 * std::sin(radians))};
  };
  return ArcRecord{
      counterClockwise, onCircle(startDegrees), onCircle(endDegrees), {10.0f, 20.0f}, pen};
}

// The box of the start and end alone, widened by the named axis extremes.
ExtentsBox boxOf(const ArcRecord& arc, std::string_view extremes) {
  ExtentsBox box = drawing::EmptyBox1e35;
  // The values are centre plus or minus radius: 10 + 2 = 12 for E, 20 + 2 = 22 for N. A letter
  // other than these four would widen nothing, so a typing error in a case weakens its
  // expectation.
  for (char axis : extremes) {
    if (axis == 'E') drawing::widenBox(box, 12.0f, 20.0f);
    if (axis == 'N') drawing::widenBox(box, 10.0f, 22.0f);
    if (axis == 'W') drawing::widenBox(box, 8.0f, 20.0f);
    if (axis == 'S') drawing::widenBox(box, 10.0f, 18.0f);
  }
  drawing::widenBox(box, arc.start.x, arc.start.y);
  drawing::widenBox(box, arc.end.x, arc.end.y);
  return box;
}

TEST(ExtentsBox, ArcsWidenByTheAxisExtremesTheySweep) {
  struct Case {
    std::string_view name;
    ArcRecord arc;
    std::string_view extremes;  // E 0, N 90, W 180, S 270 degrees
  };
  // The direction decides which way round the circle the arc runs. From 10 to 5 degrees
  // counter-clockwise is 355 degrees of sweep and passes all four axes; clockwise it is 5 degrees
  // and passes none. The case from 300 to 100 also has to carry on through 360.
  const Case cases[] = {
      {"300 to 100 counter-clockwise passes 0 and 90", arcAt(300, 100, 1), "EN"},
      {"10 to 80 counter-clockwise passes none", arcAt(10, 80, 1), ""},
      {"100 to 300 clockwise is the same sweep", arcAt(100, 300, 0), "EN"},
      {"80 to 190 counter-clockwise passes 90 and 180", arcAt(80, 190, 1), "NW"},
      {"170 to 280 counter-clockwise passes 180 and 270", arcAt(170, 280, 1), "WS"},
      {"10 to 5 counter-clockwise passes all four", arcAt(10, 5, 1), "ENWS"},
      {"10 to 5 clockwise passes none", arcAt(10, 5, 0), ""},
      // An arc whose start and end coincide is drawn as a full circle, so
      // its box holds the whole circle in either direction.
      {"full circle from 45", arcAt(45, 45, 1), "ENWS"},
      {"full circle from 0 clockwise", arcAt(0, 0, 0), "ENWS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingHeader header;
    header.drawnBox = drawing::EmptyBox1e35;
    header.fullBox = drawing::EmptyBox1e35;
    drawing::addArcToBoxes(header, c.arc);
    // For 80 to 190 degrees the sweep supplies minX 8 and maxY 22, while the end points supply
    // maxX, about 10.35, and minY, about 19.65.
    const ExtentsBox expected = boxOf(c.arc, c.extremes);
    for (const ExtentsBox& box : {header.drawnBox, header.fullBox}) {
      // The axis extremes depend on a radius worked out from rounded points, so the last bits may
      // differ from the exact 12 or 22. The comparison allows a few units in the last place.
      EXPECT_FLOAT_EQ(box.minX, expected.minX);
      EXPECT_FLOAT_EQ(box.minY, expected.minY);
      EXPECT_FLOAT_EQ(box.maxX, expected.maxX);
      EXPECT_FLOAT_EQ(box.maxY, expected.maxY);
    }
  }
}

TEST(ExtentsBox, MoveArcsWidenTheFullBoxOnly) {
  DrawingHeader header;
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  // The end points alone reach about x = 11 and y = 21.97. Bounds of 12 and 22 therefore show that
  // a move arc's sweep is followed just like a drawn one's.
  drawing::addArcToBoxes(header, arcAt(300, 100, 1, 0));
  EXPECT_EQ(header.drawnBox, drawing::EmptyBox1e35);
  EXPECT_FLOAT_EQ(header.fullBox.maxX, 12.0f);
  EXPECT_FLOAT_EQ(header.fullBox.maxY, 22.0f);
}

TEST(ExtentsBox, FullBoxIsRebuiltFromTheDrawnBoxAndTheOrigin) {
  struct Case {
    std::string_view name;
    ExtentsBox drawnBox;
    float scaleX, scaleY, offsetX, offsetY;
    ExtentsBox fullBox;
  };
  // The drawn box is mapped, put in order and widened by the origin. In the first case x runs from
  // 1 * 2 - 10 = -8 to -4 and y from 9 to 13; adding (0, 0) gives -8, 0, 0, 13.
  const Case cases[] = {
      {"scaled and moved, origin outside", {1, 2, 3, 4}, 2, 2, -10, 5, {-8, 0, 0, 13}},
      {"mirrored by a negative scale", {1, 1, 2, 3}, -1, 1, 0, 0, {-2, 0, 0, 3}},
      // Nothing drawn: the empty box's corners span the whole plane.
      {"empty drawn box", drawing::EmptyBox1e35, 1, 1, 0, 0, {-1e35f, -1e35f, 1e35f, 1e35f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingHeader header;
    header.drawnBox = c.drawnBox;
    // These stale bounds must vanish: the full box is replaced, not widened, so nothing of 100 to
    // 200 may remain.
    header.fullBox = {100, 100, 200, 200};
    header.scaleX = c.scaleX;
    header.scaleY = c.scaleY;
    header.offsetX = c.offsetX;
    header.offsetY = c.offsetY;
    drawing::rebuildFullBox(header);
    EXPECT_EQ(header.fullBox, c.fullBox);
    // Rebuilding reads the drawn box but leaves it in stored units; the mapping in the header
    // still applies to it.
    EXPECT_EQ(header.drawnBox, c.drawnBox);
  }
}

// The box of a header scaled by a negative factor must come out in order,
// or a later widening by records never moves its bounds; an empty box must
// stay empty, or it would span the plane.
TEST(ExtentsBox, FoldingTheMappingKeepsTheDrawnBoxInOrder) {
  struct Case {
    std::string_view name;
    ExtentsBox drawnBox;
    float scaleX, scaleY, offsetX, offsetY;
    ExtentsBox folded;
  };
  // In the third case y = 2 gives 2 * -2 + 5 = 1 and y = 6 gives -7, so minimum and maximum must
  // change places. Turning over an empty box the same way would make its bounds look valid, so it
  // has to come back unchanged.
  const Case cases[] = {
      {"positive scales and offsets", {1, 2, 4, 6}, 2, 3, 10, -6, {12, 0, 18, 12}},
      {"x turned over", {1, 2, 4, 6}, -1, 1, 0, 0, {-4, 2, -1, 6}},
      {"y turned over and moved", {1, 2, 4, 6}, 1, -2, 0, 5, {1, -7, 4, 1}},
      {"both turned over", {1, 2, 4, 6}, -2, -1, 1, 1, {-7, -5, -1, -1}},
      {"empty box, positive scales", drawing::EmptyBox1e35, 1, 1, 0, 0, drawing::EmptyBox1e35},
      {"empty box, both turned over", drawing::EmptyBox1e35, -1, -1, 0, 0, drawing::EmptyBox1e35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingHeader header;
    header.drawnBox = c.drawnBox;
    header.scaleX = c.scaleX;
    header.scaleY = c.scaleY;
    header.offsetX = c.offsetX;
    header.offsetY = c.offsetY;
    // Asked before the fold, while the header still holds the mapping. The fold must then store
    // this same box.
    EXPECT_EQ(drawing::drawnBoxInDrawingUnits(header), c.folded);

    drawing::foldMappingIntoBoxes(header);
    EXPECT_EQ(header.drawnBox, c.folded);
    // Once the box is in drawing units the mapping must become the identity, or the next use of
    // the header would scale and move the box a second time.
    EXPECT_EQ(header.scaleX, 1.0f);
    EXPECT_EQ(header.scaleY, 1.0f);
    EXPECT_EQ(header.offsetX, 0.0f);
    EXPECT_EQ(header.offsetY, 0.0f);
    // The fold must leave the full box just as a rebuild from the folded drawn box would. The
    // rebuild works on a copy so that the header under test keeps its own result for comparison.
    DrawingHeader rebuilt = header;
    drawing::rebuildFullBox(rebuilt);
    EXPECT_EQ(header.fullBox, rebuilt.fullBox);
  }
}
TEST(WorkingHeader, InitResetsItToTheTemplate) {
  // The working header is shared by reference, so these writes outlast the statement. One plain
  // field and one inside the NCI block are changed to show that init resets the nested block as
  // well.
  drawing::header().recordCount = 5;
  drawing::header().nciBlock.toolDiameter = 3.0f;
  drawing::init();
  EXPECT_EQ(drawing::header(), drawing::DefaultHeader);
}

}  // namespace
