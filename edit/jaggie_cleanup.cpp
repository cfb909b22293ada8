// The jaggie clean-up of converted drawings: the record loop with its chain
// of short segments, the replacement written over the chain's records, and
// the command's frame around one edit pass.
#include "edit/jaggie_cleanup.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "app/working_files.h"
#include "edit/arc_fit.h"
#include "edit/conversion_dialogs.h"
#include "edit/edit_pass.h"
#include "platform/graphics.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace edit {
namespace {

using drawing::ArcRecord;
using drawing::DrawingStream;
using drawing::Point;
using drawing::PointRecord;

// The screen colours of the pass: each record as it is read, a short arc
// taken for a line, a chain that is replaced, and what replaces it.
constexpr int kMoveColour = gfx::YELLOW;
constexpr int kLineColour = gfx::MAGENTA;
constexpr int kArcColour = gfx::BLUE;
constexpr int kShortArcColour = gfx::LIGHTBLUE;
constexpr int kShortArcChordColour = gfx::DARKGRAY;
constexpr int kReplacedColour = gfx::LIGHTGRAY;

// A point record as it stands in the file: its tag and its body.
constexpr int64_t kTaggedPointBytes = 1 + static_cast<int64_t>(PointRecord::kSize);

// A record as it was read, with an arc's stored radius. The fitting draws
// its arcs through the stream's shared record, so the pass keeps its own
// copy of the one it works on.
struct Record {
  uint8_t tag = 0;
  PointRecord point;
  ArcRecord arc;
  float arcRadius = 0.0f;
};

PointRecord endOf(const Record& record) {
  if (record.tag == drawing::ArcTag) {
    return {record.arc.end.x, record.arc.end.y, record.arc.pen};
  }
  return record.point;
}

void drawLine(Point a, Point b) {
  const view::ScreenPoint from = view::toScreen(a.x, a.y);
  const view::ScreenPoint to = view::toScreen(b.x, b.y);
  gfx::line(from.x, from.y, to.x, to.y);
}

// The pass over the records. The chain is run[0..count]: run[0] the end of
// the record before its first short segment, which stays in the output,
// and run[1..count] the ends of its segments, each written as one point
// record after chainStart.
class Pass {
 public:
  Pass(DrawingStream& input, DrawingStream& output, std::span<PointRecord> run,
       const ConversionSettings& settings, float tolerance)
      : input_(input),
        output_(output),
        run_(run),
        jaggieLength_(settings.jaggieLength),
        fit_{tolerance, BulgeCheck::Off},
        emitter_(output, run, settings.showEndpoints != 0) {}

  void clean();

 private:
  static void draw(const Record& record);
  bool isShortArc(const Record& record) const;
  static void takeAsLine(Record& record);
  bool continuesChain(const PointRecord& point) const;
  void takeIntoChain(const PointRecord& point);
  void write(const Record& record);
  void closeChain();
  bool chainIsStraight(int count) const;
  void drawChain(int count) const;

  DrawingStream& input_;
  DrawingStream& output_;
  std::span<PointRecord> run_;
  float jaggieLength_;
  FitParameters fit_;
  ConversionEmitter emitter_;
  // The end of the record before, with its colour; none before the first.
  PointRecord previous_;
  bool hasPrevious_ = false;
  int count_ = 0;
  drawing::WriteMark chainStart_;
};

// Moves in yellow, lines in colour 5 and arcs in colour 1, from the
// current position; the stream's shared record is still the one read.
void Pass::draw(const Record& record) {
  if (record.tag == drawing::PointTag) {
    gfx::setColour(record.point.pen == drawing::MovePen ? kMoveColour : kLineColour);
  } else {
    gfx::setColour(kArcColour);
  }
  view::plotRecord();
}

// An arc of a colour that goes on from the record before and shorter than
// a jaggie: a segment of a chain like any other.
bool Pass::isShortArc(const Record& record) const {
  return record.tag == drawing::ArcTag && record.arc.pen != drawing::MovePen && hasPrevious_ &&
         record.arc.pen == previous_.pen && arcLength(record.arc, record.arcRadius) < jaggieLength_;
}

// The arc is shown as taken back and its chord drawn; from here on it is
// the line to its end.
void Pass::takeAsLine(Record& record) {
  const ArcRecord& arc = record.arc;
  gfx::setColour(kShortArcColour);
  view::plotArc(arc);
  gfx::setColour(kShortArcChordColour);
  drawLine(arc.start, arc.end);
  record.tag = drawing::PointTag;
  record.point = {arc.end.x, arc.end.y, arc.pen};
}

// A cut in the colour of the record before and shorter than a jaggie. Moves
// never form a chain: the writer drops a move after a move, so their
// records are not all in the output to be gone back over.
bool Pass::continuesChain(const PointRecord& point) const {
  return point.pen != drawing::MovePen && hasPrevious_ && point.pen == previous_.pen &&
         pointDistance(pointOf(previous_), pointOf(point)) < jaggieLength_;
}

void Pass::takeIntoChain(const PointRecord& point) {
  // A chain as long as the run buffer holds is replaced as it stands; the
  // next one starts where it ends.
  if (count_ == RunGrowthLimit) closeChain();
  if (count_ == 0) {
    run_[0] = previous_;
    chainStart_ = output_.mark();
    view::markJaggie(previous_.x, previous_.y);
  }
  ++count_;
  run_[count_] = point;
}

void Pass::write(const Record& record) {
  if (record.tag == drawing::PointTag) {
    output_.writePoint(record.point);
  } else {
    output_.writeArc(record.arc);
  }
}

// Every point of the chain within the tolerance of the line through its
// ends.
bool Pass::chainIsStraight(int count) const {
  const Point a = pointOf(run_[0]);
  const Point b = pointOf(run_[count]);
  for (int i = 0; i <= count; ++i) {
    if (pointToLineDistance(pointOf(run_[i]), a, b) > fit_.tolerance) return false;
  }
  return true;
}

// The chain in light grey with its vertices: the lines that are replaced.
void Pass::drawChain(int count) const {
  gfx::setColour(kReplacedColour);
  view::ScreenPoint from = view::toScreen(run_[0].x, run_[0].y);
  gfx::putPixel(from.x, from.y, kReplacedColour);
  for (int i = 1; i <= count; ++i) {
    const view::ScreenPoint to = view::toScreen(run_[i].x, run_[i].y);
    gfx::line(from.x, from.y, to.x, to.y);
    gfx::putPixel(to.x, to.y, kReplacedColour);
    from = to;
  }
}

// Ends the chain. One short segment is no chain and stays as written. A
// chain's records are the last the output holds: the output goes back to
// chainStart, with its counters and boxes as they were there, and the
// replacement is written over them: one line when the chain is nearly
// straight, otherwise what the fit makes of it. What is left of the old
// records behind the replacement is cut off when the pass ends; until then
// the records that follow write over it.
void Pass::closeChain() {
  const int count = std::exchange(count_, 0);
  if (count <= 1) return;
  // When a write has failed the records are not all there; the output is
  // not used then, and the chain is left alone.
  if (output_.position() - chainStart_.position != count * kTaggedPointBytes) return;
  const int x = gfx::getX();
  const int y = gfx::getY();
  drawChain(count);
  if (chainIsStraight(count)) {
    gfx::setColour(kLineColour);
    drawLine(pointOf(run_[0]), pointOf(run_[count]));
    output_.rewindTo(chainStart_);
    output_.writePoint(run_[count]);
  } else {
    output_.rewindTo(chainStart_);
    fitRun(run_, 0, count, fit_, emitter_);
  }
  gfx::moveTo(x, y);
}

void Pass::clean() {
  drawing::recordIndex() = 1;
  drawing::progressTick() = 0;
  while (true) {
    input_.readRecord();
    if (input_.status() != drawing::StreamStatus::Ok) break;
    ++drawing::recordIndex();
    Record record{drawing::currentTag(), drawing::currentPoint(), drawing::currentArc(),
                  drawing::currentArcRadius()};
    // A byte that is neither tag holds no record.
    if (record.tag != drawing::PointTag && record.tag != drawing::ArcTag) continue;
    draw(record);
    if (isShortArc(record)) takeAsLine(record);
    if (record.tag == drawing::PointTag && continuesChain(record.point)) {
      takeIntoChain(record.point);
    } else {
      closeChain();
    }
    write(record);
    previous_ = endOf(record);
    hasPrevious_ = true;
  }
  // A chain still open at the end stays as it was written.
}

}  // namespace

float arcLength(const ArcRecord& arc, float radius) {
  double from = drawing::angleOf(static_cast<double>(arc.start.x) - arc.centre.x,
                                 static_cast<double>(arc.start.y) - arc.centre.y);
  double to = drawing::angleOf(static_cast<double>(arc.end.x) - arc.centre.x,
                               static_cast<double>(arc.end.y) - arc.centre.y);
  if (arc.counterClockwise == Clockwise) std::swap(from, to);
  double sweep = from > to ? 360.0 - from + to : to - from;
  if (sweep == 0.0) sweep = 360.0;
  return static_cast<float>(sweep / 360.0 * 2.0 * std::numbers::pi * radius);
}

float pointToLineDistance(Point q, Point a, Point b) {
  if (a.x == b.x) return static_cast<float>(std::fabs(static_cast<double>(q.x) - a.x));
  const double m = (static_cast<double>(a.y) - b.y) / (static_cast<double>(a.x) - b.x);
  return static_cast<float>(std::fabs(-m * q.x + q.y - a.y + m * a.x) / std::sqrt(m * m + 1.0));
}

void cleanJaggieRecords(DrawingStream& input, DrawingStream& output, std::span<PointRecord> run,
                        const ConversionSettings& settings, float tolerance) {
  ui::MouseHide();
  Pass pass(input, output, run, settings, tolerance);
  pass.clean();
  // finish() cuts off what a chain replaced near the end left behind.
  output.finish();
  ui::MouseShow();
}

ConversionAnswer cleanJaggies(float tolerance) {
  const std::span<PointRecord> run = runBuffer();
  if (run.size() < static_cast<std::size_t>(RunBufferSlots)) return ConversionAnswer::None;
  ui::CloseAllPopups();
  if (!beginEditPass()) return ConversionAnswer::None;
  // The drawn box is made from what is written, so that it holds what the
  // new drawing holds and no more.
  drawing::header().drawnBox = drawing::EmptyBox1e35;
  cleanJaggieRecords(editInput(), editOutput(), run, conversionSettings(), tolerance);
  const ConversionAnswer answer = answerPassStatistics(StatisticsType::Conversion, tolerance);
  if (answer == ConversionAnswer::Yes) view::Redraw();
  app::ReadHeader();
  return answer;
}

}  // namespace edit
