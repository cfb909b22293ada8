// The text form of drawing files: singles that read back to their bits, the
// exact text of a small drawing, byte-identical round trips of any bytes,
// hand-written texts, bad lines named by their number, and the warnings a
// dump of a doubtful file carries.
#include "drawing/drawing_text.h"

#include <bit>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "support/program_session.h"

namespace {

using drawing::ArcRecord;
using drawing::DrawingHeader;
using drawing::PointRecord;
using Bytes = std::vector<uint8_t>;

using testsupport::distinctiveBytes;

// Copies the encoded header into a plain byte vector so that join can put records behind it. The
// encoded form is 313 bytes, which is where the file offsets in the warning tests start from.
Bytes headerBytes(const DrawingHeader& header) {
  const auto encoded = drawing::encodeHeader(header);
  return Bytes(encoded.begin(), encoded.end());
}

// Concatenates in list order and adds nothing between the parts, so a test can place stray or
// missing bytes exactly where it wants them.
Bytes join(const std::vector<Bytes>& parts) {
  Bytes data;
  for (const Bytes& part : parts) data.insert(data.end(), part.begin(), part.end());
  return data;
}

// One point as it stands in a file: the tag byte 1, then two singles and the pen byte, 10 bytes in
// all.
Bytes tagged(const PointRecord& point) {
  Bytes data;
  drawing::appendTagged(data, point);
  return data;
}

// One arc as it stands in a file: the tag byte 2, a direction byte, six singles for start, end and
// centre, and the pen byte, 27 bytes in all.
Bytes tagged(const ArcRecord& arc) {
  Bytes data;
  drawing::appendTagged(data, arc);
  return data;
}

// Built from the iterator range and not from a C string, so zero bytes, which nearly every header
// holds, don't end the string early.
std::string asString(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

Bytes asBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Runs the binary-to-text direction in memory. The text is handed over even when the conversion
// fails, which lets a test check that nothing was written before the error.
drawing::TextConversion dump(const Bytes& file, std::string& text) {
  std::istringstream in(asString(file), std::ios::binary);
  std::ostringstream out;
  const drawing::TextConversion result = drawing::drawingToText(in, out);
  text = out.str();
  return result;
}

// The inverse of dump: text in, file bytes out. Whatever was written is stored in file whether or
// not the result is ok, so callers check the result before they rely on the bytes.
drawing::TextConversion make(const std::string& text, Bytes& file) {
  std::istringstream in(text);
  std::ostringstream out(std::ios::binary);
  const drawing::TextConversion result = drawing::textToDrawing(in, out);
  file = asBytes(out.str());
  return result;
}

// The default header's lines, which every hand-written text below starts
// from.
const std::string kDefaultHeaderText =
    "versionText: \"Cutweaver Version 2.0 Beta Demo\"\n"
    "drawnBox: 0 0 0 0\n"
    "fullBox: 0 0 0 0\n"
    "offsetX: 9.99999972e-10\n"
    "offsetY: 9.99999972e-10\n"
    "scaleX: 1\n"
    "scaleY: 1\n"
    "recordCount: 0\n"
    "colourUsed: 1 0 0 0 0 0 0 0 0\n"
    "hasArcs: 0\n"
    "arcTolerance: 9.99999975e-05\n"
    "arcCount: 0\n"
    "pointCount: 0\n"
    "miscReals: 0 0 0 0 0 0 0 0 0 0 0\n"
    "miscIntegers: 0 0 0 0 0 0 0 0 0 0 0\n"
    "programNumber: 0\n"
    "startSequence: 100\n"
    "sequenceIncrement: 2\n"
    "spindleSpeed: 0\n"
    "moverate: 0\n"
    "coolantOff: 1\n"
    "rapidDepth: 0\n"
    "homePosition: 0 0 0\n"
    "toolDiameter: 0\n"
    "plungeRate: 0\n"
    "colourDepth: -9.99999997e-07 -9.99999997e-07 -9.99999997e-07 -9.99999997e-07 "
    "-9.99999997e-07 -9.99999997e-07 -9.99999997e-07 -9.99999997e-07 -9.99999997e-07\n"
    "colourFeedrate: 0 0 0 0 0 0 0 0 0\n";

// Checks both directions against each other: singleText must give exactly the listed text, and
// parseSingle must turn that text back into the same 32 bits. Ordinary numbers show up to nine
// significant digits, which is enough to tell any two singles apart; NaNs are spelled by their
// bits because a decimal can't carry a payload.
TEST(DrawingText, SinglesReadBackToTheirBits) {
  struct Case {
    uint32_t bits;
    std::string text;
  };
  const Case cases[] = {
      {0x00000000, "0"},
      {0x80000000, "-0"},
      {0x3F800000, "1"},
      {0x3089705F, "9.99999972e-10"},  // the default offset
      {0x3DCCCCCD, "0.100000001"},
      {0xB58637BD, "-9.99999997e-07"},  // the zero-depth mark
      {0x7F7FFFFF, "3.40282347e+38"},
      {0x00000001, "1.40129846e-45"},  // the smallest subnormal
      {0x7E967699, "9.99999968e+37"},  // 1e38, the empty box's limit
      {0x7F800000, "inf"},
      {0xFF800000, "-inf"},
      {0x7FC00000, "nan:7FC00000"},
      {0xFFC00001, "nan:FFC00001"},
      {0x7F800001, "nan:7F800001"},  // a signalling NaN keeps its bits too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::string text = drawing::singleText(std::bit_cast<float>(c.bits));
    EXPECT_EQ(text, c.text);
    const std::optional<float> back = drawing::parseSingle(text);
    ASSERT_TRUE(back.has_value());
    // Compared as bits, since float comparison would fail for every NaN and would take -0 and 0
    // for equal.
    EXPECT_EQ(std::bit_cast<uint32_t>(*back), c.bits);
  }
  // Each of these must be refused whole, not read as far as it makes sense: "1.5x" is not 1.5.
  // 1e50 is beyond the largest single, about 3.4e38, and is not turned into inf; a NaN needs eight
  // hex digits, so "nan:123" is too short and the G in "nan:7FC0000G" is no digit.
  for (const char* bad : {"", "abc", "1.5x", "1e50", "nan:123", "nan:7FC0000G", "+1", "1,5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(drawing::parseSingle(bad).has_value());
  }
}

TEST(DrawingText, DumpListsTheHeaderThenEveryRecord) {
  DrawingHeader header;
  // Three points and one arc make 4. The stray byte 7 is not counted in the header's figure,
  // though it gets its own "? 7" line.
  header.recordCount = 4;
  const Bytes file = join(
      {headerBytes(header), tagged(PointRecord{1.5f, -2, 0}), tagged(PointRecord{1.5f, -2, 3}),
       tagged(ArcRecord{1, {21, 0}, {19, 0}, {20, 0}, 3}), Bytes{7}, tagged(PointRecord{0, 0, 0})});
  std::string text;
  const drawing::TextConversion result = dump(file, text);
  ASSERT_TRUE(result.ok()) << result.error;
  std::string expected = kDefaultHeaderText;
  // The 14 characters replaced are exactly "recordCount: 0"; the line break behind them stays.
  expected.replace(expected.find("recordCount: 0"), 14, "recordCount: 4");
  expected +=
      "records:\n"
      "P 1.5 -2 0\n"
      "P 1.5 -2 3\n"
      "A 1 21 0 19 0 20 0 3\n"
      "? 7\n"
      "P 0 0 0\n";
  EXPECT_EQ(text, expected);
  // The result counts lines of every kind, so the stray byte brings the 4 points and arcs to 5.
  EXPECT_EQ(result.records, 5);
}

TEST(DrawingText, AnyFileComesBackByteForByte) {
  // Headers of arbitrary bytes: a length byte that may exceed the text's
  // capacity, bytes behind the text, NaNs with payloads.
  DrawingHeader withRest;
  // Byte 0 of the field is the length and the default text's 31 characters fill bytes 1 to 31, so
  // bytes 40 and 63 lie behind the text. 63 is the field's last byte, which checks that the rest
  // is carried to the very end.
  withRest.versionText.stored[40] = 0x41;
  withRest.versionText.stored[63] = 0x01;
  DrawingHeader overlong;
  // A quote in every character position means each one has to be escaped in the text, while the
  // length byte of 200 claims far more than the 63 characters there is room for.
  overlong.versionText.stored.fill('"');
  overlong.versionText.stored[0] = 200;
  DrawingHeader odd;
  odd.versionText = std::string("back\\slash \"quoted\"\ttab\x7f\x01", 25);
  odd.offsetX = std::numeric_limits<float>::quiet_NaN();
  odd.scaleY = -0.0f;
  odd.fullBox = drawing::EmptyBox1e38;
  // The lowest value a 16-bit integer holds, at the edge of the range the text reader accepts.
  odd.nciBlock.miscIntegers[3] = -32768;
  odd.recordCount = -5;
  struct Case {
    const char* name;
    Bytes file;
  };
  // The cut records end the file in the middle of a body or right after the tag, and 0, 255 and 3
  // are stray bytes because only 1 and 2 are tags. The last random file is one header plus 27
  // bytes, the length of a single arc.
  const Case cases[] = {
      {"a header alone", headerBytes(drawing::DefaultHeader)},
      {"records of every kind",
       join({headerBytes(drawing::DefaultHeader), tagged(PointRecord{0.1f, 1e-9f, 8}),
             tagged(ArcRecord{0, {1, 2}, {3, 4}, {5, 6}, 0}), Bytes{0, 255, 3},
             tagged(PointRecord{-0.0f, 3e38f, 0})})},
      {"bytes behind the version text", join({headerBytes(withRest), tagged(PointRecord{})})},
      {"a length byte above the capacity", headerBytes(overlong)},
      {"escapes in the text, NaN and negative zero", headerBytes(odd)},
      {"a point cut short", join({headerBytes(odd), tagged(PointRecord{1, 2, 3}), Bytes{1, 0, 0}})},
      {"an arc cut short after its tag", join({headerBytes(odd), Bytes{2}})},
      {"random header, random records", distinctiveBytes(5000, 1)},
      {"another random file", distinctiveBytes(313 + 27, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    const drawing::TextConversion dumped = dump(c.file, text);
    ASSERT_TRUE(dumped.ok()) << dumped.error;
    Bytes made;
    const drawing::TextConversion back = make(text, made);
    ASSERT_TRUE(back.ok()) << back.error << "\n" << text;
    // Byte equality is the real promise here: a file that is dumped and made again must not
    // change, however odd its contents.
    EXPECT_EQ(made, c.file);
    EXPECT_EQ(back.records, dumped.records);
  }
}

TEST(DrawingText, TextCarriesWhatTheTextFieldHoldsBeyondItsLength) {
  struct Case {
    const char* name;
    DrawingHeader header;
    std::string lines;  // the text's lines
  };
  // Not const, because the headers of the last two cases and the expected lines of the third are
  // filled in below.
  Case cases[] = {
      {"zeros behind the text need no line",
       {},
       "versionText: \"Cutweaver Version 2.0 Beta Demo\"\n"},
      {"bytes behind the text up to the last one set",
       {},
       "versionText: \"AB\"\nversionTextRest: 00 41 00 7F\n"},
      {"a length byte above 63", {}, ""},
  };
  // Setting the text also clears what the default text left behind it. The length 2 and "AB" take
  // bytes 0 to 2, so the rest starts at byte 3 and reads 00 41 00 7F up to byte 6; the zeros after
  // that are left out.
  cases[1].header.versionText = "AB";
  cases[1].header.versionText.stored[4] = 0x41;
  cases[1].header.versionText.stored[6] = 0x7F;
  // 64 is the smallest length that 63 characters can't account for. The text then shows all 63
  // characters and gives the length byte a line of its own.
  cases[2].header.versionText.stored.fill('x');
  cases[2].header.versionText.stored[0] = 64;
  cases[2].lines = "versionText: \"" + std::string(63, 'x') + "\"\nversionTextLength: 64\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = drawing::headerText(c.header);
    EXPECT_EQ(text.substr(0, c.lines.size()), c.lines);
    // The next item must follow at once, which proves that no further versionText line was
    // written, such as a versionTextRest of nothing but zeros.
    EXPECT_EQ(text.substr(c.lines.size(), 9), "drawnBox:");
  }
}

// The text also covers loose layout: leading and doubled spaces, and a line that ends in a
// carriage return and line feed.
TEST(DrawingText, HandWrittenTextGivesOnlyWhatItSays) {
  // Items left out keep the default header's values, but for a box, which
  // the records give (here fullBox: the square's side and the origin, moved
  // by the default offset of 1e-9); blank lines and comments are passed
  // over; records are written as listed, not shaped into contours.
  const std::string text =
      "# a square's first side\n"
      "recordCount: 3\n"
      "\n"
      "  drawnBox:  0 0   1 0 \n"
      "toolDiameter: 0.25\r\n"
      "records:\n"
      "P 0 0 2\n"
      "# a comment among the records\n"
      "P 1 0 2\n"
      "A 0 1 0 1 0 1 0 2\n";
  DrawingHeader header;
  header.recordCount = 3;
  header.drawnBox = {0, 0, 1, 0};
  // In x, 1 plus the offset of 1e-9 rounds back to 1 in a single; in y, 0 plus the offset is 1e-9
  // itself. The lower corner stays at 0 because the origin belongs to the box.
  header.fullBox = {0, 0, 1, 1e-9f};
  header.nciBlock.toolDiameter = 0.25f;
  Bytes made;
  const drawing::TextConversion result = make(text, made);
  ASSERT_TRUE(result.ok()) << result.error;
  // recordCount is 3 and the text lists two points and one arc, so there is no mismatch to warn
  // about.
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(made,
            join({headerBytes(header), tagged(PointRecord{0, 0, 2}), tagged(PointRecord{1, 0, 2}),
                  tagged(ArcRecord{0, {1, 0}, {1, 0}, {1, 0}, 2})}));
}

TEST(DrawingText, BadLinesAreNamedByTheirNumber) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // Several cases sit right at a limit: 256 for a byte, 64 characters where 63 fit, and 62
  // characters that leave room for 1 byte but are followed by 2. The "!" line with ten bytes is a
  // whole point, tag and all, so it isn't cut short.
  const Case cases[] = {
      {"an unknown item", "offsetX: 1\nofsetY: 2\n", "line 2: unknown header item 'ofsetY'"},
      {"no colon", "scaleX 2\n",
       "line 1: expected \"name: values\" or \"records:\", found 'scaleX 2'"},
      {"too few values", "\ndrawnBox: 1 2 3\n", "line 2: drawnBox needs 4 values, found 3"},
      {"not a number", "scaleX: two\n", "line 1: scaleX: 'two' is not a single"},
      {"a single out of range", "scaleX: 1e39\n", "line 1: scaleX: '1e39' is not a single"},
      {"a byte out of range", "hasArcs: 256\n",
       "line 1: hasArcs: '256' is out of range for a byte (0 to 255)"},
      {"an integer out of range", "startSequence: 40000\n",
       "line 1: startSequence: '40000' is out of range for an integer (-32768 to 32767)"},
      {"a fraction for a count", "recordCount: 1.5\n",
       "line 1: recordCount: '1.5' is not a whole number"},
      {"an item twice", "scaleX: 1\nscaleX: 1\n", "line 2: scaleX is given twice"},
      {"a text without quotes", "versionText: Cutweaver\n",
       "line 1: versionText needs its text in double quotes"},
      {"a text too long", "versionText: \"" + std::string(64, 'a') + "\"\n",
       "line 1: versionText holds at most 63 characters, found 64"},
      {"an unknown escape", "versionText: \"a\\qb\"\n",
       "line 1: unknown escape in versionText (use \\\", \\\\ or \\xHH)"},
      {"a length byte that is not needed", "versionText: \"ab\"\nversionTextLength: 70\n",
       "line 2: versionTextLength stands only for a length byte above 63, with all 63 characters "
       "in versionText"},
      {"more bytes behind the text than there is room for",
       "versionText: \"" + std::string(62, 'a') + "\"\nversionTextRest: 01 02\nrecords:\n",
       "line 2: versionTextRest has 2 bytes, but only 1 follow the text's characters"},
      {"a short point", "records:\nP 1 2 3\nP 1 2\n",
       "line 3: a P line is \"P x y pen\" (3 values), found 2"},
      {"an arc with a bad pen", "records:\nA 1 0 0 0 0 0 0 9.5\n",
       "line 2: '9.5' is not a whole number"},
      {"an unknown record", "records:\nL 1 2 3\n",
       "line 2: a record line starts with P, A, ? or !, not 'L'"},
      {"a stray byte that would be a tag", "records:\n? 2\n",
       "line 2: ? 2 would start a record: write a P or A line"},
      {"a cut record as long as a whole one", "records:\n! 01 00 00 00 00 00 00 00 00 00\n",
       "line 2: a \"!\" line holds a record cut short: its tag (01 or 02) and fewer bytes than "
       "its body"},
      {"a record after a cut one", "records:\n! 01 00\nP 0 0 0\n",
       "line 3: nothing may follow a record cut short (\"!\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes made;
    EXPECT_EQ(make(c.text, made).error, c.error);
  }
}

// These oddities are warnings, not errors: the dump still succeeds. Each doubtful case has one
// fault only, and the whole list is compared, so an extra warning fails the test as well.
TEST(DrawingText, DumpOfADoubtfulFileSaysWhatIsOdd) {
  DrawingHeader header;
  header.recordCount = 2;
  // Copied after recordCount is set, so the foreign header still agrees with its two points and
  // only the version text draws a warning.
  DrawingHeader foreign = header;
  foreign.versionText = "PK";
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> warnings;
  };
  // The offsets follow from the sizes: a 313-byte header and one 10-byte point put the first stray
  // byte at 323, and a second point puts the cut arc at 333. Neither stray bytes nor a cut record
  // count towards recordCount, or these cases would carry a second warning.
  const Case cases[] = {
      {"a sound drawing",
       join({headerBytes(header), tagged(PointRecord{}), tagged(PointRecord{})}),
       {}},
      {"bytes that are neither tag",
       join({headerBytes(header), tagged(PointRecord{}), Bytes{9, 0}, tagged(PointRecord{})}),
       {"2 byte(s) among the records are neither tag 1 nor 2 (the first, 9, at file offset 323)"}},
      {"a last record cut short",
       join({headerBytes(header), tagged(PointRecord{}), tagged(PointRecord{}), Bytes{2, 0, 0}}),
       {"the last record, at file offset 333, is cut short: 3 of its 27 bytes are in the file"}},
      {"fewer records than the header counts",
       join({headerBytes(header), tagged(PointRecord{})}),
       {"recordCount is 2, but the file holds 1 point and arc records"}},
      {"another program's file",
       join({headerBytes(foreign), tagged(PointRecord{}), tagged(PointRecord{})}),
       {"versionText is not \"Cutweaver Version 2.0 Beta Demo\": this may not be a drawing "
        "file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    const drawing::TextConversion result = dump(c.file, text);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.warnings, c.warnings);
  }
}

TEST(DrawingText, FileShorterThanAHeaderIsNoDrawing) {
  // Empty, a single byte, and one byte short of the 313 a header takes.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{312}}) {
    SCOPED_TRACE(size);
    std::string text;
    const drawing::TextConversion result = dump(distinctiveBytes(size, 3), text);
    EXPECT_EQ(result.error, "the file is " + std::to_string(size) +
                                " bytes long, too short for a drawing: its header alone takes "
                                "313 bytes");
    // The length is checked before anything is written, so a refused file leaves no half-finished
    // text.
    EXPECT_TRUE(text.empty());
  }
}

TEST(DrawingText, MadeDrawingWhoseCountDisagreesIsWrittenWithAWarning) {
  Bytes made;
  const drawing::TextConversion result = make("records:\nP 0 0 0\n", made);
  ASSERT_TRUE(result.ok());
  // The given or default count is kept and not corrected: the header expected below still says 0
  // although one point follows it.
  EXPECT_EQ(result.warnings, std::vector<std::string>{
                                 "recordCount is 0, but the text lists 1 point and arc records"});
  // A move alone: nothing drawn, and fullBox from the origin to the move's
  // point in drawing units.
  DrawingHeader header;
  header.drawnBox = drawing::EmptyBox1e35;
  // The point (0, 0) moves by the default offset to (1e-9, 1e-9) and becomes the upper corner; the
  // origin gives the lower one.
  header.fullBox = {0, 0, 1e-9f, 1e-9f};
  EXPECT_EQ(made, join({headerBytes(header), tagged(PointRecord{})}));
}

// A box the text leaves out comes from the records as a drawing's writer
// widens it: drawnBox from the drawn records in file units, an arc by the
// extremes it sweeps; fullBox from every record, moves too, in drawing
// units and with the origin. A box that is given is written as given.
TEST(DrawingText, BoxesLeftOutComeFromTheRecords) {
  // A move, a cut, a counter-clockwise half circle over the top from
  // (1, 0) to (-1, 0) about the origin, and a move far out.
  const std::string records =
      "records:\n"
      "P 0 0 0\n"
      "P 1 0 3\n"
      "A 1 1 0 -1 0 0 0 3\n"
      "P 5 5 0\n";
  // With no offset and the default scale of 1, drawing units equal file units, so the expected
  // fullBox can be read straight off the records. These are header lines and must come before
  // "records:".
  const std::string noMapping = "offsetX: 0\noffsetY: 0\n";
  struct Case {
    const char* name;
    std::string text;
    drawing::ExtentsBox drawnBox;
    drawing::ExtentsBox fullBox;
  };
  // Boxes are listed as least x, least y, greatest x, greatest y. Coordinates are scaled first and
  // then offset: with scale 2 and offset 10, x = 5 becomes 20 and x = -1 becomes 8, so the least x
  // of 0 comes from the origin. With scale -1, 5 becomes -5 and -1 becomes 1, and the corners must
  // be put back in order. The half circle's height of 1 comes from its sweep, as both of its ends
  // lie at y = 0.
  const Case cases[] = {
      {"both boxes left out", noMapping + records, {-1, 0, 1, 1}, {-1, 0, 5, 5}},
      {"fullBox maps through the scale and offset",
       "scaleX: 2\noffsetX: 10\noffsetY: -3\n" + records,
       {-1, 0, 1, 1},
       {0, -3, 20, 2}},
      {"a negative scale turns the box over",
       "scaleX: -1\noffsetY: 0\noffsetX: 0\n" + records,
       {-1, 0, 1, 1},
       {-5, 0, 1, 5}},
      {"an arc drawn as a move widens fullBox only",
       noMapping + "records:\nP 0 0 0\nA 1 3 2 1 2 2 2 0\n",
       drawing::EmptyBox1e35,
       {0, 0, 3, 3}},
      {"no records: nothing drawn, fullBox the origin",
       noMapping + "records:\n",
       drawing::EmptyBox1e35,
       {0, 0, 0, 0}},
      {"a given drawnBox stays",
       noMapping + "drawnBox: 7 7 8 8\n" + records,
       {7, 7, 8, 8},
       {-1, 0, 5, 5}},
      {"a given fullBox stays",
       noMapping + "fullBox: 1 2 3 4\n" + records,
       {-1, 0, 1, 1},
       {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes made;
    const drawing::TextConversion result = make(c.text, made);
    ASSERT_TRUE(result.ok()) << result.error;
    // Stops the case here if the output is too short to hold a header, before the decoded header
    // is dereferenced.
    ASSERT_GE(made.size(), DrawingHeader::kSize);
    const DrawingHeader header = *drawing::decodeHeader(made);
    EXPECT_EQ(header.drawnBox, c.drawnBox);
    EXPECT_EQ(header.fullBox, c.fullBox);
    // The records still follow the header as listed.
    std::string dumped;
    ASSERT_TRUE(dump(made, dumped).ok());
    // Only the part from "records:" on is compared, as the dump writes out every header item and
    // the text gives just a few. This works because the records above are written in the same form
    // the dump uses, with single spaces and no comments.
    EXPECT_EQ(dumped.substr(dumped.find("records:")), c.text.substr(c.text.find("records:")));
  }
}

}  // namespace
