// The selection split and the group transforms. One pass reads the drawing
// and sends every record either to SLCT0001.CWV (outside the region) or to
// SLCT0002.CWV (inside it), drawing it as it goes: selected records white,
// the others in their colour. The selected part is then read back through
// its transform, appended to SLCT0001.CWV, and that file takes the
// drawing's place whole.
#include "edit/selection_split.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/edit_pass.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace edit {
namespace {

// x' = x * sx + ox, y' = y * sy + oy.
struct ReadTransform {
  float sx = 1.0f;
  float sy = 1.0f;
  float ox = 0.0f;
  float oy = 0.0f;
};

struct State {
  // Made when a split first needs them, so that no file is touched at start.
  std::unique_ptr<drawing::DrawingStream> drawing;  // the drawing, read
  std::unique_ptr<drawing::DrawingStream> rest;     // SLCT0001.CWV
  std::unique_ptr<drawing::DrawingStream> group;    // SLCT0002.CWV
  ReadTransform transform;
  // What SLCT0001.CWV held when the split finished it: with nothing
  // appended it needs no second closing move.
  int32_t restRecordsSplit = 0;
  drawing::ExtentsBox selectedBox = drawing::EmptyBox1e35;
};
State state;

// Each of the three streams takes 65520 bytes, or a third of the largest
// free block less 20 bytes when that is below 2 x 64 KiB + 65488 bytes.
constexpr int32_t kSplitShareBelow = 2 * 65536 + 65488;
constexpr int32_t kSplitBufferMargin = 20;

uint32_t splitBufferBytes(int32_t largestFreeBlock) {
  if (largestFreeBlock >= kSplitShareBelow) return drawing::MaxStreamBufferBytes;
  return static_cast<uint32_t>(std::max((largestFreeBlock - kSplitBufferMargin) / 3, 1));
}

constexpr std::string_view kCannotSplit = "The group could not be split off:";
constexpr std::string_view kDrawingNotOpened = "the drawing could not be opened.";
constexpr std::string_view kNoWorkingFile = "a working file could not be made.";
constexpr std::string_view kDrawingKept = "The drawing stays as it is.";

using Mode = drawing::DrawingStream::Mode;

drawing::DrawingStream& stream(std::unique_ptr<drawing::DrawingStream>& slot) {
  if (!slot) slot = std::make_unique<drawing::DrawingStream>();
  return *slot;
}
drawing::DrawingStream& drawingStream() {
  return stream(state.drawing);
}
drawing::DrawingStream& restStream() {
  return stream(state.rest);
}
drawing::DrawingStream& groupStream() {
  return stream(state.group);
}

std::string restFile() {
  return app::workingFilePath(app::SplitRestFileName);
}
std::string groupFile() {
  return app::workingFilePath(app::SplitGroupFileName);
}

void closeStreams() {
  drawingStream().close();
  restStream().close();
  groupStream().close();
}

void wholeScreenViewport() {
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
}

// A split that did not go through: the streams closed, both working files
// deleted, the header as the drawing file has it, nothing to undo.
void abandonSplit() {
  closeStreams();
  app::DeleteFile(restFile());
  app::DeleteFile(groupFile());
  app::ReadHeader();
  app::undoState() = app::UndoState::Nothing;
  ui::currentKey().code = ui::KEY_ESC;
}

// Opens the drawing at its records and creates both working files with the
// working header in them. The drawing is read with its pending scale and
// offset, which are then folded into the header: the working files hold
// drawing units and are written without a mapping.
bool openSplitStreams() {
  const uint32_t bufferBytes = splitBufferBytes(memory::maxAvail());
  if (drawingStream().open(app::drawingFilePath(), Mode::ReadWrite, bufferBytes) !=
      drawing::StreamStatus::Ok) {
    abandonSplit();
    ui::ShowCentredMessage(kCannotSplit, kDrawingNotOpened, kDrawingKept);
    return false;
  }
  drawingStream().seek(drawing::RecordsStart);
  drawing::foldMappingIntoBoxes(drawing::header());
  const bool made = restStream().open(restFile(), Mode::CreatePrivate, bufferBytes,
                                      drawing::OwnBox::Yes) == drawing::StreamStatus::Ok &&
                    groupStream().open(groupFile(), Mode::CreatePrivate, bufferBytes,
                                       drawing::OwnBox::Yes) == drawing::StreamStatus::Ok;
  if (!made) {
    abandonSplit();
    ui::ShowCentredMessage(kCannotSplit, kNoWorkingFile, kDrawingKept);
    return false;
  }
  restStream().writeHeader(drawing::header());
  groupStream().writeHeader(drawing::header());
  return true;
}

// What the split carries from one record to the next.
struct SplitPass {
  // P: the previous record's end point with its colour.
  drawing::PointRecord previous{0.0f, 0.0f, drawing::MovePen};
  bool inSelection = false;
  bool leaveOriginal = false;
};

uint8_t colourOfRecord() {
  return drawing::currentTag() == drawing::ArcTag ? drawing::currentArc().pen
                                                  : drawing::currentPoint().pen;
}

drawing::PointRecord endOfRecord() {
  if (drawing::currentTag() == drawing::ArcTag) {
    const drawing::ArcRecord& arc = drawing::currentArc();
    return {arc.end.x, arc.end.y, arc.pen};
  }
  return drawing::currentPoint();
}

// A line is inside when both its ends are. Its start carries the line's own
// colour when it follows a move (a contour's zero-length first cut), so that
// a contour picked by its colour goes to the group whole, first cut and all.
bool selected(const SelectionRegion& region, const SplitPass& pass) {
  if (drawing::currentTag() == drawing::ArcTag) return region.containsArc(drawing::currentArc());
  const drawing::PointRecord& p = pass.previous;
  const uint8_t colour = drawing::currentPoint().pen;
  const uint8_t startColour =
      p.pen == drawing::MovePen && colour > drawing::MovePen ? colour : p.pen;
  return region.containsLine({p.x, p.y, startColour}, drawing::currentPoint());
}

// A selected piece begins at P: the group gets a move there and the piece's
// start in the record's colour, which the stream turns into a move and a
// zero-length cut; the rest, unless it keeps the original, ends its path
// with a move there. A zero-length cut at P is its own start.
void beginPiece(const SplitPass& pass) {
  const drawing::PointRecord& p = pass.previous;
  const drawing::PointRecord move{p.x, p.y, drawing::MovePen};
  groupStream().writePoint(move);
  if (!pass.leaveOriginal) restStream().writePoint(move);
  const uint8_t colour = colourOfRecord();
  if (drawing::currentTag() == drawing::ArcTag) {
    const drawing::Point start = drawing::currentArc().start;
    groupStream().writePoint({start.x, start.y, colour});
    return;
  }
  const drawing::PointRecord& point = drawing::currentPoint();
  if (point.x != p.x || point.y != p.y) groupStream().writePoint({p.x, p.y, colour});
}

// A selected piece ended at P: the group's path ends with a move there and
// the rest's path resumes there with a zero-length cut in the colour of the
// record that goes on. A rest that kept the original was never broken.
void endPiece(const SplitPass& pass) {
  const drawing::PointRecord& p = pass.previous;
  groupStream().writePoint({p.x, p.y, drawing::MovePen});
  if (!pass.leaveOriginal) restStream().writePoint({p.x, p.y, colourOfRecord()});
}

void plotFromPrevious(const SplitPass& pass, int colour) {
  const view::ScreenPoint at = view::toScreen(pass.previous.x, pass.previous.y);
  gfx::moveTo(at.x, at.y);
  gfx::setColour(colour);
  view::plotRecord();
}

// Every record of the drawing into one of the two working files (a
// selected one into both when the original stays), until the input ends or
// the user presses Esc. Answers whether the pass ran to its end.
bool splitPass(const SelectionRegion& region, bool leaveOriginal) {
  drawing::DrawingStream& input = drawingStream();
  drawing::DrawingStream& rest = restStream();
  drawing::DrawingStream& group = groupStream();
  SplitPass pass;
  pass.leaveOriginal = leaveOriginal;
  ui::MouseHide();
  while (drawing::readNextRecord(input)) {
    if (selected(region, pass)) {
      if (!pass.inSelection) beginPiece(pass);
      plotFromPrevious(pass, gfx::WHITE);
      group.writeRecord();
      if (leaveOriginal) rest.writeRecord();
      pass.inSelection = true;
    } else {
      if (pass.inSelection) endPiece(pass);
      plotFromPrevious(pass, view::penScreenColour(colourOfRecord()));
      rest.writeRecord();
      pass.inSelection = false;
    }
    pass.previous = endOfRecord();
  }
  ui::MouseShow();
  return input.status() != drawing::StreamStatus::Aborted;
}

// `header` with the counts and the drawn box of what `written` holds, over
// the header at the start of its file; the stream then stands at `resumeAt`.
void rewriteHeader(drawing::DrawingStream& written, drawing::DrawingHeader& header,
                   int64_t resumeAt) {
  header.pointCount = written.pointsWritten();
  header.arcCount = written.arcsWritten();
  header.recordCount = header.pointCount + header.arcCount;
  header.drawnBox = written.ownBox();
  header.scaleX = 1.0f;
  header.scaleY = 1.0f;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  drawing::rebuildFullBox(header);
  written.flush();
  written.seek(0);
  written.writeHeader(header);
  written.seek(resumeAt);
}

bool written(drawing::DrawingStream& s) {
  return s.status() == drawing::StreamStatus::Ok;
}

// The group's records, read through the read transform and then through
// `turn` when given, appended to the rest.
bool appendGroup(const transform::PointTransform* turn) {
  drawing::DrawingStream& group = groupStream();
  drawing::DrawingStream& rest = restStream();
  const ReadTransform t = state.transform;
  auto map = [&t](drawing::Point& p) {
    p.x = p.x * t.sx + t.ox;
    p.y = p.y * t.sy + t.oy;
  };
  group.seek(drawing::RecordsStart);
  while (true) {
    ++drawing::recordIndex();
    group.readRecord();
    if (group.status() != drawing::StreamStatus::Ok) break;
    const uint8_t tag = drawing::currentTag();
    if (tag == drawing::ArcTag) {
      drawing::ArcRecord& arc = drawing::currentArc();
      map(arc.start);
      map(arc.end);
      map(arc.centre);
    } else if (tag == drawing::PointTag) {
      drawing::PointRecord& point = drawing::currentPoint();
      drawing::Point p{point.x, point.y};
      map(p);
      point.x = p.x;
      point.y = p.y;
    } else {
      continue;
    }
    if (turn != nullptr) transform::transformRecord(*turn, tag);
    rest.writeRecord();
  }
  return group.status() != drawing::StreamStatus::Aborted;
}

int appendAndReplace(const transform::PointTransform* turn) {
  if (!appendGroup(turn)) {
    abandonSplit();
    return dos::kWriteFault;
  }
  return replaceDrawingBySplit();
}

// The frame of every group transform: the split, then `setTransform` on
// the selected part's extents, the append and the replace, then the redraw.
template <class SetTransform>
bool transformSelection(const SelectionRegion& region, bool leaveOriginal,
                        SetTransform&& setTransform,
                        const transform::PointTransform* turn = nullptr) {
  if (!splitBySelection(region, leaveOriginal)) {
    discardSplit();
    view::Redraw();
    ui::currentKey().code = ui::KEY_ESC;
    return false;
  }
  setTransform(selectionExtents());
  const int error = appendAndReplace(turn);
  view::Redraw();
  return error == dos::kOk;
}

// A coordinate of -1e35 or less is a field left empty.
float givenOrZero(float value) {
  return value <= -1e35f ? 0.0f : value;
}

}  // namespace

bool splitBySelection(const SelectionRegion& region, bool leaveOriginal) {
  const SelectionRegion copy(region);
  closeStreams();
  state.transform = ReadTransform{};
  state.selectedBox = drawing::EmptyBox1e35;
  ui::currentKey().code = ui::KEY_ESC;
  // Without the undo copy the drawing is not touched.
  if (!app::BackupBeforeEdit()) return false;
  app::ReadHeader();
  ui::DrawSidePanelValues();
  if (!openSplitStreams()) return false;

  ui::CloseAllPopups();
  view::setAreaViewport();
  ui::ClearScreen(ui::ClearDrawingArea);
  view::cacheRedrawFactors();
  ui::EscWatchStart();
  drawing::recordIndex() = 0;
  drawing::progressTick() = 0;
  drawing::DrawingHeader& header = drawing::header();
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;

  const bool complete = splitPass(copy, leaveOriginal);
  restStream().finish();
  groupStream().finish();
  ui::EscWatchStop();
  if (!complete) {
    abandonSplit();
    wholeScreenViewport();
    return false;
  }
  drawing::DrawingHeader groupHeader = header;
  rewriteHeader(groupStream(), groupHeader, drawing::RecordsStart);
  rewriteHeader(restStream(), header, restStream().size());
  if (!written(restStream()) || !written(groupStream())) {
    abandonSplit();
    wholeScreenViewport();
    app::ShowFailure(kCannotSplit, dos::kWriteFault);
    return false;
  }
  state.selectedBox = groupStream().ownBox();
  state.restRecordsSplit = restStream().pointsWritten() + restStream().arcsWritten();
  wholeScreenViewport();
  ui::currentKey().code = ui::KEY_ENTER;
  return true;
}

void setSelectionReadTransform(float sx, float sy, float ox, float oy) {
  state.transform = {sx, sy, ox, oy};
}

const drawing::ExtentsBox& selectionExtents() {
  return state.selectedBox;
}

int appendTransformedSelection() {
  return appendAndReplace(nullptr);
}

int replaceDrawingBySplit() {
  drawing::DrawingStream& rest = restStream();
  if (rest.pointsWritten() + rest.arcsWritten() != state.restRecordsSplit) rest.finish();
  drawing::DrawingHeader& header = drawing::header();
  rewriteHeader(rest, header, rest.size());
  drawingStream().close();
  groupStream().close();
  // The working file stays in the temporary directory when it took the
  // drawing's place; one that failed is deleted.
  const int error = replaceDrawingByFile(rest);
  if (error != dos::kOk) {
    app::undoState() = app::UndoState::Nothing;
    return error;
  }
  app::undoState() = app::UndoState::FileBackup;
  app::drawingExported() = false;  // the NC program no longer matches the drawing
  ui::ShowEntityCount(header.recordCount);
  wholeScreenViewport();
  return dos::kOk;
}

void discardSplit() {
  const bool wasOpen = drawingStream().isOpen();
  closeStreams();
  if (!wasOpen) return;
  app::ReadHeader();
  app::undoState() = app::UndoState::Nothing;
}

bool moveSelectionToOrigin(const SelectionRegion& region, bool leaveOriginal) {
  return transformSelection(region, leaveOriginal, [](const drawing::ExtentsBox& box) {
    setSelectionReadTransform(1.0f, 1.0f, -box.minX, -box.minY);
  });
}

bool centreSelectionOnOrigin(const SelectionRegion& region, bool leaveOriginal) {
  return transformSelection(region, leaveOriginal, [](const drawing::ExtentsBox& box) {
    setSelectionReadTransform(1.0f, 1.0f, -(box.maxX + box.minX) / 2, -(box.maxY + box.minY) / 2);
  });
}

bool moveSelectionTo(const SelectionRegion& region, float x, float y, bool leaveOriginal) {
  const float toX = givenOrZero(x);
  const float toY = givenOrZero(y);
  return transformSelection(region, leaveOriginal, [=](const drawing::ExtentsBox& box) {
    setSelectionReadTransform(1.0f, 1.0f, toX - box.minX, toY - box.minY);
  });
}

bool moveSelectionBy(const SelectionRegion& region, float dx, float dy, bool leaveOriginal) {
  const float byX = givenOrZero(dx);
  const float byY = givenOrZero(dy);
  return transformSelection(region, leaveOriginal, [=](const drawing::ExtentsBox&) {
    setSelectionReadTransform(1.0f, 1.0f, byX, byY);
  });
}

// About the selection's lower left corner, which stays where it is.
bool scaleSelection(const SelectionRegion& region, float fx, float fy) {
  return transformSelection(region, false, [=](const drawing::ExtentsBox& box) {
    setSelectionReadTransform(fx, fy, box.minX - fx * box.minX, box.minY - fy * box.minY);
  });
}

// A size of 0 or less leaves that axis (unless proportions are kept); with
// proportions and both sizes the height decides. An axis on which the
// selection has no extent cannot be forced and keeps its scale.
bool forceSelectionSize(const SelectionRegion& region, float width, float height,
                        bool keepProportions) {
  return transformSelection(region, false, [=](const drawing::ExtentsBox& box) {
    float sx = 1.0f;
    float sy = 1.0f;
    const float wide = box.maxX - box.minX;
    const float high = box.maxY - box.minY;
    if (width > 0.0f && wide > 0.0f) {
      sx = width / wide;
      if (keepProportions) sy = sx;
    }
    if (height > 0.0f && high > 0.0f) {
      sy = height / high;
      if (keepProportions) sx = sy;
    }
    setSelectionReadTransform(sx, sy, box.minX - box.minX * sx, box.minY - box.minY * sy);
  });
}

// No mirror and no turn leave the group where it is: nothing is done, so
// that Leave original does not lay a copy over the group.
bool mirrorRotateSelection(const SelectionRegion& region,
                           const transform::MirrorRotateParams& params) {
  if (!params.mirrorX && !params.mirrorY && params.angle == 0.0f) return false;
  const transform::PointTransform turn = transform::makePointTransform(params);
  return transformSelection(
      region, params.keepOriginal, [](const drawing::ExtentsBox&) {}, &turn);
}

void initSelectionSplit() {
  state = State{};
}

}  // namespace edit
