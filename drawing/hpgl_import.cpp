// The HPGL import: executes the instructions the reader finds, writes one
// point record per accepted point to the new drawing file through a plain
// buffered file stream, widens the header's boxes and draws the preview.
#include "drawing/hpgl_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "app/main_loop.h"
#include "drawing/format.h"
#include "drawing/hpgl_extended.h"
#include "drawing/hpgl_read_ahead.h"
#include "drawing/hpgl_reader.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/file_stream.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace drawing {
namespace {

// Both file buffers: 65280 bytes, or half of the largest free block less 10
// bytes when that block is below 131090 bytes.
constexpr uint32_t kFileBufferBytes = 65280;
constexpr int32_t kShareBlockBelow = 131090;
constexpr int32_t kShareLessBytes = 10;
// The records go to the drawing's stream in pieces of about the size the
// plot file is read in.
constexpr uint32_t kPieceBytes = HpglReadAhead::kPieceBytes;
constexpr std::size_t kTaggedPointBytes = 1 + PointRecord::kSize;
constexpr std::size_t kRecordsPerPiece = kPieceBytes / kTaggedPointBytes;
constexpr std::size_t kTaggedArcBytes = 1 + ArcRecord::kSize;
// The preview draws an arc record as chords of at most this many degrees.
constexpr double kPreviewChordDegrees = 10.0;
// Points written between two updates of the progress bar.
constexpr uint16_t kPointsPerProgress = 250;
// Preview points farther out than this (in pixels) are drawn by clipping
// the line to it first, so that huge coordinates stay within int; beyond
// kFarPx they are held there.
constexpr int64_t kPreviewLimitPx = int64_t{1} << 30;
constexpr double kLimitPx = static_cast<double>(kPreviewLimitPx);
constexpr double kFarPx = 4e18;

// The import state of the rules, one set for the whole import.
struct ImportState {
  bool relativeMode = false;
  bool penDown = false;
  uint8_t pen = 0;
  bool penSelected = false;
  bool penChanged = false;
  float currentX = 0.0f;
  float currentY = 0.0f;
  float lastAbsX = 0.0f;
  float lastAbsY = 0.0f;
  float lastAbsZ = 0.0f;
  float depthValue = 0.0f;
  int64_t skipped = 0;
  uint16_t sinceProgress = 0;
};

struct State {
  ImportState import;
  int32_t recordLimit = MaxImportRecords;
};
State state;

// The drawing has colours 0..8; a pen above 8 cuts in the highest.
uint8_t colourOfPen(uint8_t pen) {
  return std::min<uint8_t>(pen, ColourCount - 1);
}

// A relative step added to a position that is already huge stays at the
// largest single instead of becoming infinite.
float addSaturated(float position, float step) {
  const double sum = static_cast<double>(position) + static_cast<double>(step);
  constexpr double kMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(sum, -kMax, kMax));
}

// The buffer size of both files for the largest free block.
int32_t fileBufferBytes(int32_t largestFreeBlock) {
  if (largestFreeBlock < kShareBlockBelow) return largestFreeBlock / 2 - kShareLessBytes;
  return static_cast<int32_t>(kFileBufferBytes);
}

// The memory of the two file buffers, given back when the import ends.
class BufferClaim {
 public:
  explicit BufferClaim(int32_t bytes) {
    if (bytes < 1 || !memory::claim(bytes)) return;
    if (!memory::claim(bytes)) {
      memory::release(bytes);
      return;
    }
    bytes_ = bytes;
  }
  ~BufferClaim() { memory::release(2 * bytes_); }
  BufferClaim(const BufferClaim&) = delete;
  BufferClaim& operator=(const BufferClaim&) = delete;
  bool ok() const { return bytes_ > 0; }
  uint32_t bytes() const { return static_cast<uint32_t>(bytes_); }

 private:
  int32_t bytes_ = 0;
};

// The preview's lines in the drawing area: from the previous record's
// pixel to this one's, cuts solid in their pen's colour, moves dashed.
class Preview {
 public:
  void start(float zoom, float aspectRatio) {
    zoomX_ = static_cast<double>(zoom) * static_cast<double>(aspectRatio);
    zoom_ = zoom;
    baseline_ = gfx::maxY() - view::AreaTop;
    previousX_ = gfx::getX();
    previousY_ = gfx::getY();
    copyMode_ = gfx::writeMode() == gfx::WriteMode::Copy;
    for (uint8_t pen = 0; pen < ColourCount; ++pen) colours_[pen] = view::penScreenColour(pen);
    // The clip in the viewport's own pixels: the viewport where it clips,
    // within the screen.
    const gfx::ViewportSettings v = gfx::viewSettings();
    const int64_t left = v.clip ? std::max(v.x1, 0) : 0, top = v.clip ? std::max(v.y1, 0) : 0;
    const int64_t right = v.clip ? std::min(v.x2, gfx::maxX()) : gfx::maxX();
    const int64_t bottom = v.clip ? std::min(v.y2, gfx::maxY()) : gfx::maxY();
    clip_ = {left - v.x1, top - v.y1, right - v.x1, bottom - v.y1};
  }

  void draw(const PointRecord& record) {
    const int64_t x = toPixel(static_cast<double>(record.x) * zoomX_);
    const int64_t y = baseline_ - toPixel(static_cast<double>(record.y) * zoom_);
    const bool cut = record.pen > 0;
    const int colour = colours_[std::min<uint8_t>(record.pen, ColourCount - 1)];
    const uint64_t stepX = static_cast<uint64_t>(x - previousX_) + 1;  // 0..2 for a step of -1..1
    const uint64_t stepY = static_cast<uint64_t>(y - previousY_) + 1;
    if (stepX <= 2 && stepY <= 2 && copyMode_ && inRange(x) && inRange(y)) {
      // A step of at most one pixel, the usual one in dense curves, drawn
      // pixel by pixel with the pixels the line would give: a move draws
      // none (its dash pattern starts with two gaps), a cut its two ends.
      // The first has its colour already when the cut before ended there
      // in the same colour. The second is drawn even when it is the first
      // (the pen stayed on its pixel), which has its colour by then: a
      // test for that would be mispredicted about as often as it is made.
      if (cut) {
        if (!lastWasCut_ || lastColour_ != colour) {
          gfx::putPixel(static_cast<int>(previousX_), static_cast<int>(previousY_), colour);
        }
        gfx::putPixel(static_cast<int>(x), static_cast<int>(y), colour);
      }
    } else {
      if (cut != cutStyle_ || !styleSet_) {
        gfx::setLineStyle(cut ? gfx::LineStyle::Solid : gfx::LineStyle::User, view::MoveLinePattern,
                          1);
        cutStyle_ = cut;
        styleSet_ = true;
      }
      gfx::setColour(colour);
      line(previousX_, previousY_, x, y);
    }
    previousX_ = x;
    previousY_ = y;
    lastWasCut_ = cut;
    lastColour_ = colour;
  }

  void finish() {
    gfx::setLineStyle(gfx::LineStyle::Solid, 0, 1);
    if (inRange(previousX_) && inRange(previousY_)) {
      gfx::moveTo(static_cast<int>(previousX_), static_cast<int>(previousY_));
    }
  }

 private:
  static bool inRange(int64_t v) { return v >= -kPreviewLimitPx && v <= kPreviewLimitPx; }

  // To the nearest whole pixel, halves away from zero, as the view's
  // mapping rounds. Far beyond the screen (and for NaN) the value is held
  // at a limit no drawing can reach, which line() treats as far away.
  static int64_t toPixel(double v) {
    if (v > -kFarPx && v < kFarPx) [[likely]] {  // keeps the usual case in line
      return static_cast<int64_t>(v + std::copysign(0.5, v));
    }
    return v > 0.0 ? kFarPx : -kFarPx;
  }

  // A line whose ends may lie far outside int: the part inside the limit
  // square is drawn (Liang-Barsky clipping), which is all that can show.
  // A line whose box misses the clip draws no pixel: it is dropped here,
  // before the clipping below and the graphics' own, and their divisions.
  void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    if (std::max(x0, x1) < clip_.left || std::min(x0, x1) > clip_.right ||
        std::max(y0, y1) < clip_.top || std::min(y0, y1) > clip_.bottom) {
      return;
    }
    if (inRange(x0) && inRange(y0) && inRange(x1) && inRange(y1)) {
      gfx::line(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                static_cast<int>(y1));
      return;
    }
    const double fx0 = static_cast<double>(x0), fy0 = static_cast<double>(y0);
    const double dx = static_cast<double>(x1) - fx0, dy = static_cast<double>(y1) - fy0;
    double enter = 0.0, leave = 1.0;
    const std::array<std::pair<double, double>, 4> edges = {
        std::pair{-dx, fx0 + kLimitPx}, std::pair{dx, kLimitPx - fx0},
        std::pair{-dy, fy0 + kLimitPx}, std::pair{dy, kLimitPx - fy0}};
    for (const auto& [p, q] : edges) {
      if (p == 0.0) {
        if (q < 0.0) return;
        continue;
      }
      const double t = q / p;
      if (p < 0.0) {
        enter = std::max(enter, t);
      } else {
        leave = std::min(leave, t);
      }
    }
    if (enter > leave) return;
    const auto at = [](double from, double delta, double t) {
      return static_cast<int>(std::clamp(std::round(from + delta * t), -kLimitPx, kLimitPx));
    };
    gfx::line(at(fx0, dx, enter), at(fy0, dy, enter), at(fx0, dx, leave), at(fy0, dy, leave));
  }

  struct Clip {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
  };
  Clip clip_;
  double zoomX_ = 0.0;
  double zoom_ = 0.0;
  int64_t baseline_ = 0;
  int64_t previousX_ = 0;
  int64_t previousY_ = 0;
  std::array<int, ColourCount> colours_{};
  bool cutStyle_ = false;
  bool styleSet_ = false;
  bool copyMode_ = true;
  bool lastWasCut_ = false;  // the last line was a cut in lastColour_ ending at previous*
  int lastColour_ = -1;
};
static_assert((view::MoveLinePattern & 0xC000) == 0, "a move starts with two gaps");

// Executes the instructions: the pen rules, the repeat test, the records,
// the boxes, the preview and the progress bar.
class Importer final : public HpglPlotSink {
 public:
  // The boxes start as the working header's.
  Importer(dos::FileStream& drawingFile, int progressShift, const DrawingHeader& working)
      : drawingFile_(drawingFile),
        progressShift_(progressShift),
        fullBox_(working.fullBox),
        drawnBox_(working.drawnBox) {}

  // --- What the reader finds ---

  void penUp(bool bare) override {
    ImportState& s = state.import;
    markPenUsed();
    s.penChanged = s.penDown;
    s.depthValue = 0.0f;
    s.penDown = false;
    if (bare || s.penChanged) addCurrentPoint();
  }

  void penDown(bool bare) override {
    ImportState& s = state.import;
    markPenUsed();
    s.penChanged = !s.penDown;
    s.depthValue = header().nciBlock.colourDepth[s.pen];
    s.penDown = true;
    if (bare || s.penChanged) addCurrentPoint();
  }

  void plotAbsolute() override {
    markPenUsed();
    state.import.relativeMode = false;
  }

  void plotRelative() override {
    markPenUsed();
    state.import.relativeMode = true;
  }

  void selectPen(uint8_t pen) override {
    state.import.pen = colourOfPen(pen);
    state.import.penSelected = true;
  }

  void coordinates(std::span<const HpglPair> pairs) override {
    const ImportState& s = state.import;
    for (const HpglPair& pair : pairs) addPoint(pair.x, pair.y, s.depthValue, false);
  }

  // An arc record from the current point (the extended reader's arcs). It
  // follows the rules of a point written with the pen down: it is never
  // a repeat, it moves the current point to its end, and it widens the
  // boxes by what it sweeps.
  void arcTo(double centreX, double centreY, double endX, double endY,
             bool counterClockwise) override {
    ImportState& s = state.import;
    if (full_ || writeFailed_ || !s.penDown) return;
    if (!s.penSelected) {
      selectPen(1);
      markPenUsed();
    }
    ArcRecord arc;
    arc.counterClockwise = counterClockwise ? 1 : 0;
    arc.start = {s.currentX, s.currentY};
    arc.end = {static_cast<float>(endX), static_cast<float>(endY)};
    arc.centre = {static_cast<float>(centreX), static_cast<float>(centreY)};
    arc.pen = s.pen;
    ++written_;
    ++s.sinceProgress;
    s.currentX = arc.end.x;
    s.currentY = arc.end.y;
    s.lastAbsX = s.currentX;
    s.lastAbsY = s.currentY;
    s.lastAbsZ = s.depthValue;
    writeArcRecord(arc);
    addArcToBoxes(fullBox_, drawnBox_, arc);
    previewArc(arc);
    if (s.sinceProgress >= kPointsPerProgress) {
      ui::ShowProgress(static_cast<int32_t>(bytesRead_ >> progressShift_));
      s.sinceProgress = 0;
    }
    if (written_ >= state.recordLimit - 1) full_ = true;
  }

  bool endInstruction() override {
    if (escSeen_ || full_ || writeFailed_) stopped_ = true;
    return !stopped_;
  }

  // --- The import's frame ---

  // Polled as each piece of the plot file is taken in: Esc then ends the
  // import after the instruction in progress.
  void pollEsc() {
    if (ui::escPressed()) escSeen_ = true;
  }
  void setBytesRead(int64_t bytes) { bytesRead_ = bytes; }
  int64_t bytesRead() const { return bytesRead_; }
  // Esc has ended the reading at the end of an instruction.
  bool stopped() const { return stopped_; }
  // The drawing can take no more records but the closing point; or it
  // cannot be written. Either ends the reading at once.
  bool full() const { return full_; }
  bool writeFailed() const { return writeFailed_; }
  // The records written and the boxes they widen are kept here while the
  // import runs, out of the shared header and stream state that every
  // record would otherwise go through; this puts them there.
  void publish(DrawingHeader& working) const {
    working.fullBox = fullBox_;
    working.drawnBox = drawnBox_;
    recordIndex() = written_;
  }

  void startPreview(float zoom, float aspectRatio) { preview_.start(zoom, aspectRatio); }

  // The closing point: (0, 0) at depth 0 in the mode and pen state in
  // force. In relative mode it is written whatever the repeat test says:
  // readers take a drawing's last record as its move to the origin, so
  // dropping it would turn the last real record into that move.
  void addClosingPoint() {
    full_ = false;  // room for it was kept
    addPoint(0.0f, 0.0f, 0.0f, true);
    preview_.finish();
  }

  // Writes the records still held. Answers false when the drawing's
  // stream has failed.
  bool flushRecords() {
    if (pendingBytes_ > 0 && !writeFailed_) {
      if (drawingFile_.write(pending_.data(), static_cast<uint32_t>(pendingBytes_)) != dos::kOk) {
        writeFailed_ = true;
      }
    }
    pendingBytes_ = 0;
    return !writeFailed_;
  }

 private:
  void markPenUsed() { header().colourUsed[state.import.pen] = 1; }

  void addCurrentPoint() {
    const ImportState& s = state.import;
    if (s.relativeMode) {
      addPoint(0.0f, 0.0f, s.depthValue, false);
    } else {
      addPoint(s.currentX, s.currentY, s.depthValue, false);
    }
  }

  void addPoint(float x, float y, float z, bool closing) {
    ImportState& s = state.import;
    if (full_ || writeFailed_) return;
    int32_t& written = written_;
    // The repeat test.
    if (s.relativeMode) {
      if (x == 0.0f && y == 0.0f && !s.penChanged && !closing) {
        ++s.skipped;
        return;
      }
    } else if (x == s.lastAbsX && y == s.lastAbsY && z == s.lastAbsZ && written > 0 &&
               !s.penChanged) {
      ++s.skipped;
      return;
    }
    ++written;
    ++s.sinceProgress;
    if (s.relativeMode) {
      s.currentX = addSaturated(s.currentX, x);
      s.currentY = addSaturated(s.currentY, y);
      // The next absolute point is a repeat only of where the pen really
      // is, so a relative step also moves the point it is compared with.
      s.lastAbsX = s.currentX;
      s.lastAbsY = s.currentY;
    } else {
      s.lastAbsX = x;
      s.lastAbsY = y;
      s.currentX = x;
      s.currentY = y;
    }
    s.lastAbsZ = z;
    if (s.penDown && !s.penSelected) {
      selectPen(1);  // the pen goes down before any was chosen: "SP"
      markPenUsed();
    }
    const PointRecord record{s.currentX, s.currentY, s.penDown ? s.pen : MovePen};
    writeRecord(record);
    addPointToBoxes(fullBox_, drawnBox_, record.x, record.y, record.pen);
    preview_.draw(record);
    if (s.sinceProgress >= kPointsPerProgress) {
      ui::ShowProgress(static_cast<int32_t>(bytesRead_ >> progressShift_));
      s.sinceProgress = 0;
    }
    // Room is kept for the closing point.
    if (!closing && written >= state.recordLimit - 1) full_ = true;
  }

  void writeArcRecord(const ArcRecord& arc) {
    if (pendingBytes_ + kTaggedArcBytes > pending_.size()) flushRecords();
    const auto bytes = encodeTaggedArc(arc);
    std::copy(bytes.begin(), bytes.end(),
              pending_.begin() + static_cast<std::ptrdiff_t>(pendingBytes_));
    pendingBytes_ += kTaggedArcBytes;
    if (pendingBytes_ + kTaggedPointBytes > pending_.size()) flushRecords();
  }

  // The arc in the preview as chords from its start to its end.
  void previewArc(const ArcRecord& arc) {
    const double cx = arc.centre.x, cy = arc.centre.y;
    const double radius = std::hypot(arc.end.x - cx, arc.end.y - cy);
    const double from = std::atan2(arc.start.y - cy, arc.start.x - cx);
    double sweep = std::atan2(arc.end.y - cy, arc.end.x - cx) - from;
    if (arc.counterClockwise != 0) {
      while (sweep <= 0) sweep += 2 * std::numbers::pi;
    } else {
      while (sweep >= 0) sweep -= 2 * std::numbers::pi;
    }
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) /
                                               (kPreviewChordDegrees * std::numbers::pi / 180))));
    for (int i = 1; i < steps; ++i) {
      const double angle = from + sweep * i / steps;
      preview_.draw(PointRecord{static_cast<float>(cx + radius * std::cos(angle)),
                                static_cast<float>(cy + radius * std::sin(angle)), arc.pen});
    }
    preview_.draw(PointRecord{arc.end.x, arc.end.y, arc.pen});
  }

  // The tag and the point record, field by field as the record's layout
  // has them (x at 0, y at 4, pen at 8, little-endian), straight into the
  // pending bytes: this is the inner loop of every import.
  void writeRecord(const PointRecord& record) {
    static_assert(PointRecord::kSize == 9);
    uint8_t* out = pending_.data() + pendingBytes_;
    out[0] = PointTag;
    putLittleEndian(out + 1, std::bit_cast<uint32_t>(record.x));
    putLittleEndian(out + 5, std::bit_cast<uint32_t>(record.y));
    out[9] = record.pen;
    pendingBytes_ += kTaggedPointBytes;
    if (pendingBytes_ + kTaggedPointBytes > pending_.size()) flushRecords();
  }

  static void putLittleEndian(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
  }

  dos::FileStream& drawingFile_;
  int progressShift_ = 0;
  int32_t written_ = 0;  // records written, as recordIndex() counts them
  ExtentsBox fullBox_;
  ExtentsBox drawnBox_;
  int64_t bytesRead_ = 0;
  bool escSeen_ = false;
  bool stopped_ = false;
  bool full_ = false;
  bool writeFailed_ = false;
  Preview preview_;
  std::array<uint8_t, kRecordsPerPiece * kTaggedPointBytes + kTaggedArcBytes> pending_{};
  std::size_t pendingBytes_ = 0;
};

// The progress bar counts in 32 bits: a plot file beyond that is counted in
// units of 2^shift bytes.
int progressShiftFor(int64_t fileBytes) {
  int shift = 0;
  while ((fileBytes >> shift) > std::numeric_limits<int32_t>::max()) ++shift;
  return shift;
}

// Preparation of the screen: the frame and a cleared drawing area as the
// clipped viewport, the current position at its lower left corner (the
// origin of the preview), and the view's zoom set to the preview scale:
// initialScreenSize drawing units across the drawing area.
void prepareScreen() {
  ui::ClearScreen(ui::ClearAndDrawFrame);
  gfx::setViewport(view::AreaLeft, view::AreaTop, gfx::maxX(), gfx::maxY(), true);
  gfx::moveTo(0, gfx::maxY() - view::AreaTop);
  view::viewState().zoom = static_cast<float>(gfx::maxX() - view::AreaLeft) /
                           (1e-8f + settings::working().initialScreenSize);
}

// Reads the plot file through the reader into the importer until its end,
// Esc, a full drawing or a failure. The reader runs ahead on the worker
// thread; each piece's findings are handed on here in turn, with the Esc
// look and the bytes read for the progress bar taken before each piece.
ImportStatus readPlotFile(HpglReadAhead& reading, Importer& importer) {
  int64_t bytesRead = 0;
  while (true) {
    const HpglReadAhead::Piece piece = reading.nextPiece();
    importer.pollEsc();
    bytesRead += piece.got;
    importer.setBytesRead(bytesRead);
    reading.handOnPiece(importer);
    if (importer.writeFailed()) return ImportStatus::WriteFailed;
    if (importer.full()) return ImportStatus::RecordLimit;
    if (importer.stopped()) return ImportStatus::Stopped;
    if (piece.last()) {
      reading.handOnFinish(importer);
      if (importer.writeFailed()) return ImportStatus::WriteFailed;
      return piece.error != dos::kOk ? ImportStatus::ReadFailed : ImportStatus::Finished;
    }
  }
}

}  // namespace

ImportResult ImportPlotFile(const std::string& plotFileName, const std::string& drawingName) {
  return ImportPlotFile(plotFileName, drawingName, settings::hpglReaderOf(settings::record()));
}

ImportResult ImportPlotFile(const std::string& plotFileName, const std::string& drawingName,
                            settings::HpglReader reader) {
  ImportResult result;
  const std::string drawingFileName = drawingName + ".CWV";
  // Creating the drawing over the plot file would destroy it unread.
  const std::string plotHostPath = dos::hostPath(dos::fullPath(plotFileName));
  if (!plotHostPath.empty() && dos::hostPath(dos::fullPath(drawingFileName)) == plotHostPath) {
    result.status = ImportStatus::DrawingIsPlotFile;
    return result;
  }
  // The new drawing is written beside the one it may replace, and takes its
  // place only once it is whole.
  dos::ReplacingFile newDrawing;
  if (newDrawing.begin(drawingFileName) != dos::kOk) {
    result.status = ImportStatus::DrawingNotCreated;
    return result;
  }
  const BufferClaim buffers(fileBufferBytes(memory::maxAvail()));
  if (!buffers.ok()) {
    result.status = ImportStatus::NoMemory;
    return result;
  }
  dos::FileStream plotFile;
  if (plotFile.open(plotFileName, dos::FileStream::Mode::Read, buffers.bytes()) != dos::kOk) {
    result.status = ImportStatus::PlotFileUnreadable;
    return result;
  }
  if (newDrawing.openStream(buffers.bytes()) != dos::kOk) {
    result.status = ImportStatus::DrawingNotCreated;
    return result;
  }
  dos::FileStream& drawingFile = newDrawing.stream();
  // The records are written straight through while the import has its
  // rules and preview to see to.
  drawingFile.writeBehind();

  app::importBegins();
  state.import = ImportState{};
  recordIndex() = 0;
  const int64_t plotBytes = std::max<int64_t>(plotFile.size(), 0);
  const int progressShift = progressShiftFor(plotBytes);
  // A fresh header: nothing of the previous drawing's arcs, counts or
  // colours carries over into the new one. The previous one comes back
  // when no drawing is made.
  DrawingHeader& working = header();
  const DrawingHeader previousHeader = working;
  working = DefaultHeader;
  working.nciBlock = settings::record().nciDefaults;
  working.recordCount = static_cast<int32_t>(plotBytes >> progressShift);
  working.drawnBox = EmptyBox1e38;
  working.fullBox = EmptyBox1e38;
  const auto placeholder = encodeHeader(working);
  drawingFile.write(placeholder.data(), static_cast<uint32_t>(placeholder.size()));

  prepareScreen();
  Importer importer(drawingFile, progressShift, working);
  importer.startPreview(view::viewState().zoom, view::viewState().aspectRatio);
  ui::ShowProgress(0);
  ui::EscWatchStart();
  ImportStatus status = ImportStatus::Finished;
  if (reader == settings::HpglReader::Extended) {
    HpglReadAhead reading(plotFile, working.arcTolerance);
    status = readPlotFile(reading, importer);
  } else {
    HpglReadAhead reading(plotFile);
    status = readPlotFile(reading, importer);
  }
  ui::EscWatchStop();
  plotFile.close();

  if (status != ImportStatus::WriteFailed) importer.addClosingPoint();
  importer.publish(working);
  const int32_t written = recordIndex();
  if (status != ImportStatus::WriteFailed) {
    working.recordCount = written;
    working.scaleX = 1.0f;
    working.scaleY = 1.0f;
    working.offsetX = 0.0f;
    working.offsetY = 0.0f;
    rebuildFullBox(working);
    const auto headerBytes = encodeHeader(working);
    if (!importer.flushRecords() || drawingFile.seek(0) != dos::kOk ||
        drawingFile.write(headerBytes.data(), static_cast<uint32_t>(headerBytes.size())) !=
            dos::kOk) {
      status = ImportStatus::WriteFailed;
    }
  }
  if (drawingFile.close() != dos::kOk) status = ImportStatus::WriteFailed;
  if (status != ImportStatus::WriteFailed) ui::ShowEntityCount(written);
  // Nothing but the closing point (or, should it come to that, nothing at
  // all) is nothing to draw: no drawing, as when the drawing cannot be
  // written or take its name.
  const bool madeDrawing = status != ImportStatus::WriteFailed && written > 1;
  if (madeDrawing && newDrawing.putInPlace() != dos::kOk) {
    status = ImportStatus::WriteFailed;
  }

  result.status = status;
  result.written = written;
  result.skipped = state.import.skipped;
  result.bytesRead = importer.bytesRead();
  if (!madeDrawing || status == ImportStatus::WriteFailed) {
    newDrawing.discard();
    working = previousHeader;
    return result;
  }
  result.drawingLoaded = true;
  ui::DrawSidePanelValues();
  app::importLoadedDrawing();
  return result;
}

void setImportRecordLimit(int32_t records) {
  state.recordLimit = std::max<int32_t>(records, 2);
}

void initHpglImport() {
  state = State{};
}

}  // namespace drawing
