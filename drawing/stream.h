// The drawing stream: the one way records of a drawing file are read and
// written. Reading maps every coordinate to drawing units with the scale and
// offset of the working header; writing keeps each contour in one shape (a
// move, a zero-length cut, then cuts and arcs), counts what it writes and
// widens the header's boxes. Long passes show their progress every 1000
// records read and stop when the user presses Esc.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/format.h"
#include "platform/file_stream.h"

namespace drawing {

// A stream buffer never takes more than this.
inline constexpr uint32_t MaxStreamBufferBytes = 65520;
// The records start behind the header.
inline constexpr int64_t RecordsStart = static_cast<int64_t>(DrawingHeader::kSize);
// Reads between two updates of the progress bar and two looks at the keys.
inline constexpr uint16_t ProgressInterval = 1000;
// Reads between two looks at the Esc watcher's flag. A look asks the
// platform to hand on the keyboard's events, which costs more than reading
// a record; 16 records pass in well under a microsecond, so Esc still stops
// a pass at once.
inline constexpr uint16_t EscLookInterval = 16;

// The state of a stream. Once it is not Ok every read delivers zero bytes
// and every write does nothing.
enum class StreamStatus : int8_t {
  Ok = 0,
  OpenFailed = -2,   // the file could not be opened (or its buffer had no room)
  ReadFailed = -3,   // a read went past the end of the data, or failed
  WriteFailed = -4,  // a write (or the seek or flush behind it) failed
  Aborted = -10,     // the user pressed Esc
};

// Where a writer stands between two records: the position the next record
// goes to, what the stream has counted, the pen it last wrote and the boxes
// as its writes have widened them so far. A pass that may take back records
// it has just written keeps the mark taken in front of them.
struct WriteMark {
  int64_t position = 0;
  int32_t pointsWritten = 0;
  int32_t arcsWritten = 0;
  uint8_t lastPen = 0;
  ExtentsBox fullBox;   // the working header's
  ExtentsBox drawnBox;  // the working header's, or the stream's own box
};

// Whether the drawn geometry written through a stream widens the header's
// drawnBox (the usual case) or the stream's own box, for passes that split
// a drawing and need the extents of each part apart.
enum class OwnBox : uint8_t { No, Yes };

class DrawingStream {
 public:
  // Open for reading, for reading and writing, or create. Working files in
  // the temporary directory are created with Mode::CreatePrivate.
  using Mode = dos::FileStream::Mode;

  DrawingStream() = default;
  DrawingStream(const DrawingStream&) = delete;
  DrawingStream& operator=(const DrawingStream&) = delete;
  // Closes the stream if the caller has not (deleting a "}" working file).
  ~DrawingStream();

  // Opens `fileName` with a buffer of `bufferBytes` (cut to 1..65520),
  // claimed from the free memory; copies the scale and offset of the working
  // header and starts every counter at 0. Reads nothing: readers seek to
  // RecordsStart first, writers of a new drawing write the header first.
  // A file that cannot be opened, or a buffer that does not fit in the free
  // memory, leaves the status at OpenFailed.
  StreamStatus open(const std::string& fileName, Mode mode, uint32_t bufferBytes,
                    OwnBox ownBox = OwnBox::No);
  // Flushes, closes the file and gives the buffer back; then deletes the
  // file when its name ends in "}" (the ".{T}" working files).
  void close();
  bool isOpen() const { return file_.isOpen(); }

  // Bytes, as they stand in the file. A read that fails, and every read
  // once the status is not Ok, fills `buffer` with zeros.
  void read(void* buffer, uint32_t count);
  void write(const void* buffer, uint32_t count);
  void seek(int64_t position);
  int64_t position() const { return file_.position(); }
  int64_t size();
  // Cuts the file at the current position.
  void truncate();
  void flush();
  // The 313 header bytes, at the current position.
  void writeHeader(const DrawingHeader& header);

  // Reads a tag into currentTag(), then the body of a point into
  // currentPoint() or of an arc into currentArc(); any other tag reads
  // nothing more.
  void readRecord();
  // A point or arc body (after its tag unless readRecord read the tag),
  // mapped to drawing units, then the progress check. readArc leaves the
  // stored radius in currentArcRadius().
  void readPoint(PointRecord& point);
  void readArc(ArcRecord& arc);

  // The record at the current position as the file stores it, for readers
  // that map records themselves (the redraw): no mapping, no count, no
  // progress check. Answers its tag, 0 when not even that could be read;
  // a point's body goes to `point`, an arc's to `arc`, any other tag reads
  // nothing more. A body cut short leaves the status at ReadFailed.
  uint8_t readStoredRecord(PointRecord& point, ArcRecord& arc);

  // Writes currentPoint() or currentArc() as currentTag() says.
  void writeRecord();
  // A point: a contour's first drawn point brings a move to itself, a move
  // after a move is dropped. Written unmapped; widens the boxes.
  void writePoint(const PointRecord& point);
  // An arc, whatever came before it; widens the boxes.
  void writeArc(const ArcRecord& arc);
  // The closing move, to the point that the stream's offset and scale take
  // to the origin, and a flush. Once, after the last record. After a
  // rewindTo the file is cut behind the closing move.
  void finish();

  // The writer's place now, for a later rewindTo.
  WriteMark mark() const;
  // Takes back every record written since `mark`: the next write goes to
  // its position, and the counts, the last pen and the boxes are what they
  // were there. The boxes come back exactly when nothing but this stream
  // widened them in between. The bytes behind the position stay until they
  // are written over or finish() cuts the file.
  void rewindTo(const WriteMark& mark);

  StreamStatus status() const { return status_; }
  const std::string& fileName() const { return fileName_; }
  float scaleX() const { return mapping_.scaleX; }
  float scaleY() const { return mapping_.scaleY; }
  float offsetX() const { return mapping_.offsetX; }
  float offsetY() const { return mapping_.offsetY; }
  uint8_t lastPen() const { return lastPen_; }
  int32_t pointsWritten() const { return pointsWritten_; }
  int32_t arcsWritten() const { return arcsWritten_; }
  int32_t recordsRead() const { return recordsRead_; }
  // The drawn geometry written through this stream when it was opened with
  // OwnBox::Yes; the 1e35 empty box otherwise.
  const ExtentsBox& ownBox() const { return ownBox_; }

 private:
  void fail(StreamStatus status);
  void readBody(uint8_t* body, uint32_t count);
  void writeTaggedPoint(const PointRecord& point);
  void widenByPoint(const PointRecord& point);
  void widenByArc(const ArcRecord& arc);
  void progressCheck();
  void progressLook();

  dos::FileStream file_;
  StreamStatus status_ = StreamStatus::Ok;
  int32_t claimedBytes_ = 0;  // the buffer's share of the free memory
  CoordinateMapping mapping_;
  uint8_t lastPen_ = 0;
  int32_t pointsWritten_ = 0;
  int32_t arcsWritten_ = 0;
  int32_t recordsRead_ = 0;
  std::string fileName_;
  bool tagPending_ = true;  // the next point or arc read starts with its tag
  ExtentsBox ownBox_ = EmptyBox1e35;
  OwnBox keepOwnBox_ = OwnBox::No;
  // The boxes that points written widen, found when the stream is opened:
  // the working header's fullBox, and its drawnBox or ownBox_.
  ExtentsBox* widenedFullBox_ = nullptr;
  ExtentsBox* widenedDrawnBox_ = nullptr;
  bool cutPending_ = false;  // a rewind left bytes behind the write position
};

// A record body as the file stores it, without the mapping, coded the way
// the stream codes its own reads: for readers that map records themselves
// (the redraw). `body` holds PointRecord::kSize or ArcRecord::kSize bytes.
PointRecord storedPoint(const uint8_t* body);
ArcRecord storedArc(const uint8_t* body);

// The point or arc, with its tag first, into `file` as it is: no contour
// rules, no count, no box. For passes that write each record exactly as
// they made it into a file that is no drawing stream (a new drawing beside
// the old one). A tag that is neither writes nothing.
void writeStoredRecord(dos::FileStream& file, uint8_t tag, const PointRecord& point,
                       const ArcRecord& arc);

// The record every record loop works on, shared by the whole program: the
// tag last read, the point or arc body, and the stored (unmapped) radius of
// the last arc read.
uint8_t& currentTag();
PointRecord& currentPoint();
ArcRecord& currentArc();
float& currentArcRadius();
// The number of the record the running loop works on (kept by the loops;
// the progress bar shows it), and the reads since the bar was last drawn.
int32_t& recordIndex();
uint16_t& progressTick();

// The next point or arc of `input` into the shared record, counted in
// recordIndex(); a byte that is neither tag is passed over. False at the
// end of the records or once the stream has stopped (its status says why).
bool readNextRecord(DrawingStream& input);

// Buffer sizes from the largest free memory block. The redraw's one reading
// stream takes 65280 bytes, or the whole block when it is below 65535 bytes
// (cut to the 65520 a buffer may have).
uint32_t redrawBufferBytes(int32_t largestFreeBlock);
// Recolouring's two streams take 61440 bytes each; below 122880 bytes the
// input takes half of the block and the output half of what is then left.
struct StreamBufferPair {
  uint32_t inputBytes = 0;
  uint32_t outputBytes = 0;
};
StreamBufferPair recolourBufferBytes(int32_t largestFreeBlock);

// Resets the shared record and counters.
void initStream();

}  // namespace drawing
