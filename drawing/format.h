// The drawing file: a 313-byte header followed by tagged point and arc
// records. Encoding and decoding of the header and the records, the boxes
// and how records widen them, the direction of a vector in degrees, and the
// working header of the current drawing.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "drawing/bytes.h"
#include "settings/config.h"

namespace drawing {

inline constexpr std::string_view DrawingVersionText = "Cutweaver Version 2.0 Beta Demo";

// Pen 0 is a move (pen up, rapid); pens 1..8 are the cutting colours.
inline constexpr uint8_t MovePen = 0;
inline constexpr int ColourCount = 9;  // pens 0..8

struct ExtentsBox {
  static constexpr std::size_t kSize = 16;
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;
  friend bool operator==(const ExtentsBox&, const ExtentsBox&) = default;
};

// An empty box: minima `limit`, maxima -`limit`, so that the first point
// added sets all four values.
constexpr ExtentsBox emptyBox(float limit) {
  return {limit, limit, -limit, -limit};
}
// The two empty boxes writers start from (each user says which), and the
// one the rebuild of fullBox starts from.
inline constexpr ExtentsBox EmptyBox1e38 = emptyBox(1e38f);
inline constexpr ExtentsBox EmptyBox1e35 = emptyBox(1e35f);
inline constexpr ExtentsBox EmptyBox1e34 = emptyBox(1e34f);

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Point&, const Point&) = default;
};

// A straight move (pen 0) or cut (pens 1..8) from the current position to
// (x, y). 9 bytes.
struct PointRecord {
  static constexpr std::size_t kSize = 9;
  float x = 0.0f;   // 0
  float y = 0.0f;   // 4
  uint8_t pen = 0;  // 8
  friend bool operator==(const PointRecord&, const PointRecord&) = default;
};

// An arc about `centre` from `start` to `end`; its radius is the distance
// from centre to end. 26 bytes.
struct ArcRecord {
  static constexpr std::size_t kSize = 26;
  uint8_t counterClockwise = 0;  // 0; 1 counter-clockwise, 0 clockwise
  Point start;                   // 1
  Point end;                     // 9
  Point centre;                  // 17
  uint8_t pen = 0;               // 25
  friend bool operator==(const ArcRecord&, const ArcRecord&) = default;
};

// The tag byte in front of each record body.
inline constexpr uint8_t PointTag = 1;
inline constexpr uint8_t ArcTag = 2;

// The drawing file's header, 313 bytes. A value-initialised header is the
// template DefaultHeader.
struct DrawingHeader {
  static constexpr std::size_t kSize = 313;
  // Header offsets of the three NCI fields the display and edits use.
  static constexpr std::size_t kToolDiameterOffset = 233;
  static constexpr std::size_t kColourDepthOffset = 241;
  static constexpr std::size_t kColourFeedrateOffset = 277;

  bytes::Text<63> versionText{DrawingVersionText};  // 0
  ExtentsBox drawnBox;                              // 64: drawn geometry, file units
  ExtentsBox fullBox;                               // 80: moves and origin too, drawing units
  float offsetX = 1e-9f;                            // 96: bits 0x3089705F
  float offsetY = 1e-9f;                            // 100
  float scaleX = 1.0f;                              // 104
  float scaleY = 1.0f;                              // 108
  int32_t recordCount = 0;                          // 112
  std::array<uint8_t, ColourCount> colourUsed{1};   // 116: flag per pen 0..8
  uint8_t hasArcs = 0;                              // 125
  float arcTolerance = 0.0001f;                     // 126
  int32_t arcCount = 0;                             // 130
  int32_t pointCount = 0;                           // 134
  settings::NciParameters nciBlock;                 // 138

  friend bool operator==(const DrawingHeader&, const DrawingHeader&) = default;
};

// The header held from start-up until a drawing is loaded or imported. Its
// nciBlock is the built-in NCI default; start-up puts the configuration's in.
inline constexpr DrawingHeader DefaultHeader{};

// Bytes. Decoding answers nothing when fewer bytes than the body's size are
// given; bytes beyond it are ignored.
std::array<uint8_t, DrawingHeader::kSize> encodeHeader(const DrawingHeader& header);
std::optional<DrawingHeader> decodeHeader(std::span<const uint8_t> data);
std::array<uint8_t, PointRecord::kSize> encodePoint(const PointRecord& point);
std::optional<PointRecord> decodePoint(std::span<const uint8_t> data);
std::array<uint8_t, ArcRecord::kSize> encodeArc(const ArcRecord& arc);
std::optional<ArcRecord> decodeArc(std::span<const uint8_t> data);
// The tag byte and the body, as a writer puts them in the file.
std::array<uint8_t, 1 + PointRecord::kSize> encodeTaggedPoint(const PointRecord& point);
std::array<uint8_t, 1 + ArcRecord::kSize> encodeTaggedArc(const ArcRecord& arc);
void appendTagged(std::vector<uint8_t>& out, const PointRecord& point);
void appendTagged(std::vector<uint8_t>& out, const ArcRecord& arc);
// The size of the body that follows `tag`, 0 for a tag that is neither.
std::size_t bodySize(uint8_t tag);

// One record of the record stream as it stands in the file, unmapped.
struct StoredRecord {
  uint8_t tag = 0;  // PointTag or ArcTag
  PointRecord point;
  ArcRecord arc;
  friend bool operator==(const StoredRecord&, const StoredRecord&) = default;
};
// The records of `data` (the bytes after the header), read as the drawing
// stream reads them: a tag byte other than 1 or 2 is passed over without a
// body; a body cut short by the end of the data ends the list.
std::vector<StoredRecord> decodeRecords(std::span<const uint8_t> data);

// The scale and offset a reader applies: a stored (x, y) stands for the
// drawing point (x * scaleX + offsetX, y * scaleY + offsetY).
struct CoordinateMapping {
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
};
CoordinateMapping mappingOf(const DrawingHeader& header);
Point toDrawingUnits(const CoordinateMapping& mapping, Point stored);
PointRecord toDrawingUnits(const CoordinateMapping& mapping, PointRecord stored);
ArcRecord toDrawingUnits(const CoordinateMapping& mapping, ArcRecord stored);
// The move a writer appends when it closes a drawing stream opened with
// `mapping`: to (-offsetX * scaleX, -offsetY * scaleY), pen 0.
PointRecord closingMove(const CoordinateMapping& mapping);

// The direction of (dx, dy) in degrees, counter-clockwise from the positive
// x axis: 0 <= angle < 360 but for rounding (see the definition). (0, 0)
// gives 270.
double angleOf(double dx, double dy);

// The length of (dx, dy) in single precision: the root of the squares'
// sum taken in double precision and rounded once. For finite singles this
// is the C library's hypotf to the bit, without its call, which the stream
// makes twice for every arc it reads and writes.
inline float distanceOf(float dx, float dy) {
  const double x = dx;
  const double y = dy;
  return static_cast<float>(std::sqrt(x * x + y * y));
}

// Widens `box` by (x, y): a coordinate beyond a limit replaces it. Here in
// the header because every record written goes through it.
inline void widenBox(ExtentsBox& box, float x, float y) {
  if (x > box.maxX) box.maxX = x;
  if (x < box.minX) box.minX = x;
  if (y > box.maxY) box.maxY = y;
  if (y < box.minY) box.minY = y;
}
// Widens fullBox by the point, and drawnBox too when pen > 0.
inline void addPointToBoxes(ExtentsBox& fullBox, ExtentsBox& drawnBox, float x, float y,
                            uint8_t pen) {
  widenBox(fullBox, x, y);
  if (pen > 0) widenBox(drawnBox, x, y);
}
// The same for the header's two boxes.
inline void addPointToBoxes(DrawingHeader& header, float x, float y, uint8_t pen) {
  addPointToBoxes(header.fullBox, header.drawnBox, x, y, pen);
}
// Widens the boxes by the arc's extremes at 0, 90, 180 and 270 degrees that
// it sweeps, then by its start and end, all with the arc's pen.
void addArcToBoxes(ExtentsBox& fullBox, ExtentsBox& drawnBox, const ArcRecord& arc);
void addArcToBoxes(DrawingHeader& header, const ArcRecord& arc);
// fullBox becomes the empty 1e34 box widened by the four corners of
// drawnBox in drawing units and by the origin; drawnBox stays.
void rebuildFullBox(DrawingHeader& header);
// drawnBox in drawing units: each bound times its axis's scale plus its
// offset. A negative scale turns an axis over, so its two bounds change
// places: a box stays a box, and an empty box stays empty.
ExtentsBox drawnBoxInDrawingUnits(const DrawingHeader& header);
// Makes file units drawing units again in the header alone: drawnBox in
// drawing units, the scales 1 and the offsets 0, and fullBox rebuilt. For
// a header whose records are, or are about to be, stored in drawing units.
void foldMappingIntoBoxes(DrawingHeader& header);

// The working header: the current drawing's, held for the whole run.
DrawingHeader& header();

void init();

}  // namespace drawing

namespace bytes {
template <>
struct Codec<drawing::ExtentsBox> {
  static constexpr std::size_t size = drawing::ExtentsBox::kSize;
  static void read(Reader& in, drawing::ExtentsBox& box);
  static void write(Writer& out, const drawing::ExtentsBox& box);
};
template <>
struct Codec<drawing::Point> {
  static constexpr std::size_t size = 8;
  static void read(Reader& in, drawing::Point& point);
  static void write(Writer& out, const drawing::Point& point);
};
}  // namespace bytes
