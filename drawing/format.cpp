// The drawing file's layout tables, the encoding of its header and records,
// the boxes and the angles of arcs, and the working header.
#include "drawing/format.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace drawing {
namespace {

using bytes::field;

// Each number is the field's byte offset in the file, so these tables, not the member order of the
// structs, fix the layout. Moving an offset changes how existing files are read.
constexpr std::array kBoxLayout = {
    field<&ExtentsBox::minX>(0),
    field<&ExtentsBox::minY>(4),
    field<&ExtentsBox::maxX>(8),
    field<&ExtentsBox::maxY>(12),
};
static_assert(bytes::isContiguous(kBoxLayout, ExtentsBox::kSize));

constexpr std::array kPointLayout = {
    field<&Point::x>(0),
    field<&Point::y>(4),
};
static_assert(bytes::isContiguous(kPointLayout, bytes::Codec<Point>::size));

constexpr std::array kPointRecordLayout = {
    field<&PointRecord::x>(0),
    field<&PointRecord::y>(4),
    field<&PointRecord::pen>(8),
};
static_assert(bytes::isContiguous(kPointRecordLayout, PointRecord::kSize));

// The one-byte direction flag pushes the points to odd offsets: 1, 9 and 17, eight bytes each
// through Codec<Point>, with the pen at 25. The encoded bytes therefore go through the table
// instead of being overlaid with a struct.
constexpr std::array kArcRecordLayout = {
    field<&ArcRecord::counterClockwise>(0), field<&ArcRecord::start>(1), field<&ArcRecord::end>(9),
    field<&ArcRecord::centre>(17),          field<&ArcRecord::pen>(25),
};
static_assert(bytes::isContiguous(kArcRecordLayout, ArcRecord::kSize));

// The two boxes take 16 bytes each, at 64 and 80. hasArcs is a single byte at 125, so the fields
// after it start at offsets that are not multiples of four.
constexpr std::array kHeaderLayout = {
    field<&DrawingHeader::versionText>(0),    field<&DrawingHeader::drawnBox>(64),
    field<&DrawingHeader::fullBox>(80),       field<&DrawingHeader::offsetX>(96),
    field<&DrawingHeader::offsetY>(100),      field<&DrawingHeader::scaleX>(104),
    field<&DrawingHeader::scaleY>(108),       field<&DrawingHeader::recordCount>(112),
    field<&DrawingHeader::colourUsed>(116),   field<&DrawingHeader::hasArcs>(125),
    field<&DrawingHeader::arcTolerance>(126), field<&DrawingHeader::arcCount>(130),
    field<&DrawingHeader::pointCount>(134),   field<&DrawingHeader::nciBlock>(138),
};
static_assert(bytes::isContiguous(kHeaderLayout, DrawingHeader::kSize));

struct State {
  // The one working header of the process, handed out by header() and set back to DefaultHeader by
  // init().
  DrawingHeader header = DefaultHeader;
};
State state;

template <class Record, std::size_t N>
std::array<uint8_t, Record::kSize> encodeWith(const Record& record,
                                              const std::array<bytes::Field<Record>, N>& table) {
  std::array<uint8_t, Record::kSize> data{};
  bytes::Writer out(data);
  bytes::writeFields(out, record, table);
  return data;
}

// Gives nothing when fewer than kSize bytes are there. Extra bytes are allowed and ignored, which
// lets decodeRecords pass all the remaining data.
template <class Record, std::size_t N>
std::optional<Record> decodeWith(std::span<const uint8_t> data,
                                 const std::array<bytes::Field<Record>, N>& table) {
  if (data.size() < Record::kSize) return std::nullopt;
  Record record;
  bytes::Reader in(data);
  bytes::readFields(in, record, table);
  return record;
}

template <std::size_t BodySize>
std::array<uint8_t, 1 + BodySize> tagged(uint8_t tag, const std::array<uint8_t, BodySize>& body) {
  std::array<uint8_t, 1 + BodySize> data{};
  data[0] = tag;
  std::copy(body.begin(), body.end(), data.begin() + 1);
  return data;
}

// Whether the counter-clockwise sweep from a to b passes the axis direction
// t. A sweep with a > b runs through 0 degrees; one with a <= b never counts
// 0 degrees, not even when it starts there (the start point is added anyway).
bool sweepPasses(double a, double b, double t) {
  // From 350 to 10 degrees, t = 0 passes because 0 <= 10, while 90 fails both tests.
  if (a > b) return t >= a || t <= b;
  return t != 0.0 && a <= t && t <= b;
}

}  // namespace

std::array<uint8_t, DrawingHeader::kSize> encodeHeader(const DrawingHeader& header) {
  return encodeWith(header, kHeaderLayout);
}

std::optional<DrawingHeader> decodeHeader(std::span<const uint8_t> data) {
  return decodeWith(data, kHeaderLayout);
}

std::array<uint8_t, PointRecord::kSize> encodePoint(const PointRecord& point) {
  return encodeWith(point, kPointRecordLayout);
}

std::optional<PointRecord> decodePoint(std::span<const uint8_t> data) {
  return decodeWith(data, kPointRecordLayout);
}

std::array<uint8_t, ArcRecord::kSize> encodeArc(const ArcRecord& arc) {
  return encodeWith(arc, kArcRecordLayout);
}

std::optional<ArcRecord> decodeArc(std::span<const uint8_t> data) {
  return decodeWith(data, kArcRecordLayout);
}

std::array<uint8_t, 1 + PointRecord::kSize> encodeTaggedPoint(const PointRecord& point) {
  return tagged(PointTag, encodePoint(point));
}

std::array<uint8_t, 1 + ArcRecord::kSize> encodeTaggedArc(const ArcRecord& arc) {
  return tagged(ArcTag, encodeArc(arc));
}

void appendTagged(std::vector<uint8_t>& out, const PointRecord& point) {
  const auto data = encodeTaggedPoint(point);
  out.insert(out.end(), data.begin(), data.end());
}

void appendTagged(std::vector<uint8_t>& out, const ArcRecord& arc) {
  const auto data = encodeTaggedArc(arc);
  out.insert(out.end(), data.begin(), data.end());
}

// The size leaves out the tag byte. Zero means that the byte is no known tag, and decodeRecords
// relies on that.
std::size_t bodySize(uint8_t tag) {
  if (tag == PointTag) return PointRecord::kSize;
  if (tag == ArcTag) return ArcRecord::kSize;
  return 0;
}

std::vector<StoredRecord> decodeRecords(std::span<const uint8_t> data) {
  std::vector<StoredRecord> records;
  std::size_t position = 0;
  while (position < data.size()) {
    StoredRecord record;
    record.tag = data[position++];
    const std::size_t size = bodySize(record.tag);
    // A byte that is no tag is skipped alone, and the next byte is tried as a tag. Nothing is
    // reported to the caller.
    if (size == 0) continue;
    const auto body = data.subspan(position);
    // A last record cut short is dropped and ends the reading. This check also guarantees that the
    // decoders below return a value, so dereferencing their results holds.
    if (body.size() < size) break;
    if (record.tag == PointTag) {
      record.point = *decodePoint(body);
    } else {
      record.arc = *decodeArc(body);
    }
    // The tag was already stepped over when it was read, so only the body is added.
    position += size;
    records.push_back(record);
  }
  return records;
}

CoordinateMapping mappingOf(const DrawingHeader& header) {
  return {header.scaleX, header.scaleY, header.offsetX, header.offsetY};
}

// Scale first, then offset: a stored x of 3 with scale 2 and offset 10 becomes 16.
Point toDrawingUnits(const CoordinateMapping& mapping, Point stored) {
  return {stored.x * mapping.scaleX + mapping.offsetX, stored.y * mapping.scaleY + mapping.offsetY};
}

PointRecord toDrawingUnits(const CoordinateMapping& mapping, PointRecord stored) {
  const Point mapped = toDrawingUnits(mapping, Point{stored.x, stored.y});
  return {mapped.x, mapped.y, stored.pen};
}

ArcRecord toDrawingUnits(const CoordinateMapping& mapping, ArcRecord stored) {
  stored.start = toDrawingUnits(mapping, stored.start);
  stored.end = toDrawingUnits(mapping, stored.end);
  stored.centre = toDrawingUnits(mapping, stored.centre);
  return stored;
}

PointRecord closingMove(const CoordinateMapping& mapping) {
  return {-mapping.offsetX * mapping.scaleX, -mapping.offsetY * mapping.scaleY, MovePen};
}

// Gives degrees counter-clockwise from the positive x axis. atan covers only the right half plane,
// so the corrections move the other quadrants: (-1, 1) gives -45, then 135; (-1, -1) gives 45,
// then -135, then 225.
double angleOf(double dx, double dy) {
  // A zero dx would divide by zero, so it starts at 90. With dy = -1 the next lines make that -90
  // and then 270.
  double angle = dx == 0.0 ? 90.0 : std::atan(dy / dx) * 180.0 / std::numbers::pi;
  if (dx <= 0.0 && dy <= 0.0) angle -= 180.0;
  if (dx < 0.0 && dy > 0.0) angle += 180.0;
  if (angle < 0.0) angle += 360.0;
  return angle;
}

void addArcToBoxes(DrawingHeader& header, const ArcRecord& arc) {
  addArcToBoxes(header.fullBox, header.drawnBox, arc);
}

// An arc reaches furthest either at its two ends or where it crosses an axis direction from its
// centre, so only those points are added.
void addArcToBoxes(ExtentsBox& fullBox, ExtentsBox& drawnBox, const ArcRecord& arc) {
  const float cx = arc.centre.x;
  const float cy = arc.centre.y;
  // The radius comes from the end point alone; the start point gives only an angle.
  const float r = distanceOf(arc.end.x - cx, arc.end.y - cy);
  double a = angleOf(arc.start.x - cx, arc.start.y - cy);
  double b = angleOf(arc.end.x - cx, arc.end.y - cy);
  // A clockwise arc covers the same points as the counter-clockwise one from its end to its start,
  // so swapping the angles lets sweepPasses handle one direction only.
  if (arc.counterClockwise == 0) std::swap(a, b);
  // Start and end at the same angle make a full circle, as the plotting
  // draws it: every extreme belongs to the box.
  const bool fullCircle = a == b;
  // Without fullCircle, equal angles would pass at most one direction: with a and b both 90, only
  // t = 90.
  auto passes = [&](double t) { return fullCircle || sweepPasses(a, b, t); };
  if (passes(0.0)) addPointToBoxes(fullBox, drawnBox, cx + r, cy, arc.pen);
  if (passes(90.0)) addPointToBoxes(fullBox, drawnBox, cx, cy + r, arc.pen);
  if (passes(180.0)) addPointToBoxes(fullBox, drawnBox, cx - r, cy, arc.pen);
  if (passes(270.0)) addPointToBoxes(fullBox, drawnBox, cx, cy - r, arc.pen);
  addPointToBoxes(fullBox, drawnBox, arc.start.x, arc.start.y, arc.pen);
  addPointToBoxes(fullBox, drawnBox, arc.end.x, arc.end.y, arc.pen);
}

// Starts from an empty box, so whatever only the old fullBox covered is lost. drawnBox and the
// mapping must be up to date before the call.
void rebuildFullBox(DrawingHeader& header) {
  header.fullBox = EmptyBox1e34;
  const ExtentsBox& drawn = header.drawnBox;
  const CoordinateMapping mapping = mappingOf(header);
  // The corners are copied into the list before the loop body first runs, so adding points cannot
  // alter the ones still to come.
  for (const Point corner : {Point{drawn.minX, drawn.minY}, Point{drawn.minX, drawn.maxY},
                             Point{drawn.maxX, drawn.minY}, Point{drawn.maxX, drawn.maxY}}) {
    const Point mapped = toDrawingUnits(mapping, corner);
    addPointToBoxes(header, mapped.x, mapped.y, MovePen);
  }
  addPointToBoxes(header, 0.0f, 0.0f, MovePen);
}

ExtentsBox drawnBoxInDrawingUnits(const DrawingHeader& header) {
  const ExtentsBox& box = header.drawnBox;
  ExtentsBox mapped{
      box.minX * header.scaleX + header.offsetX, box.minY * header.scaleY + header.offsetY,
      box.maxX * header.scaleX + header.offsetX, box.maxY * header.scaleY + header.offsetY};
  // A negative scale turns the smallest value into the largest: 2 to 5 with scale -1 and offset 0
  // maps to -2 to -5, and the swap restores -5 to -2.
  if (header.scaleX < 0.0f) std::swap(mapped.minX, mapped.maxX);
  if (header.scaleY < 0.0f) std::swap(mapped.minY, mapped.maxY);
  return mapped;
}

// Changes the header only; records still in file units have to be converted with the old mapping,
// which is gone afterwards.
void foldMappingIntoBoxes(DrawingHeader& header) {
  // Must come before the mapping is reset, and rebuildFullBox after it. With scale 2 and offset 1,
  // a maxX of 3 becomes 7; rebuilding with the old mapping would map it again, to 15.
  header.drawnBox = drawnBoxInDrawingUnits(header);
  header.scaleX = 1.0f;
  header.scaleY = 1.0f;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  rebuildFullBox(header);
}

// The reference is to the shared header itself, so changes through it are seen by every later
// caller.
DrawingHeader& header() {
  return state.header;
}

void init() {
  // Assigns into the same object, so references obtained from header() stay valid but now show the
  // default values.
  state = State{};
}

}  // namespace drawing

namespace bytes {

// Lets a whole box stand as one field in kHeaderLayout, with its offsets counted from the box's
// own start.
void Codec<drawing::ExtentsBox>::read(Reader& in, drawing::ExtentsBox& box) {
  readFields(in, box, drawing::kBoxLayout);
}

void Codec<drawing::ExtentsBox>::write(Writer& out, const drawing::ExtentsBox& box) {
  writeFields(out, box, drawing::kBoxLayout);
}

// Does the same for the three points inside kArcRecordLayout.
void Codec<drawing::Point>::read(Reader& in, drawing::Point& point) {
  readFields(in, point, drawing::kPointLayout);
}

void Codec<drawing::Point>::write(Writer& out, const drawing::Point& point) {
  writeFields(out, point, drawing::kPointLayout);
}

}  // namespace bytes
