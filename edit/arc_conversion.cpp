// Arc conversion: the command with its Redo loop, the pass with its sliding
// window of three points, and the writing and drawing of what is fitted.
#include "edit/arc_conversion.h"

#include <vector>

#include "app/fatal_error.h"
#include "app/working_files.h"
#include "edit/conversion_dialogs.h"
#include "edit/edit_pass.h"
#include "edit/jaggie_cleanup.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace edit {
namespace {

using drawing::ArcRecord;
using drawing::DrawingStream;
using drawing::PointRecord;

struct State {
  ConversionSettings settings;
  float lastTolerance = ConversionSettings{}.arcTolerance;
  // The run buffer, there while the command runs.
  std::vector<PointRecord> run;
};
State state;

// The runtime error of a heap that has no room left.
constexpr int kHeapOverflow = 203;
constexpr int32_t kRunBufferBytes = RunBufferSlots * static_cast<int32_t>(PointRecord::kSize);

// The screen colours of the pass.
constexpr int kLineColour = 5;
constexpr int kArcColour = 1;
constexpr int kReplacedColour = gfx::LIGHTGRAY;

// No record has left the window yet while the index still points at the
// fourth record: the three read first are all in it.
constexpr int32_t kFirstWindowIndex = 4;

// The run buffer for the duration of the command, claimed from the free
// memory like every buffer of the program.
class RunBufferClaim {
 public:
  RunBufferClaim() {
    if (!memory::claim(kRunBufferBytes)) app::FatalError(kHeapOverflow, "convertArcs");
    state.run.assign(RunBufferSlots, PointRecord{});
  }
  ~RunBufferClaim() {
    state.run = {};
    memory::release(kRunBufferBytes);
  }
  RunBufferClaim(const RunBufferClaim&) = delete;
  RunBufferClaim& operator=(const RunBufferClaim&) = delete;
};

void drawLine(const PointRecord& a, const PointRecord& b) {
  const view::ScreenPoint from = view::toScreen(a.x, a.y);
  const view::ScreenPoint to = view::toScreen(b.x, b.y);
  gfx::line(from.x, from.y, to.x, to.y);
}

void drawDashedLine(const PointRecord& a, const PointRecord& b) {
  gfx::setLineStyle(gfx::LineStyle::User, view::MoveLinePattern, 1);
  drawLine(a, b);
  gfx::setLineStyle(gfx::LineStyle::Solid, 0xFFFF, 1);
}

void markPoint(drawing::Point p) {
  view::markJaggie(p.x, p.y);
}

void drawArc(const ArcRecord& arc) {
  drawing::currentArcRadius() = pointDistance(arc.centre, arc.end);
  gfx::setColour(kArcColour);
  view::plotArc(arc);
}

// One place of the window: a point record, or an arc record that a drawing
// without the arcs flag may still hold (a merged drawing), which is passed
// on as it stands and stands in the window as its end point.
struct WindowEntry {
  PointRecord point;
  bool isArc = false;
  ArcRecord arc;
};

// A move or an arc: neither may be part of a run.
bool breaksRun(const WindowEntry& entry) {
  return entry.isArc || entry.point.pen == drawing::MovePen;
}

// The pass over the records: P0, P1 and P2 are the window, a run is
// gathered in the run buffer and fitted when it ends.
class Pass {
 public:
  Pass(DrawingStream& input, DrawingStream& output, std::span<PointRecord> run,
       const ConversionSettings& settings)
      : input_(input),
        run_(run),
        settings_(settings),
        emitter_(output, run, settings.showEndpoints != 0),
        jaggies_(settings.jaggieCleanup != 0) {}

  void convert();

 private:
  void read(WindowEntry& entry);
  void shift();
  bool atEnd() const { return input_.status() != drawing::StreamStatus::Ok; }
  bool windowIsCut() const { return !breaksRun(p0_) && !breaksRun(p1_) && !breaksRun(p2_); }
  void emitWindowLine(const WindowEntry& a, const WindowEntry& b);
  void jaggieChain();
  void growRun(int& count, bool& keepLast);

  DrawingStream& input_;
  std::span<PointRecord> run_;
  const ConversionSettings& settings_;
  ConversionEmitter emitter_;
  bool jaggies_;
  WindowEntry p0_, p1_, p2_;
  bool pending_ = false;
};

// The next record into `entry`: a point, or an arc. A byte that is neither
// tag is passed over, as the stream reads it. The drawing's last record ends
// at the origin. The entry is filled where it stands in the window rather
// than returned and copied there: the pass reads it right away, and a copy
// just made of a record this size is slow to read back.
void Pass::read(WindowEntry& entry) {
  entry = WindowEntry{};
  do {
    input_.readRecord();
  } while (drawing::currentTag() != drawing::PointTag && drawing::currentTag() != drawing::ArcTag &&
           !atEnd());
  if (drawing::currentTag() == drawing::ArcTag) {
    entry.isArc = true;
    entry.arc = drawing::currentArc();
    entry.point = {entry.arc.end.x, entry.arc.end.y, entry.arc.pen};
  } else {
    entry.point = drawing::currentPoint();
    if (drawing::recordIndex() == drawing::header().recordCount) {
      entry.point.x = 0.0f;
      entry.point.y = 0.0f;
    }
  }
  if (atEnd()) entry = WindowEntry{};
  ++drawing::recordIndex();
}

void Pass::shift() {
  p0_ = p1_;
  p1_ = p2_;
  read(p2_);
}

void Pass::emitWindowLine(const WindowEntry& a, const WindowEntry& b) {
  if (b.isArc) {
    emitter_.passArc(b.arc);
  } else if (a.isArc && drawing::recordIndex() == kFirstWindowIndex) {
    // A drawing that opens with an arc: nothing before it writes it.
    emitter_.passArc(a.arc);
    emitter_.emitLine(a.point, b.point);
  } else {
    emitter_.emitLine(a.point, b.point);
  }
}

// A chain of segments shorter than the jaggie length, in one colour, fitted
// with the jaggie tolerance. The turn between them is not looked at.
void Pass::jaggieChain() {
  run_[0] = p0_.point;
  run_[1] = p1_.point;
  run_[2] = p2_.point;
  int count = 2;
  bool found = false;
  const float length = settings_.jaggieLength;
  while (!atEnd() && count < RunGrowthLimit && windowIsCut() && p2_.point.pen == p1_.point.pen &&
         pointDistance(pointOf(p1_.point), pointOf(p2_.point)) < length &&
         pointDistance(pointOf(p0_.point), pointOf(p1_.point)) < length) {
    found = true;
    ++count;
    shift();
    run_[count] = p2_.point;
  }
  if (found) {
    // The last point stored has not been looked at: the chain ends before it.
    fitRun(run_, 0, count - 1, {settings_.jaggieTolerance, BulgeCheck::On}, emitter_);
    shift();
  }
}

// Takes segment P0->P1 into the run for as long as the window allows.
void Pass::growRun(int& count, bool& keepLast) {
  const float length = settings_.jaggieLength;
  // After a shift the next segment is the current one.
  float d01 = pointDistance(pointOf(p0_.point), pointOf(p1_.point));
  while (true) {
    const float d12 = pointDistance(pointOf(p1_.point), pointOf(p2_.point));
    const bool gentleTurn =
        turnOfCosineBelow(turnCosine(p0_.point, p1_.point, p2_.point), TurnLimit::MaxTurn);
    pending_ = !(d12 < SegmentRatio * d01);
    const bool mayTake = gentleTurn && !atEnd() && count < RunGrowthLimit && windowIsCut() &&
                         d12 < SegmentRatio * d01 && p2_.point.pen == p1_.point.pen &&
                         (!jaggies_ || (d12 > length && d01 > length));
    if (!mayTake) return;
    if (SegmentRatio * d12 < d01) {
      // The next segment is much shorter: this one is left out of the run
      // and written as a line of its own.
      pending_ = true;
      keepLast = false;
      return;
    }
    run_[count] = p0_.point;
    ++count;
    shift();
    d01 = d12;
  }
}

void Pass::convert() {
  drawing::recordIndex() = 1;
  drawing::progressTick() = 0;
  read(p0_);
  read(p1_);
  read(p2_);
  pending_ = false;
  while (!atEnd()) {
    int count = 0;
    bool keepLast = true;
    while (!windowIsCut() && !atEnd()) {
      emitWindowLine(p0_, p1_);
      shift();
      pending_ = false;
    }
    if (pending_) {
      emitWindowLine(p0_, p1_);
      shift();
      pending_ = false;
    }
    if (jaggies_) jaggieChain();
    growRun(count, keepLast);
    run_[count] = p0_.point;
    const WindowEntry first = p0_;
    if (keepLast) {
      ++count;
      shift();
      run_[count] = p0_.point;
    }
    if (count >= 2) {
      fitRun(run_, 0, count, {settings_.arcTolerance, BulgeCheck::On}, emitter_);
    } else if (keepLast) {
      // Nothing grown: the window's first segment, which may end in a move
      // or an arc.
      emitWindowLine(first, p0_);
    } else {
      // A run of one segment, or of none when its first segment was too
      // long for it: then the line from its start to itself, as the pass
      // has always written it.
      emitter_.emitLine(run_[0], run_[count]);
    }
  }
}

}  // namespace

ConversionSettings& conversionSettings() {
  return state.settings;
}

float& lastToleranceUsed() {
  return state.lastTolerance;
}

void loadConversionSettings() {
  const settings::SettingsRecord& record = settings::record();
  state.settings.arcTolerance = record.arcToleranceDefault;
  state.settings.showEndpoints = record.arcShowEndpoints;
  state.settings.jaggieTolerance = record.jaggieTolerance;
  state.settings.jaggieCleanup = record.jaggieCleanup;
  state.settings.jaggieLength = record.jaggieLength;
  state.lastTolerance = record.arcToleranceDefault;
}

std::span<PointRecord> runBuffer() {
  return state.run;
}

ConversionEmitter::ConversionEmitter(DrawingStream& output, std::span<const PointRecord> run,
                                     bool showEndpoints)
    : output_(output), run_(run), showEndpoints_(showEndpoints) {}

void ConversionEmitter::emitLine(const PointRecord& a, const PointRecord& b) {
  gfx::setColour(kLineColour);
  if (b.pen != drawing::MovePen) {
    drawLine(a, b);
    output_.writePoint(b);
    if (showEndpoints_) {
      markPoint(pointOf(a));
      markPoint(pointOf(b));
    }
    return;
  }
  const bool moveLines = settings::working().showMoveLines;
  if (moveLines) drawDashedLine(a, b);
  if (drawing::recordIndex() == kFirstWindowIndex) output_.writePoint(a);
  output_.writePoint(b);
  if (moveLines && showEndpoints_) {
    markPoint(pointOf(a));
    markPoint(pointOf(b));
  }
}

void ConversionEmitter::emitArc(int start, int end, const FitState& fit) {
  // The lines the arc replaces turn grey, their vertices too. A vertex on
  // the pixel of the one before adds nothing when pixels are copied: its
  // line and its mark are that pixel, grey already.
  gfx::setColour(kReplacedColour);
  const view::ViewState& view = view::viewState();
  const bool copied = gfx::writeMode() == gfx::WriteMode::Copy;
  view::ScreenPoint from = view::toScreen(view, run_[start].x, run_[start].y);
  gfx::putPixel(from.x, from.y, kReplacedColour);
  for (int i = start + 1; i <= end; ++i) {
    const view::ScreenPoint to = view::toScreen(view, run_[i].x, run_[i].y);
    if (copied && to == from) continue;
    gfx::line(from.x, from.y, to.x, to.y);
    gfx::putPixel(to.x, to.y, kReplacedColour);
    from = to;
  }
  const ArcPieces pieces = arcPieces(run_, start, end, fit);
  for (int i = 0; i < pieces.count; ++i) {
    output_.writeArc(pieces.records[i]);
    drawArc(pieces.records[i]);
  }
  if (showEndpoints_) {
    // For a whole circle the first piece ends at the opposite point.
    markPoint(pieces.records[0].end);
    markPoint(pieces.records[0].start);
  }
}

void ConversionEmitter::passArc(const ArcRecord& arc) {
  output_.writeArc(arc);
  drawArc(arc);
  if (showEndpoints_) {
    markPoint(arc.end);
    markPoint(arc.start);
  }
}

void convertRecords(DrawingStream& input, DrawingStream& output, std::span<PointRecord> run,
                    const ConversionSettings& settings) {
  ui::MouseHide();
  Pass pass(input, output, run, settings);
  pass.convert();
  output.finish();
  ui::MouseShow();
}

ConversionAnswer conversionPass() {
  const ConversionSettings& settings = state.settings;
  convertRecords(editInput(), editOutput(), state.run, settings);
  return answerPassStatistics(StatisticsType::Conversion, settings.arcTolerance, ArcsConverted::Yes,
                              settings.arcTolerance);
}

void convertArcs() {
  ConversionSettings& settings = state.settings;
  settings.arcTolerance = state.lastTolerance;
  ConversionAnswer answer = ConversionAnswer::None;
  {
    const RunBufferClaim runBuffer;
    bool repetition = false;
    do {
      if (view::viewState().zoomDepth == 0) view::windowFromArea();
      const bool accepted = editConversionSettings(SettingsMode::Conversion);
      if (repetition) ui::ClearScreen(ui::ClearDrawingArea);
      answer = ConversionAnswer::None;
      // Without the undo copy nothing is edited.
      if (accepted && app::BackupBeforeEdit()) {
        if (drawing::header().hasArcs != 0) {
          answer = cleanJaggies(settings.jaggieTolerance);
        } else if (beginEditPass()) {
          answer = conversionPass();
        }
      }
      repetition = answer == ConversionAnswer::Redo;
    } while (repetition);
  }
  if (answer == ConversionAnswer::Yes || answer == ConversionAnswer::No) {
    state.lastTolerance = settings.arcTolerance;
  }
  view::Redraw();
}

void initArcConversion() {
  state = State{};
}

}  // namespace edit
