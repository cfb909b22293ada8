// The NC program writer: reads the drawing file record by record and writes
// each record as the G-code block, or blocks, the machine runs for it.
#include "files/nc_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/file_stream.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/main_screen.h"

namespace files {
namespace {

using drawing::ArcRecord;
using drawing::PointRecord;

// Buffers of the drawing's reading stream and the NC file's writing one.
constexpr uint32_t kReadBufferBytes = 16384;
constexpr uint32_t kWriteBufferBytes = drawing::MaxStreamBufferBytes;
// No controller takes a longer block.
constexpr std::size_t kMaxBlockLength = 250;
// A coordinate beyond this would not print as a plain decimal a
// controller reads.
constexpr double kLargestValue = 1e8;

// The numbers of a program in inches have 4 places, in millimetres 3.
int placesOf(NcUnits units) {
  return units == NcUnits::Inch ? 4 : 3;
}

// A depth as the machine takes it: the mark that the settings keep for a
// depth of 0 is 0.
double depthOf(float depth) {
  return depth == settings::ZeroDepthMark ? 0.0 : depth;
}

// Powers of ten for the printed places.
constexpr std::array<double, 5> kScale{1.0, 10.0, 100.0, 1000.0, 10000.0};

// A value in counts of the last printed place.
int64_t countsOf(double value, int places) {
  return std::llround(value * kScale[places]);
}

// Appends counts as a plain decimal with `places` places, no exponent and
// no "-0", at `at`; answers the end. Written by hand: the export prints
// several numbers for every record, and the C library's formatting would
// take most of its time.
char* putDecimal(char* at, int64_t counts, int places) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (counts < 0) *at++ = '-';
  uint64_t magnitude = counts < 0 ? 0 - static_cast<uint64_t>(counts) : counts;
  // The digits from the last, two at a time, into the end of `digits`.
  char digits[24];
  char* first = digits + sizeof digits;
  while (magnitude >= 100) {
    const std::size_t pair = 2 * (magnitude % 100);
    magnitude /= 100;
    *--first = kPairs[pair + 1];
    *--first = kPairs[pair];
  }
  if (magnitude >= 10) {
    *--first = kPairs[2 * magnitude + 1];
    *--first = kPairs[2 * magnitude];
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  // At least one digit in front of the point.
  while (digits + sizeof digits - first <= places) *--first = '0';
  const char* point = digits + sizeof digits - places;
  while (first < point) *at++ = *first++;
  *at++ = '.';
  while (first < digits + sizeof digits) *at++ = *first++;
  return at;
}

std::string decimalOf(int64_t counts, int places) {
  char text[32];
  return std::string(text, putDecimal(text, counts, places));
}

// Text for a comment: controllers end a comment at ")" and take no "(".
std::string commentText(const std::string& text) {
  std::string clean;
  for (const char c : text) {
    clean.push_back(c == '(' || c == ')' || static_cast<unsigned char>(c) < 32 ? ' ' : c);
  }
  return clean;
}

// The drawing's name as the comment shows it: the file name without its
// folder.
std::string drawingNameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Which pens the drawing's header says are used, cutting pens only.
bool penUsed(const drawing::DrawingHeader& header, int pen) {
  return pen > 0 && pen < drawing::ColourCount && header.colourUsed[pen] != 0;
}

// What the machine cannot run, as one line; empty when it can.
std::string refusalOf(const drawing::DrawingHeader& header) {
  const settings::NciParameters& nci = header.nciBlock;
  if (!(nci.plungeRate > 0.0f)) return "The plunge rate is 0: the tool cannot plunge.";
  for (int pen = 1; pen < drawing::ColourCount; ++pen) {
    if (!penUsed(header, pen)) continue;
    if (!(nci.colourFeedrate[pen] > 0.0f)) {
      return "Colour " + std::to_string(pen) + " is used but its feedrate is 0.";
    }
    if (depthOf(nci.colourDepth[pen]) > nci.rapidDepth) {
      return "Colour " + std::to_string(pen) + "'s depth is above the rapid depth.";
    }
  }
  return {};
}

// One block as it is put together: the characters in a fixed buffer, with
// room for the longest block and a number beyond it.
struct Block {
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  std::array<char, 320> text;
  char* end = text.data();
  Block& add(const char* words) {
    while (*words != 0) *end++ = *words++;
    return *this;
  }
  Block& add(const std::string& words) {
    const std::size_t room = text.data() + text.size() - 1 - end;
    const std::size_t n = std::min(words.size(), room);
    std::memcpy(end, words.data(), n);
    end += n;
    return *this;
  }
  std::size_t size() const { return static_cast<std::size_t>(end - text.data()); }
};

// The writer of the program's blocks: numbers them and keeps the position,
// depth and feedrate the machine has reached.
class ProgramWriter {
 public:
  ProgramWriter(dos::FileStream& out, const settings::NciParameters& nci, NcUnits units)
      : out_(out), nci_(nci), places_(placesOf(units)), number_(nci.startSequence) {
    rapid_ = counts(nci.rapidDepth);
    plunge_ = counts(nci.plungeRate);
    for (int pen = 1; pen < drawing::ColourCount; ++pen) {
      depth_[pen] = counts(depthOf(nci.colourDepth[pen]));
      feed_[pen] = counts(nci.colourFeedrate[pen]);
    }
  }

  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }

  // A line with no block number.
  void line(const std::string& text) {
    Block b;
    b.add(text);
    put(b);
  }
  // A block, numbered when the increment is not 0.
  void block(const std::string& words) {
    Block b;
    start(b);
    b.add(words);
    put(b);
  }

  // A value in counts, checked to print as a plain decimal.
  int64_t counts(double value) {
    if (!(std::fabs(value) < kLargestValue)) {
      fail("A coordinate or parameter is too large for an NC program.");
      return 0;
    }
    return countsOf(value, places_);
  }
  std::string number(double value) { return decimalOf(counts(value), places_); }

  // Up to the rapid depth, unless there already.
  void retract() {
    if (atRapid_) return;
    Block b;
    start(b);
    number(b.add("G0 Z"), rapid_);
    put(b);
    atRapid_ = true;
    cuttingPen_ = 0;
  }

  void move(double x, double y) {
    retract();
    const int64_t cx = counts(x);
    const int64_t cy = counts(y);
    if (known_ && cx == x_ && cy == y_) return;
    Block b;
    start(b);
    number(b.add("G0 X"), cx);
    number(b.add(" Y"), cy);
    put(b);
    x_ = cx;
    y_ = cy;
    known_ = true;
  }

  // Down to the pen's depth where the tool stands, unless there already.
  void plungeFor(uint8_t pen) {
    if (!atRapid_ && pen == cuttingPen_) return;
    Block b;
    start(b);
    number(b.add("G1 Z"), depth_[pen]);
    number(b.add(" F"), plunge_);
    put(b);
    feedNow_ = plunge_;
    atRapid_ = false;
    cuttingPen_ = pen;
  }

  void cut(double x, double y, uint8_t pen) {
    plungeFor(pen);
    const int64_t cx = counts(x);
    const int64_t cy = counts(y);
    if (known_ && cx == x_ && cy == y_) return;
    Block b;
    start(b);
    number(b.add("G1 X"), cx);
    number(b.add(" Y"), cy);
    feedFor(b, pen);
    put(b);
    x_ = cx;
    y_ = cy;
    known_ = true;
  }

  void arc(const ArcRecord& arc) {
    // A cut to the arc's start if the tool is not there.
    cut(arc.start.x, arc.start.y, arc.pen);
    const int64_t endX = counts(arc.end.x);
    const int64_t endY = counts(arc.end.y);
    // The centre on the printed grid, moved to one of its eight neighbours
    // only when that brings the printed start and end to clearly more equal
    // radii: the controller checks that they agree.
    const int64_t centreX = counts(arc.centre.x);
    const int64_t centreY = counts(arc.centre.y);
    const auto radiusError = [&](int64_t cx, int64_t cy) {
      const double sx = static_cast<double>(cx - x_);
      const double sy = static_cast<double>(cy - y_);
      const double ex = static_cast<double>(cx - endX);
      const double ey = static_cast<double>(cy - endY);
      return std::fabs(std::sqrt(sx * sx + sy * sy) - std::sqrt(ex * ex + ey * ey));
    };
    int64_t bestX = centreX;
    int64_t bestY = centreY;
    double bestError = radiusError(centreX, centreY);
    if (bestError > 0.5) {
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const double error = radiusError(centreX + dx, centreY + dy);
          if (error < bestError - 0.25) {
            bestError = error;
            bestX = centreX + dx;
            bestY = centreY + dy;
          }
        }
      }
    }
    Block b;
    start(b);
    number(b.add(arc.counterClockwise != 0 ? "G3 X" : "G2 X"), endX);
    number(b.add(" Y"), endY);
    number(b.add(" I"), bestX - x_);
    number(b.add(" J"), bestY - y_);
    feedFor(b, arc.pen);
    put(b);
    x_ = endX;
    y_ = endY;
  }

 private:
  void start(Block& b) {
    if (nci_.sequenceIncrement != 0) {
      b.end = putInteger(b.add("N").end, number_);
      *b.end++ = ' ';
      number_ += nci_.sequenceIncrement;
    }
  }
  static char* putInteger(char* at, int64_t value) {
    return putDecimal(at, value, 0) - 1;  // without the point
  }
  void number(Block& b, int64_t value) { b.end = putDecimal(b.end, value, places_); }
  // The F word when the pen's feedrate is not the one in force.
  void feedFor(Block& b, uint8_t pen) {
    if (feed_[pen] == feedNow_) return;
    feedNow_ = feed_[pen];
    number(b.add(" F"), feedNow_);
  }

  void put(Block& b) {
    if (failed_) return;
    if (b.size() > kMaxBlockLength) {
      fail("A block of the NC program would be longer than 250 characters.");
      return;
    }
    *b.end++ = '\n';
    if (out_.write(b.text.data(), static_cast<uint32_t>(b.size())) != dos::kOk) {
      fail("The NC file could not be written.");
    }
  }
  void fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    failure_ = why;
  }

  dos::FileStream& out_;
  const settings::NciParameters& nci_;
  int places_;
  int64_t number_;
  bool failed_ = false;
  std::string failure_;
  int64_t rapid_ = 0;
  int64_t plunge_ = 0;
  std::array<int64_t, drawing::ColourCount> depth_{};
  std::array<int64_t, drawing::ColourCount> feed_{};
  bool atRapid_ = false;  // the program starts by going there
  uint8_t cuttingPen_ = 0;
  int64_t feedNow_ = -1;
  bool known_ = false;  // the position is unknown until the first move
  int64_t x_ = 0;
  int64_t y_ = 0;
};

void writeOpening(ProgramWriter& nc, const drawing::DrawingHeader& header, const std::string& name,
                  NcUnits units) {
  const settings::NciParameters& nci = header.nciBlock;
  const bool inch = units == NcUnits::Inch;
  nc.line("%");
  nc.block("(" + commentText(drawingNameOf(name)) + ", " + (inch ? "inch" : "millimetre") +
           ", tool diameter " + nc.number(nci.toolDiameter) + ")");
  for (int pen = 1; pen < drawing::ColourCount; ++pen) {
    if (!penUsed(header, pen)) continue;
    nc.block("(colour " + std::to_string(pen) + " depth " +
             nc.number(depthOf(nci.colourDepth[pen])) + " feedrate " +
             nc.number(nci.colourFeedrate[pen]) + ")");
  }
  if (nci.programNumber > 0) nc.block("O" + std::to_string(nci.programNumber));
  nc.block(std::string(inch ? "G20" : "G21") + " G90 G17 G40 G49 G80 G94");
  nc.block("T1 M6");
  if (nci.spindleSpeed > 0) nc.block("S" + std::to_string(nci.spindleSpeed) + " M3");
  if (nci.coolantOff != 1) nc.block("M8");
  nc.retract();
}

void writeClosing(ProgramWriter& nc, const settings::NciParameters& nci) {
  nc.retract();
  nc.block("M9");
  nc.block("M5");
  nc.block("G0 Z" + nc.number(nci.homePosition[2]));
  nc.block("G0 X" + nc.number(nci.homePosition[0]) + " Y" + nc.number(nci.homePosition[1]));
  nc.block("M30");
  nc.line("%");
}

// The read side: the drawing's records mapped to drawing units, with the
// progress bar and the look for Esc of an interactive pass.
class RecordReader {
 public:
  RecordReader(drawing::DrawingStream& in, const drawing::DrawingHeader& header, bool interactive)
      : in_(in),
        mapping_(drawing::mappingOf(header)),
        interactive_(interactive),
        size_(in.size()) {}

  // The next record's tag, 0 at the end of the records.
  uint8_t next(PointRecord& point, ArcRecord& arc) {
    for (;;) {
      if (in_.position() >= size_) return 0;
      const uint8_t tag = in_.readStoredRecord(point, arc);
      if (tag == 0 || in_.status() != drawing::StreamStatus::Ok) return 0;
      if (tag == drawing::PointTag) {
        point = drawing::toDrawingUnits(mapping_, point);
      } else if (tag == drawing::ArcTag) {
        arc = drawing::toDrawingUnits(mapping_, arc);
      } else {
        continue;
      }
      ++drawing::recordIndex();
      if (interactive_) lookAtKeys();
      return tag;
    }
  }
  bool aborted() const { return aborted_; }

 private:
  void lookAtKeys() {
    uint16_t& tick = drawing::progressTick();
    ++tick;
    if (tick >= drawing::ProgressInterval) {
      ui::ShowProgress(drawing::recordIndex());
      tick = 0;
      if (ui::KeyWaiting()) {
        ui::currentKey().code = keyboard::readKey().code;
        if (ui::currentKey().code == ui::KEY_ESC) aborted_ = true;
      }
    }
    if (tick % drawing::EscLookInterval == 0 && ui::escPressed()) aborted_ = true;
  }

  drawing::DrawingStream& in_;
  drawing::CoordinateMapping mapping_;
  bool interactive_;
  bool aborted_ = false;
  int64_t size_;
};

ExportResult refused(const std::string& why) {
  return {ExportStatus::Refused, why};
}
ExportResult failed(const std::string& why) {
  return {ExportStatus::Failed, why};
}

}  // namespace

ExportResult ExportNcProgram(const std::string& drawingFile, const std::string& ncFile,
                             NcUnits units, bool interactive) {
  drawing::DrawingStream in;
  if (in.open(drawingFile, drawing::DrawingStream::Mode::Read, kReadBufferBytes) !=
      drawing::StreamStatus::Ok) {
    return failed("The drawing " + drawingFile + " could not be opened.");
  }
  std::array<uint8_t, drawing::DrawingHeader::kSize> headerBytes{};
  in.seek(0);
  in.read(headerBytes.data(), static_cast<uint32_t>(headerBytes.size()));
  const std::optional<drawing::DrawingHeader> header = drawing::decodeHeader(headerBytes);
  if (in.status() != drawing::StreamStatus::Ok || !header) {
    return failed("The drawing " + drawingFile + " has no complete header.");
  }
  if (const std::string why = refusalOf(*header); !why.empty()) return refused(why);

  // The new NC file is written beside the old one and takes its place only
  // when complete.
  dos::ReplacingFile out;
  if (out.begin(ncFile) != dos::kOk || out.openStream(kWriteBufferBytes) != dos::kOk) {
    return failed("The NC file " + ncFile + " could not be made.");
  }
  ProgramWriter nc(out.stream(), header->nciBlock, units);
  writeOpening(nc, *header, drawingFile, units);

  RecordReader reader(in, *header, interactive);
  drawing::recordIndex() = 0;
  drawing::progressTick() = 0;
  if (interactive) {
    ui::ShowProgress(0);
    ui::EscWatchStart();
  }
  PointRecord point;
  ArcRecord arc;
  for (uint8_t tag = reader.next(point, arc); tag != 0 && !nc.failed() && !reader.aborted();
       tag = reader.next(point, arc)) {
    if (tag == drawing::ArcTag) {
      // An arc of the move pen is not cut: the tool goes to its end.
      if (arc.pen == drawing::MovePen) {
        nc.move(arc.end.x, arc.end.y);
      } else {
        nc.arc(arc);
      }
    } else if (point.pen == drawing::MovePen) {
      nc.move(point.x, point.y);
    } else {
      nc.cut(point.x, point.y, point.pen);
    }
  }
  if (interactive) ui::EscWatchStop();
  const bool readFailed = in.status() != drawing::StreamStatus::Ok;
  in.close();

  if (reader.aborted()) {
    out.discard();
    return {ExportStatus::Aborted, {}};
  }
  if (readFailed) {
    out.discard();
    return failed("The drawing " + drawingFile + " could not be read to its end.");
  }
  writeClosing(nc, header->nciBlock);
  if (nc.failed()) {
    out.discard();
    return failed(nc.failure());
  }
  if (out.putInPlace() != dos::kOk)
    return failed("The NC file " + ncFile + " could not be written.");
  return {ExportStatus::Written, {}};
}

}  // namespace files
