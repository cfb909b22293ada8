// The redraw with its incremental and jaggie variants, the raw record
// helpers the transform preview shares, and the display keys.
#include "view/redraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "app/working_files.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/timer.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/overlays.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/projection.h"
#include "view/tool_picture.h"
#include "view/view_state.h"

namespace view {
namespace {

struct State {
  bool incrementalRedraw = false;
  bool showJaggies = false;
  int32_t jaggieCount = 0;
  drawing::PointRecord prevRecordEnd;
  float mapOffsetX = 0.0f;
  float mapOffsetY = 0.0f;
};
State state;

constexpr std::string_view kIncrementalTitle = "Incremental Redraw -- \"Q\" Aborts.";
constexpr std::string_view kIncrementalTitleQ = "                       Q";
constexpr int kIncrementalTitleHot = 13;  // the R of Redraw
constexpr int kTitleX = 8, kTitleY = 8;   // in the drawing area
// A held mouse button draws one record this often.
constexpr int kHeldButtonStepMs = 25;

// The jaggie count's popup, and the fault messages' place beside it.
constexpr int kJaggiePopupLeft = 89, kJaggiePopupTop = 29;
constexpr int kJaggiePopupRight = 215, kJaggiePopupBottom = 40;
constexpr int kPopupTextX = 3, kPopupTextY = 3;

// The side-panel toggle rows, pressed while their display is on.
struct Row {
  int x1, y1, x2, y2;
};
constexpr Row kBoundariesRow = {3, 284, 76, 294};
constexpr Row kMoveLineRow = {3, 295, 76, 304};
constexpr Row kAxisRow = {3, 305, 76, 314};
constexpr Row kEndpointsRow = {3, 315, 76, 324};

constexpr uint8_t kScanAltI = 23;
constexpr uint8_t kScanF3 = 61;

void showRow(const Row& row, bool pressed) {
  if (pressed) {
    ui::PressButton(row.x1, row.y1, row.x2, row.y2);
  } else {
    ui::ReleaseButton(row.x1, row.y1, row.x2, row.y2);
  }
}

// Opens the drawing file for the redraw's one reading stream and checks it
// can hold a drawing; says what is wrong otherwise.
bool openDrawingFile(drawing::DrawingStream& stream) {
  const std::string name = app::drawingFilePath();
  const uint32_t bufferBytes = drawing::redrawBufferBytes(memory::maxAvail());
  if (stream.open(name, drawing::DrawingStream::Mode::Read, bufferBytes) !=
      drawing::StreamStatus::Ok) {
    ui::ShowFileMessage("The drawing file cannot be opened:", name);
    return false;
  }
  if (stream.size() < drawing::RecordsStart) {
    stream.close();
    ui::ShowFileMessage("This is not a drawing file:", name);
    return false;
  }
  return true;
}

void drawIncrementalTitle() {
  ui::DrawButton(kTitleX, kTitleY, kIncrementalTitle, kIncrementalTitleHot);
  // DrawButton leaves yellow.
  gfx::outTextXY(kTitleX, kTitleY, kIncrementalTitleQ);
}

// The incremental redraw's pause after a record: the tool picture turns
// until a button is held or a key waits; a key draws one more record, a
// held button one every 25 milliseconds.
void waitForNextRecord() {
  int x = 0, y = 0;
  while (!ui::MouseButtonDown(x, y) && !ui::KeyWaiting()) {
    if (ui::animateTool()) flashTool(gfx::getX(), gfx::getY());
    input::waitForInput();
  }
  if (ui::KeyWaiting()) {
    ui::ReadCommandKey();
  } else {
    timer::delayMs(kHeldButtonStepMs);
  }
}

// Before the first record of an incremental redraw with tool animation, the
// picture turns at the origin until the user starts.
void waitBeforeFirstRecord() {
  int x = 0, y = 0;
  while (!ui::MouseButtonDown(x, y) && !ui::KeyWaiting()) {
    flashTool(gfx::getX(), gfx::getY());
    input::waitForInput();
  }
  if (ui::KeyWaiting()) ui::ReadCommandKey();
}

void afterIncrementalRecord() {
  if (ui::MouseReleased(ui::releaseX(), ui::releaseY())) {
    ui::ClickIn(TitleQLeft, TitleQTop, TitleQRight, TitleQBottom, 'Q');
  }
  if (ui::currentKey().code != 'Q') waitForNextRecord();
}

// The shared record the loop steps work on and the header they map with,
// looked up once for a redraw rather than once for every step of every
// record.
struct LoopRecord {
  uint8_t& tag;
  drawing::PointRecord& point;
  drawing::ArcRecord& arc;
  float& arcRadius;
  const drawing::DrawingHeader& header;
};

LoopRecord loopRecord() {
  return {drawing::currentTag(), drawing::currentPoint(), drawing::currentArc(),
          drawing::currentArcRadius(), drawing::header()};
}

RawRead readRaw(drawing::DrawingStream& stream, const LoopRecord& record) {
  uint8_t& tag = record.tag;
  tag = stream.readStoredRecord(record.point, record.arc);
  if (stream.status() != drawing::StreamStatus::Ok) {
    // Nothing read, or a body cut short by the end of the file: no record.
    return RawRead::EndOfData;
  }
  if (tag != drawing::PointTag && tag != drawing::ArcTag) return RawRead::BadTag;
  return RawRead::Record;
}

// The mapping of drawing::toDrawingUnits, the stream's readers' own: here
// where the loop keeps it inline.
drawing::Point mapped(const drawing::DrawingHeader& header, drawing::Point stored) {
  return {stored.x * header.scaleX + state.mapOffsetX, stored.y * header.scaleY + state.mapOffsetY};
}

void mapRaw(const LoopRecord& record) {
  const drawing::DrawingHeader& header = record.header;
  if (record.tag == drawing::PointTag) {
    drawing::PointRecord& point = record.point;
    const drawing::Point at = mapped(header, {point.x, point.y});
    point.x = at.x;
    point.y = at.y;
    if (viewMode()) {
      const auto& depths = header.nciBlock.colourDepth;
      const double depth = point.pen < depths.size() ? depths[point.pen] : 0.0;
      const drawing::Point projected = projectPoint(point.x, point.y, -depth);
      point.x = projected.x;
      point.y = projected.y;
    }
  } else if (record.tag == drawing::ArcTag) {
    drawing::ArcRecord& arc = record.arc;
    record.arcRadius = drawing::distanceOf(arc.end.x - arc.centre.x, arc.end.y - arc.centre.y);
    arc.start = mapped(header, arc.start);
    arc.end = mapped(header, arc.end);
    arc.centre = mapped(header, arc.centre);
  }
}

void lastRawAtOrigin(const LoopRecord& record, int32_t index) {
  if (index != record.header.recordCount) return;
  record.point.x = 0.0f;
  record.point.y = 0.0f;
}

void setRawPenColour(const LoopRecord& record) {
  if (record.tag == drawing::PointTag) {
    gfx::setColour(penScreenColour(record.point.pen));
  } else if (record.tag == drawing::ArcTag) {
    gfx::setColour(penScreenColour(record.arc.pen));
  }
}

// redrawProgress with the counters found once.
void progressStep(uint16_t& tick) {
  ++tick;
  if (tick < drawing::ProgressInterval) return;
  ui::ShowProgress(drawing::recordIndex());
  tick = 0;
  if (!ui::KeyWaiting()) return;
  // The key is taken whole, without the key reader's accelerators, as the
  // stream's own progress check does.
  ui::currentKey().code = keyboard::readKey().code;
  if (ui::currentKey().code == ui::KEY_ESC) drawing::recordIndex() = drawing::header().recordCount;
}

// Whether plotRecord would draw a cut as a plain line from the current
// position and nothing else: show none, no endpoint or jaggie marks, no
// tool animation, no projection, no pause after each record. These stay as
// they are through the record loop.
bool cutsArePlainLines() {
  return viewState().showMode == ShowNone && !settings::working().showEndpoints &&
         !state.showJaggies && !ui::animateTool() && !viewMode() && !state.incrementalRedraw;
}

// What plotRecord does with a cut when cutsArePlainLines: the line to it,
// or only the move to it when the move before it left the pen up.
void plotPlainCut(ViewState& v, const drawing::PointRecord& point) {
  const ScreenPoint target = toScreen(v, point.x, point.y);
  if (!v.penUpPending) {
    gfx::lineTo(target.x, target.y);
  } else {
    gfx::moveTo(target.x, target.y);
    v.penUpPending = false;
  }
  state.prevRecordEnd = point;
}

// The record loop. Answers the number of the record whose tag was bad, or
// 0 when the loop ran to its end (or Esc or the end of the data stopped it).
int32_t drawRecords(drawing::DrawingStream& stream) {
  const LoopRecord record = loopRecord();
  ViewState& v = viewState();
  // Most records of most drawings are such cuts; they are drawn here
  // without the general plotting's look at every display setting.
  const bool plainCuts = cutsArePlainLines();
  const int32_t count = record.header.recordCount;
  int32_t& index = drawing::recordIndex();
  uint16_t& tick = drawing::progressTick();
  index = 0;
  if (count <= 0) return 0;
  do {
    ++index;
    const RawRead read = readRaw(stream, record);
    // A drawing whose records end before its count ends here; the reads
    // after the end would deliver nothing.
    if (read == RawRead::EndOfData) break;
    if (read == RawRead::BadTag) return index;
    mapRaw(record);
    lastRawAtOrigin(record, index);
    setRawPenColour(record);
    if (plainCuts && record.tag == drawing::PointTag && record.point.pen != drawing::MovePen) {
      plotPlainCut(v, record.point);
    } else {
      plotRecord();
    }
    if (state.incrementalRedraw) afterIncrementalRecord();
    progressStep(tick);
    if (tick % drawing::EscLookInterval == 0 && ui::escPressed()) index = count;
  } while (index < count);
  return 0;
}

void showJaggieCount() {
  ui::OpenPopup(kJaggiePopupLeft, kJaggiePopupTop, kJaggiePopupRight, kJaggiePopupBottom);
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kPopupTextX, kPopupTextY, "Jaggies :" + std::to_string(state.jaggieCount));
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) ui::ReadCommandKey();
  ui::ClosePopup();
}

void endRedraw() {
  const gfx::ViewportSettings saved = ui::overlaySavedViewport();
  gfx::setViewport(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
  ui::MouseShow();
  viewState().redrawing = false;
}

}  // namespace

// --- The redraw ---

bool beginRedraw(drawing::DrawingStream& stream) {
  // The file is opened first, so that a drawing that cannot be shown
  // leaves the screen as it was.
  if (!openDrawingFile(stream)) return false;
  ViewState& v = viewState();
  v.redrawing = true;
  ui::MouseHide();
  gfx::setWriteMode(gfx::WriteMode::Copy);

  v.prevPen = drawing::MovePen;
  if (!viewMode()) app::ReadHeader();

  ui::ClearScreen(ui::ClearDrawingArea);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  ui::RefreshOverlays();
  setAreaViewport();

  ui::ShowProgress(0);
  drawing::progressTick() = 1;

  cacheRedrawFactors();
  state.mapOffsetX = drawing::header().offsetX;
  state.mapOffsetY = drawing::header().offsetY;

  stream.seek(drawing::RecordsStart);
  if (state.incrementalRedraw) drawIncrementalTitle();

  const ScreenPoint origin = toScreen(0.0, 0.0);
  gfx::moveTo(origin.x, origin.y);
  gfx::putPixel(origin.x, origin.y, gfx::WHITE);

  v.penUpPending = false;
  prepareToolImage(v.toolRadiusPx);
  // The drawing starts at the origin, as if a move had brought it there.
  state.prevRecordEnd = drawing::PointRecord{};
  return true;
}

void Redraw() {
  drawing::DrawingStream stream;
  if (!beginRedraw(stream)) return;
  if (state.incrementalRedraw && ui::animateTool()) waitBeforeFirstRecord();

  state.jaggieCount = 0;
  ui::EscWatchStart();
  const int32_t badRecord = drawRecords(stream);
  ui::EscWatchStop();
  stream.close();

  if (ui::KeyWaiting()) {
    ui::KeyRecord& key = ui::currentKey();
    key.code = keyboard::readConsoleChar();
    if (key.code == 0) key.scan = keyboard::readConsoleChar();
  }
  ui::ShowEntityCount(drawing::header().recordCount);
  if (badRecord != 0) {
    ui::ShowFileMessage("The drawing file is damaged at record",
                        std::to_string(badRecord) + ": the rest is not shown.");
  }
  if (state.showJaggies) showJaggieCount();
  if (state.incrementalRedraw) {
    gfx::setColour(gfx::BLACK);
    gfx::outTextXY(kTitleX, kTitleY, kIncrementalTitle);
  }
  endRedraw();
}

RawRead readRawRecord(drawing::DrawingStream& stream) {
  return readRaw(stream, loopRecord());
}

void mapRecord() {
  mapRaw(loopRecord());
}

void lastRecordAtOrigin() {
  lastRawAtOrigin(loopRecord(), drawing::recordIndex());
}

void writeRawRecord(drawing::DrawingStream& stream) {
  const uint8_t tag = drawing::currentTag();
  if (tag == drawing::PointTag) {
    const auto bytes = drawing::encodeTaggedPoint(drawing::currentPoint());
    stream.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  } else if (tag == drawing::ArcTag) {
    const auto bytes = drawing::encodeTaggedArc(drawing::currentArc());
    stream.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
}

void setPenColour() {
  setRawPenColour(loopRecord());
}

void redrawProgress() {
  progressStep(drawing::progressTick());
}

// --- State of one redraw ---

bool& incrementalRedraw() {
  return state.incrementalRedraw;
}
bool& showJaggies() {
  return state.showJaggies;
}
int32_t& jaggieCount() {
  return state.jaggieCount;
}
drawing::PointRecord& prevRecordEnd() {
  return state.prevRecordEnd;
}
float mapOffsetX() {
  return state.mapOffsetX;
}
float mapOffsetY() {
  return state.mapOffsetY;
}

// --- Display commands ---

void IncrementalRedraw() {
  state.incrementalRedraw = true;
  Redraw();
  state.incrementalRedraw = false;
}

void ShowJaggiesRedraw() {
  state.showJaggies = true;
  Redraw();
  state.showJaggies = false;
}

void ResizeRedraw() {
  ViewState& v = viewState();
  v.zoomDepth = 0;
  v.windowMode = false;
  windowFromArea();
  Redraw();
  windowFromArea();
}

void ToggleEndpointDisplay() {
  bool& on = settings::working().showEndpoints;
  on = !on;
  showRow(kEndpointsRow, on);
  Redraw();
}

void ToggleMoveLineDisplay() {
  bool& on = settings::working().showMoveLines;
  on = !on;
  showRow(kMoveLineRow, on);
  Redraw();
}

void AxisDisplayKey() {
  app::ReadHeader();
  fitView();
  ui::ToggleAxis();
  showRow(kAxisRow, settings::working().showAxis);
}

void BoundariesDisplayKey() {
  fitView();
  ui::CycleBoundaries();
  showRow(kBoundariesRow, ui::boundariesMode() != ui::BoundariesOff);
}

bool DispatchDisplayKey(bool drawingLoaded) {
  const ui::KeyRecord key = ui::currentKey();
  // What each key does without a drawing: the beep, or nothing.
  auto refused = [drawingLoaded](bool beep) {
    if (drawingLoaded) return false;
    if (beep) ui::RefusalBeep();
    return true;
  };
  if (key.code == ui::KEY_EXTENDED) {
    if (key.scan == kScanAltI) {
      if (!refused(false)) IncrementalRedraw();
      return true;
    }
    if (key.scan == kScanF3) {
      if (!refused(false)) Redraw();
      return true;
    }
    return false;
  }
  switch (key.code) {
    case 'A':
      if (!refused(true)) AxisDisplayKey();
      return true;
    case 'E':
      if (!refused(false)) ToggleEndpointDisplay();
      return true;
    case 'V':
      if (!refused(true)) ToggleMoveLineDisplay();
      return true;
    case 'I':
      if (!refused(false)) IncrementalRedraw();
      return true;
    case 'R':
      if (!refused(true)) ResizeRedraw();
      return true;
    default:
      return false;
  }
}

bool DispatchBoundariesKey(bool drawingLoaded) {
  if (ui::currentKey().code != 'B') return false;
  if (drawingLoaded) {
    BoundariesDisplayKey();
  } else {
    ui::RefusalBeep();
  }
  return true;
}

void initRedraw() {
  state = State{};
}

}  // namespace view
