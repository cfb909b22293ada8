// The drawing stream over the platform's buffered file stream, the record
// shared by every record loop, and the buffer-size rules of the passes.
#include "drawing/stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/main_screen.h"

namespace drawing {
namespace {

struct State {
  uint8_t currentTag = 0;
  PointRecord currentPoint;
  ArcRecord currentArc;
  float currentArcRadius = 0.0f;
  int32_t recordIndex = 0;
  uint16_t progressTick = 0;
};
State state;

// The redraw's buffer, and the block size below which it takes all there is.
constexpr uint32_t kRedrawBufferBytes = 65280;
constexpr int32_t kRedrawWholeBlockBelow = 65535;
// Recolouring's two buffers, and the block size below which they share it.
constexpr uint32_t kRecolourBufferBytes = 61440;
constexpr int32_t kRecolourShareBelow = 122880;

// The record bodies, coded here field by field at the offsets of the
// layout in format.cpp. Every record of every pass goes through these, and
// the general layout tables, which cost a call per field, took most of a
// record's time; the stream tests read and write against the tables.
constexpr std::size_t kPointXAt = 0, kPointYAt = 4, kPointPenAt = 8;
constexpr std::size_t kArcTurnAt = 0, kArcStartAt = 1, kArcEndAt = 9, kArcCentreAt = 17,
                      kArcPenAt = 25;
static_assert(kPointPenAt + 1 == PointRecord::kSize && kArcPenAt + 1 == ArcRecord::kSize);

float loadSingle(const uint8_t* at) {
  const uint32_t bits = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                        static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
  return std::bit_cast<float>(bits);
}

void storeSingle(uint8_t* at, float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  at[0] = static_cast<uint8_t>(bits);
  at[1] = static_cast<uint8_t>(bits >> 8);
  at[2] = static_cast<uint8_t>(bits >> 16);
  at[3] = static_cast<uint8_t>(bits >> 24);
}

Point loadPoint(const uint8_t* at) {
  return {loadSingle(at), loadSingle(at + 4)};
}

void storePoint(uint8_t* at, Point point) {
  storeSingle(at, point.x);
  storeSingle(at + 4, point.y);
}

// The mapping of format.h's toDrawingUnits, here where the compiler can
// keep it in the loop.
Point mapped(const CoordinateMapping& mapping, Point stored) {
  return {stored.x * mapping.scaleX + mapping.offsetX, stored.y * mapping.scaleY + mapping.offsetY};
}

PointRecord mappedPoint(const CoordinateMapping& mapping, const uint8_t* body) {
  const Point at = mapped(mapping, {loadSingle(body + kPointXAt), loadSingle(body + kPointYAt)});
  return {at.x, at.y, body[kPointPenAt]};
}

// Also leaves the stored radius, the distance from end to centre in file
// units, in currentArcRadius.
ArcRecord mappedArc(const CoordinateMapping& mapping, const uint8_t* body) {
  const Point start = loadPoint(body + kArcStartAt);
  const Point end = loadPoint(body + kArcEndAt);
  const Point centre = loadPoint(body + kArcCentreAt);
  state.currentArcRadius = distanceOf(end.x - centre.x, end.y - centre.y);
  return {body[kArcTurnAt], mapped(mapping, start), mapped(mapping, end), mapped(mapping, centre),
          body[kArcPenAt]};
}

}  // namespace

PointRecord storedPoint(const uint8_t* body) {
  return {loadSingle(body + kPointXAt), loadSingle(body + kPointYAt), body[kPointPenAt]};
}

ArcRecord storedArc(const uint8_t* body) {
  return {body[kArcTurnAt], loadPoint(body + kArcStartAt), loadPoint(body + kArcEndAt),
          loadPoint(body + kArcCentreAt), body[kArcPenAt]};
}

DrawingStream::~DrawingStream() {
  close();
}

StreamStatus DrawingStream::open(const std::string& fileName, Mode mode, uint32_t bufferBytes,
                                 OwnBox ownBox) {
  close();
  fileName_ = fileName;
  mapping_ = mappingOf(header());
  lastPen_ = 0;
  pointsWritten_ = 0;
  arcsWritten_ = 0;
  recordsRead_ = 0;
  tagPending_ = true;
  ownBox_ = EmptyBox1e35;
  keepOwnBox_ = ownBox;
  widenedFullBox_ = &header().fullBox;
  widenedDrawnBox_ = ownBox == OwnBox::Yes ? &ownBox_ : &header().drawnBox;
  cutPending_ = false;
  status_ = StreamStatus::Ok;
  const auto bytes =
      static_cast<int32_t>(std::clamp<uint32_t>(bufferBytes, 1, MaxStreamBufferBytes));
  if (!memory::claim(bytes)) {
    status_ = StreamStatus::OpenFailed;
    return status_;
  }
  claimedBytes_ = bytes;
  if (file_.open(fileName, mode, static_cast<uint32_t>(bytes)) != dos::kOk) {
    memory::release(claimedBytes_);
    claimedBytes_ = 0;
    status_ = StreamStatus::OpenFailed;
  }
  return status_;
}

void DrawingStream::close() {
  if (!file_.isOpen()) return;
  if (file_.close() != dos::kOk) fail(StreamStatus::WriteFailed);
  memory::release(claimedBytes_);
  claimedBytes_ = 0;
  if (!fileName_.empty() && fileName_.back() == '}') dos::erase(fileName_);
}

void DrawingStream::fail(StreamStatus status) {
  if (status_ == StreamStatus::Ok) status_ = status;
}

void DrawingStream::read(void* buffer, uint32_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (status_ == StreamStatus::Ok && file_.isOpen()) {
    uint32_t got = 0;
    if (file_.read(bytes, count, got) == dos::kOk && got == count) return;
  }
  std::fill(bytes, bytes + count, uint8_t{0});
  fail(StreamStatus::ReadFailed);
}

void DrawingStream::write(const void* buffer, uint32_t count) {
  if (status_ != StreamStatus::Ok) return;
  if (!file_.isOpen() || file_.write(buffer, count) != dos::kOk) fail(StreamStatus::WriteFailed);
}

void DrawingStream::seek(int64_t position) {
  if (status_ != StreamStatus::Ok) return;
  if (!file_.isOpen() || file_.seek(position) != dos::kOk) fail(StreamStatus::WriteFailed);
}

int64_t DrawingStream::size() {
  return file_.isOpen() ? file_.size() : -1;
}

void DrawingStream::truncate() {
  if (status_ != StreamStatus::Ok) return;
  if (!file_.isOpen() || file_.truncate() != dos::kOk) fail(StreamStatus::WriteFailed);
}

void DrawingStream::flush() {
  if (status_ != StreamStatus::Ok) return;
  if (!file_.isOpen() || file_.flush() != dos::kOk) fail(StreamStatus::WriteFailed);
}

void DrawingStream::writeHeader(const DrawingHeader& header) {
  const auto bytes = encodeHeader(header);
  write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Counts the read; on the reads that have something to look at, looks.
// Here, in line, the count and the test are all that most reads cost.
[[gnu::always_inline]] inline void DrawingStream::progressCheck() {
  ++state.progressTick;
  if (state.progressTick < ProgressInterval && state.progressTick % EscLookInterval != 0) {
    return;
  }
  progressLook();
}

void DrawingStream::readRecord() {
  // Nearly every record lies whole in the file's buffer and is decoded
  // there; one that straddles the buffer's end, or a failed stream, takes
  // the general way below.
  const uint8_t* at = nullptr;
  const uint32_t buffered = status_ == StreamStatus::Ok ? file_.buffered(at) : 0;
  const uint8_t bufferedTag = buffered > 0 ? at[0] : 0;
  uint32_t bytes = 0;
  if (bufferedTag == PointTag && buffered > PointRecord::kSize) {
    state.currentPoint = mappedPoint(mapping_, at + 1);
    bytes = 1 + PointRecord::kSize;
  } else if (bufferedTag == ArcTag && buffered > ArcRecord::kSize) {
    state.currentArc = mappedArc(mapping_, at + 1);
    bytes = 1 + ArcRecord::kSize;
  }
  if (bytes > 0) {
    state.currentTag = bufferedTag;
    file_.skip(bytes);
    ++recordsRead_;
    progressCheck();
    return;
  }
  uint8_t tag = 0;
  read(&tag, 1);
  state.currentTag = tag;
  // The tag is read here, so the body readers must not read one.
  tagPending_ = false;
  if (tag == PointTag) {
    readPoint(state.currentPoint);
  } else if (tag == ArcTag) {
    readArc(state.currentArc);
  }
  tagPending_ = true;
}

uint8_t DrawingStream::readStoredRecord(PointRecord& point, ArcRecord& arc) {
  // In the file's buffer, as readRecord does.
  const uint8_t* at = nullptr;
  const uint32_t buffered = status_ == StreamStatus::Ok ? file_.buffered(at) : 0;
  const uint8_t bufferedTag = buffered > 0 ? at[0] : 0;
  if (bufferedTag == PointTag && buffered > PointRecord::kSize) {
    point = storedPoint(at + 1);
    file_.skip(1 + PointRecord::kSize);
    return bufferedTag;
  }
  if (bufferedTag == ArcTag && buffered > ArcRecord::kSize) {
    arc = storedArc(at + 1);
    file_.skip(1 + ArcRecord::kSize);
    return bufferedTag;
  }
  uint8_t tag = 0;
  read(&tag, 1);
  if (status_ != StreamStatus::Ok) return 0;
  if (tag == PointTag) {
    std::array<uint8_t, PointRecord::kSize> body{};
    read(body.data(), static_cast<uint32_t>(body.size()));
    point = storedPoint(body.data());
  } else if (tag == ArcTag) {
    std::array<uint8_t, ArcRecord::kSize> body{};
    read(body.data(), static_cast<uint32_t>(body.size()));
    arc = storedArc(body.data());
  }
  return tag;
}

void DrawingStream::readBody(uint8_t* body, uint32_t count) {
  if (tagPending_) {
    uint8_t tag = 0;
    read(&tag, 1);
  }
  read(body, count);
}

void DrawingStream::readPoint(PointRecord& point) {
  std::array<uint8_t, PointRecord::kSize> body{};
  readBody(body.data(), static_cast<uint32_t>(body.size()));
  point = mappedPoint(mapping_, body.data());
  ++recordsRead_;
  progressCheck();
}

void DrawingStream::readArc(ArcRecord& arc) {
  std::array<uint8_t, ArcRecord::kSize> body{};
  readBody(body.data(), static_cast<uint32_t>(body.size()));
  arc = mappedArc(mapping_, body.data());
  ++recordsRead_;
  progressCheck();
}

// The progress bar and a look at the keys every 1000 reads; the Esc
// watcher's flag every EscLookInterval reads.
void DrawingStream::progressLook() {
  if (state.progressTick >= ProgressInterval) {
    ui::ShowProgress(state.recordIndex);
    state.progressTick = 0;
    if (ui::KeyWaiting()) {
      // The key is taken whole from the BIOS buffer, without the key
      // reader's accelerators: a pass must not stop for a window or wait
      // for a second key.
      ui::currentKey().code = keyboard::readKey().code;
      if (ui::currentKey().code == ui::KEY_ESC) status_ = StreamStatus::Aborted;
    }
  }
  if (state.progressTick % EscLookInterval == 0 && ui::escPressed()) {
    status_ = StreamStatus::Aborted;
  }
}

void DrawingStream::writeRecord() {
  if (state.currentTag == PointTag) {
    writePoint(state.currentPoint);
  } else if (state.currentTag == ArcTag) {
    writeArc(state.currentArc);
  }
}

void writeStoredRecord(dos::FileStream& file, uint8_t tag, const PointRecord& point,
                       const ArcRecord& arc) {
  if (tag != PointTag && tag != ArcTag) return;
  std::array<uint8_t, 1 + ArcRecord::kSize> spare{};
  const uint32_t count = tag == PointTag ? 1 + PointRecord::kSize : 1 + ArcRecord::kSize;
  uint8_t* const room = file.room(count);
  uint8_t* const bytes = room != nullptr ? room : spare.data();
  bytes[0] = tag;
  uint8_t* body = bytes + 1;
  if (tag == PointTag) {
    storeSingle(body + kPointXAt, point.x);
    storeSingle(body + kPointYAt, point.y);
    body[kPointPenAt] = point.pen;
  } else {
    body[kArcTurnAt] = arc.counterClockwise;
    storePoint(body + kArcStartAt, arc.start);
    storePoint(body + kArcEndAt, arc.end);
    storePoint(body + kArcCentreAt, arc.centre);
    body[kArcPenAt] = arc.pen;
  }
  if (room != nullptr) {
    file.wrote(count);
  } else {
    file.write(spare.data(), count);
  }
}

// Records are coded straight into the file's buffer when they fit there
// (nearly always): coding them on the stack and copying them over cost more
// than the rest of a write.
[[gnu::always_inline]] inline void DrawingStream::writeTaggedPoint(const PointRecord& point) {
  constexpr uint32_t kBytes = 1 + PointRecord::kSize;
  std::array<uint8_t, kBytes> spare{};
  uint8_t* const room = status_ == StreamStatus::Ok ? file_.room(kBytes) : nullptr;
  uint8_t* const bytes = room != nullptr ? room : spare.data();
  bytes[0] = PointTag;
  uint8_t* body = bytes + 1;
  storeSingle(body + kPointXAt, point.x);
  storeSingle(body + kPointYAt, point.y);
  body[kPointPenAt] = point.pen;
  if (room != nullptr) {
    file_.wrote(kBytes);
  } else {
    write(spare.data(), kBytes);
  }
}

void DrawingStream::writePoint(const PointRecord& point) {
  if (lastPen_ == MovePen && point.pen > MovePen) {
    // A contour starts: a move to its first point and a cut of length zero
    // there, which puts the pen down in the contour's colour.
    writeTaggedPoint({point.x, point.y, MovePen});
    writeTaggedPoint(point);
    widenByPoint(point);
    pointsWritten_ += 2;
  } else if (lastPen_ > MovePen) {
    // Inside a contour, or the first move after it.
    writeTaggedPoint(point);
    widenByPoint(point);
    pointsWritten_ += 1;
  }
  // A move after a move is not stored: the next contour brings its own.
  lastPen_ = point.pen;
}

void DrawingStream::writeArc(const ArcRecord& arc) {
  constexpr uint32_t kBytes = 1 + ArcRecord::kSize;
  std::array<uint8_t, kBytes> spare{};
  uint8_t* const room = status_ == StreamStatus::Ok ? file_.room(kBytes) : nullptr;
  uint8_t* const bytes = room != nullptr ? room : spare.data();
  bytes[0] = ArcTag;
  uint8_t* body = bytes + 1;
  body[kArcTurnAt] = arc.counterClockwise;
  storePoint(body + kArcStartAt, arc.start);
  storePoint(body + kArcEndAt, arc.end);
  storePoint(body + kArcCentreAt, arc.centre);
  body[kArcPenAt] = arc.pen;
  if (room != nullptr) {
    file_.wrote(kBytes);
  } else {
    write(spare.data(), kBytes);
  }
  arcsWritten_ += 1;
  widenByArc(arc);
  lastPen_ = arc.pen;
}

void DrawingStream::finish() {
  writeTaggedPoint(closingMove(mapping_));
  lastPen_ = MovePen;
  pointsWritten_ += 1;
  flush();
  if (cutPending_) {
    truncate();
    cutPending_ = false;
  }
}

WriteMark DrawingStream::mark() const {
  const DrawingHeader& working = header();
  return {position(), pointsWritten_,  arcsWritten_,
          lastPen_,   working.fullBox, keepOwnBox_ == OwnBox::Yes ? ownBox_ : working.drawnBox};
}

void DrawingStream::rewindTo(const WriteMark& mark) {
  // Cutting the file at every rewind would write out the buffer each time;
  // what follows overwrites the bytes, and finish() cuts what is left.
  if (mark.position < position()) cutPending_ = true;
  seek(mark.position);
  pointsWritten_ = mark.pointsWritten;
  arcsWritten_ = mark.arcsWritten;
  lastPen_ = mark.lastPen;
  DrawingHeader& working = header();
  working.fullBox = mark.fullBox;
  (keepOwnBox_ == OwnBox::Yes ? ownBox_ : working.drawnBox) = mark.drawnBox;
}

// With its own box the stream widens that box in the place of the header's
// drawnBox, so that fullBox still grows and drawnBox stays as it was.
void DrawingStream::widenByPoint(const PointRecord& point) {
  if (widenedFullBox_ != nullptr) [[likely]] {
    addPointToBoxes(*widenedFullBox_, *widenedDrawnBox_, point.x, point.y, point.pen);
    return;
  }
  DrawingHeader& working = header();
  ExtentsBox& drawn = keepOwnBox_ == OwnBox::Yes ? ownBox_ : working.drawnBox;
  addPointToBoxes(working.fullBox, drawn, point.x, point.y, point.pen);
}

void DrawingStream::widenByArc(const ArcRecord& arc) {
  DrawingHeader& working = header();
  ExtentsBox& drawn = keepOwnBox_ == OwnBox::Yes ? ownBox_ : working.drawnBox;
  addArcToBoxes(working.fullBox, drawn, arc);
}

uint8_t& currentTag() {
  return state.currentTag;
}
PointRecord& currentPoint() {
  return state.currentPoint;
}
ArcRecord& currentArc() {
  return state.currentArc;
}
float& currentArcRadius() {
  return state.currentArcRadius;
}
int32_t& recordIndex() {
  return state.recordIndex;
}
uint16_t& progressTick() {
  return state.progressTick;
}

bool readNextRecord(DrawingStream& input) {
  while (true) {
    ++recordIndex();
    input.readRecord();
    if (input.status() != StreamStatus::Ok) return false;
    if (currentTag() == PointTag || currentTag() == ArcTag) return true;
  }
}

uint32_t redrawBufferBytes(int32_t largestFreeBlock) {
  if (largestFreeBlock >= kRedrawWholeBlockBelow) return kRedrawBufferBytes;
  return std::clamp<uint32_t>(static_cast<uint32_t>(std::max(largestFreeBlock, 0)), 0,
                              MaxStreamBufferBytes);
}

StreamBufferPair recolourBufferBytes(int32_t largestFreeBlock) {
  if (largestFreeBlock >= kRecolourShareBelow) {
    return {kRecolourBufferBytes, kRecolourBufferBytes};
  }
  const auto free = static_cast<uint32_t>(std::max(largestFreeBlock, 0));
  const uint32_t input = free / 2;
  return {input, (free - input) / 2};
}

void initStream() {
  state = State{};
}

}  // namespace drawing
