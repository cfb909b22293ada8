// The Mirror/Rotate dialog and the mirror/rotate pass.
#include "transform/mirror_rotate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/selection_split.h"
#include "platform/dos_files.h"
#include "platform/file_stream.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "transform/transform_menu.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/number_text.h"
#include "ui/overlays.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace transform {
namespace {

constexpr double kDegreesPerRadian = 57.29577951;

// --- The pass ---

// The stream buffers: the most a buffer may have, and the free block below
// which three (or two) of them share it.
constexpr uint32_t kPassBufferBytes = drawing::MaxStreamBufferBytes;
constexpr int32_t kThreeBuffersBelow = 3 * 65535;
constexpr int32_t kTwoBuffersBelow = 2 * 65535;
constexpr int32_t kBufferMargin = 10;
// The block in which the transformed half is copied behind the first.
constexpr uint32_t kCopyBlockBytes = 32768;

// What a pass that cannot go on says.
constexpr std::string_view kNotDone = "The mirror/rotate could not be done:";
constexpr std::string_view kCannotRead = "the drawing could not be read.";
constexpr std::string_view kDrawingKept = "The drawing stays as it is.";

bool doesNothing(const MirrorRotateParams& p) {
  return p.angle == 0.0f && !p.mirrorX && !p.mirrorY;
}

// The directory part of a path as CheckDiskSpace reads it: only its first
// character counts.
bool enoughSpace(int64_t required, const std::string& path) {
  const auto bytes = static_cast<int32_t>(std::min<int64_t>(required, INT32_MAX));
  return app::CheckDiskSpace(bytes, path);
}

// The temporary directory takes the transformed copy; the drawing's own
// directory the new drawing beside the old one, which stays until the new
// one is complete.
bool checkSpace(int64_t drawingBytes, bool keepOriginal) {
  const int64_t copies = keepOriginal ? 2 : 1;
  if (!enoughSpace(copies * drawingBytes, settings::working().tempPath)) return false;
  return enoughSpace(copies * drawingBytes, app::drawingName());
}

// The x (or y) range of the box after a mirror: the mirrored range, or,
// when the original stays, both.
void mirrorRange(float& low, float& high, bool keepOriginal) {
  const float mirroredLow = -high;
  const float mirroredHigh = -low;
  if (keepOriginal) {
    low = std::min(low, mirroredLow);
    high = std::max(high, mirroredHigh);
  } else {
    low = mirroredLow;
    high = mirroredHigh;
  }
}

// The working header's boxes made to cover what the pass will draw, so that
// the view fitted to them shows it: drawnBox in drawing units, mirrored, and
// for a turn the turned corners; fullBox around it and the origin.
void prepareBoxes(const MirrorRotateParams& p, const PointTransform& t) {
  drawing::DrawingHeader& h = drawing::header();
  h.fullBox = drawing::EmptyBox1e34;
  drawing::ExtentsBox box = drawing::drawnBoxInDrawingUnits(h);
  if (p.mirrorX) mirrorRange(box.minX, box.maxX, p.keepOriginal);
  if (p.mirrorY) mirrorRange(box.minY, box.maxY, p.keepOriginal);
  h.drawnBox = box;
  const std::array<drawing::Point, 4> corners{drawing::Point{box.minX, box.minY},
                                              {box.maxX, box.minY},
                                              {box.minX, box.maxY},
                                              {box.maxX, box.maxY}};
  for (const drawing::Point& c : corners) drawing::addPointToBoxes(h, c.x, c.y, drawing::MovePen);
  drawing::addPointToBoxes(h, 0.0f, 0.0f, drawing::MovePen);
  if (!t.turns) return;
  if (!p.keepOriginal) {
    h.drawnBox = drawing::EmptyBox1e38;
    h.fullBox = drawing::EmptyBox1e38;
  }
  PointTransform turnOnly;
  turnOnly.turns = true;
  turnOnly.c = t.c;
  turnOnly.s = t.s;
  for (const drawing::Point& c : corners) {
    const drawing::Point turned = transformPoint(turnOnly, c);
    drawing::addPointToBoxes(h, turned.x, turned.y, 1);
  }
}

void setUnitMapping(drawing::DrawingHeader& h) {
  h.scaleX = 1.0f;
  h.scaleY = 1.0f;
  h.offsetX = 0.0f;
  h.offsetY = 0.0f;
}

// The record just read, in drawing units; an arc's stored radius goes to
// currentArcRadius(), as the stream's readers leave it.
void mapToDrawingUnits(const drawing::CoordinateMapping& mapping, uint8_t tag) {
  if (tag == drawing::PointTag) {
    drawing::currentPoint() = drawing::toDrawingUnits(mapping, drawing::currentPoint());
    return;
  }
  const drawing::ArcRecord& arc = drawing::currentArc();
  drawing::currentArcRadius() =
      drawing::distanceOf(arc.end.x - arc.centre.x, arc.end.y - arc.centre.y);
  drawing::currentArc() = drawing::toDrawingUnits(mapping, arc);
}

// The current record with its tag, as it stands.
void writeRecordTo(dos::FileStream& out) {
  drawing::writeStoredRecord(out, drawing::currentTag(), drawing::currentPoint(),
                             drawing::currentArc());
}

// The current record drawn from `at` (which then moves to its end) and
// added to the working header's boxes.
void drawAndWiden(view::ScreenPoint& at) {
  gfx::moveTo(at.x, at.y);
  view::setPenColour();
  view::plotRecord();
  at = {gfx::getX(), gfx::getY()};
  if (drawing::currentTag() == drawing::PointTag) {
    const drawing::PointRecord& p = drawing::currentPoint();
    drawing::addPointToBoxes(drawing::header(), p.x, p.y, p.pen);
  } else {
    drawing::addArcToBoxes(drawing::header(), drawing::currentArc());
  }
}

// How the record loop ended.
enum class LoopEnd : uint8_t { Done, Escaped, Damaged };

// The files of one pass: the drawing read, the new drawing written beside
// it and, with keepOriginal, the transformed half in the temporary
// directory, deleted when the pass ends.
struct PassFiles {
  drawing::DrawingStream input;
  dos::ReplacingFile result;
  dos::FileStream copy;
  std::string copyName;

  ~PassFiles() { closeCopy(); }
  void closeCopy() {
    if (!copy.isOpen()) return;
    copy.close();
    app::DeleteFile(copyName);
  }
};

int openPassFiles(PassFiles& files, bool keepOriginal, uint32_t bufferBytes) {
  if (int error = files.result.begin(app::drawingFilePath(), dos::Create::Normal);
      error != dos::kOk) {
    return error;
  }
  if (int error = files.result.openStream(bufferBytes); error != dos::kOk) return error;
  if (!keepOriginal) return dos::kOk;
  files.copyName = app::workingFilePath(app::RotateFileName);
  return files.copy.open(files.copyName, dos::FileStream::Mode::CreatePrivate, bufferBytes);
}

// Every record: read, mapped, the last one taken to the origin, then
// written and drawn, transformed, or both in turn. Keys are looked at every
// 16 records (the accelerators served) and at the progress steps.
LoopEnd recordLoop(PassFiles& files, const PointTransform& t, bool keepOriginal,
                   const drawing::CoordinateMapping& mapping) {
  const int32_t count = drawing::header().recordCount;
  int32_t& index = drawing::recordIndex();
  dos::FileStream& out = files.result.stream();
  const view::ScreenPoint origin = {gfx::getX(), gfx::getY()};
  view::ScreenPoint first = origin;
  view::ScreenPoint second = origin;
  ui::KeyRecord& key = ui::currentKey();
  for (index = 1; index <= count; ++index) {
    const uint8_t tag =
        files.input.readStoredRecord(drawing::currentPoint(), drawing::currentArc());
    drawing::currentTag() = tag;
    if (files.input.status() != drawing::StreamStatus::Ok ||
        (tag != drawing::PointTag && tag != drawing::ArcTag)) {
      return LoopEnd::Damaged;
    }
    mapToDrawingUnits(mapping, tag);
    view::lastRecordAtOrigin();
    if (keepOriginal) {
      writeRecordTo(out);
      drawAndWiden(first);
      transformRecord(t, tag);
      writeRecordTo(files.copy);
      drawAndWiden(second);
    } else {
      transformRecord(t, tag);
      writeRecordTo(out);
      drawAndWiden(first);
    }
    if (index % drawing::EscLookInterval == 0 && ui::KeyWaiting()) {
      ui::ReadCommandKey();
      if (key.code == ui::KEY_ESC) return LoopEnd::Escaped;
    }
    view::redrawProgress();
    if (key.code == ui::KEY_ESC) return LoopEnd::Escaped;
  }
  return LoopEnd::Done;
}

// The transformed half behind the first in the new drawing.
int appendCopy(PassFiles& files) {
  dos::FileStream& copy = files.copy;
  dos::FileStream& out = files.result.stream();
  int64_t left = copy.size();
  copy.seek(0);
  std::vector<uint8_t> block(kCopyBlockBytes);
  while (left > 0 && copy.status() == dos::kOk && out.status() == dos::kOk) {
    const auto want = static_cast<uint32_t>(std::min<int64_t>(left, kCopyBlockBytes));
    uint32_t got = 0;
    copy.read(block.data(), want, got);
    if (got != want) return dos::kReadFault;
    out.write(block.data(), got);
    left -= got;
  }
  if (copy.status() != dos::kOk) return copy.status();
  return out.status();
}

// The working header into the new drawing's first bytes, then the new
// drawing in the old one's place in one step.
int finishResult(PassFiles& files) {
  dos::FileStream& out = files.result.stream();
  const auto head = drawing::encodeHeader(drawing::header());
  out.seek(0);
  out.write(head.data(), static_cast<uint32_t>(head.size()));
  files.input.close();
  files.closeCopy();
  if (out.status() != dos::kOk) return out.status();
  return files.result.putInPlace();
}

// A pass that did not go through: its files gone, the working header as it
// was, and the drawing shown again when the pass had drawn over it.
void abandonPass(PassFiles& files, const drawing::DrawingHeader& before, bool drewOver) {
  files.input.close();
  files.closeCopy();
  files.result.discard();
  drawing::header() = before;
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  if (drewOver) view::Redraw();
}

// --- The dialog ---

constexpr int kPopupLeft = 125, kPopupTop = 157, kPopupRight = 335, kPopupBottom = 244;
constexpr int kPopupWidth = kPopupRight - kPopupLeft;
constexpr int kLabelX = 3;
constexpr int kValueX = 163;
constexpr int kValueAreaLeft = 152, kValueAreaRight = 200;
constexpr int kBoxLeft = 161, kBoxRight = 171;
constexpr int kCrossX = 163;
constexpr int kFieldLeft = 279, kFieldTop = 160, kFieldRight = 331;
constexpr int kEnterY = 75;
constexpr std::array<int, 3> kSeparators{13, 44, 65};

// A row of the dialog: its label (popup pixels) and the screen rows a
// release picks it in.
struct DialogRow {
  std::string_view label;
  int y;
  uint8_t key;
  int rowTop, rowBottom;
};
constexpr DialogRow kAngleRow{"Rotation angle    : ", 3, 'R', 157, 168};
constexpr DialogRow kVerticalRow{"Vertical mirror     ", 24, 'V', 178, 189};
constexpr DialogRow kHorizontalRow{"Horizontal mirror   ", 35, 'H', 189, 200};
constexpr DialogRow kLeaveRow{"Leave original      ", 56, 'L', 210, 221};
constexpr DialogRow kEnterRow{"", kEnterY, ui::KEY_ENTER, 230, 241};
constexpr std::array<const DialogRow*, 5> kRows{&kAngleRow, &kVerticalRow, &kHorizontalRow,
                                                &kLeaveRow, &kEnterRow};

class Dialog {
 public:
  // Answers whether it ended with Enter.
  bool run();
  const MirrorRotateParams& params() const { return params_; }

 private:
  void draw();
  void showAngle();
  void showCheck(const DialogRow& row, bool checked);
  void editAngle();
  bool clickToKey();
  void readKey();

  MirrorRotateParams params_;
  bool clickPending_ = false;  // the angle's entry ended with a click elsewhere
};

void Dialog::showAngle() {
  ui::MouseHide();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kValueAreaLeft, kAngleRow.y, kValueAreaRight, kAngleRow.y + 8);
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kValueX, kAngleRow.y, ui::formatReal(params_.angle, 0, 2));
  ui::MouseShow();
}

void Dialog::showCheck(const DialogRow& row, bool checked) {
  ui::MouseHide();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kBoxLeft + 1, row.y - 1, kBoxRight - 1, row.y + 7);
  gfx::setColour(gfx::LIGHTGRAY);
  gfx::rectangle(kBoxLeft, row.y - 2, kBoxRight, row.y + 8);
  if (checked) {
    gfx::setColour(gfx::YELLOW);
    gfx::outTextXY(kCrossX, row.y, "X");
  }
  ui::MouseShow();
}

void Dialog::draw() {
  ui::OpenPopup(kPopupLeft, kPopupTop, kPopupRight, kPopupBottom);
  for (const DialogRow* row : kRows) {
    if (!row->label.empty()) ui::DrawButton(kLabelX, row->y, row->label, 1);
  }
  for (const int y : kSeparators) ui::DrawSeparator(y);
  showAngle();
  showCheck(kVerticalRow, false);
  showCheck(kHorizontalRow, false);
  showCheck(kLeaveRow, false);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kPopupWidth, kEnterY, "Press ENTER to accept");
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kPopupWidth, kEnterY, "      ENTER          ");
  ui::MouseShow();
}

// The angle typed over its value; a text that is no number counts as 0.
void Dialog::editAngle() {
  std::string text = ui::formatReal(params_.angle, 0, 2);
  ui::LineField field;
  field.x1 = kFieldLeft;
  field.y1 = kFieldTop;
  field.x2 = kFieldRight;
  field.accept = ui::RealChars;
  field.start = ui::StartWith::Empty;
  ui::EditLine(text, field);
  const ui::KeyRecord key = ui::currentKey();
  if (key.code != ui::KEY_ESC) params_.angle = ui::realOrZero(text);
  showAngle();
  clickPending_ =
      key.code == ui::KEY_ENTER && key.scan == static_cast<uint8_t>(ui::ClickScan::Scan250);
}

// The last release as the key of the row it lies on; outside the popup it
// is Esc. Answers false for a release inside the popup on no row.
bool Dialog::clickToKey() {
  for (const DialogRow* row : kRows) {
    if (ui::ClickIn(kPopupLeft, row->rowTop, kPopupRight, row->rowBottom, row->key)) return true;
  }
  const bool inside = ui::ClickIn(kPopupLeft, kPopupTop, kPopupRight, kPopupBottom, ui::KEY_NONE);
  ui::releaseX() = -1;
  ui::releaseY() = -1;
  if (inside) return false;
  ui::currentKey().code = ui::KEY_ESC;
  return true;
}

void Dialog::readKey() {
  ui::KeyRecord& key = ui::currentKey();
  if (clickPending_) {
    clickPending_ = false;
    if (clickToKey()) return;
  }
  while (true) {
    key.code = ui::KEY_NONE;
    ui::WaitForKeyOrClick();
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
      return;
    }
    if (clickToKey()) return;
  }
}

bool Dialog::run() {
  draw();
  while (true) {
    readKey();
    switch (ui::currentKey().code) {
      case 'R':
        editAngle();
        break;
      case 'V':
        params_.mirrorY = !params_.mirrorY;
        showCheck(kVerticalRow, params_.mirrorY);
        break;
      case 'H':
        params_.mirrorX = !params_.mirrorX;
        showCheck(kHorizontalRow, params_.mirrorX);
        break;
      case 'L':
        params_.keepOriginal = !params_.keepOriginal;
        showCheck(kLeaveRow, params_.keepOriginal);
        break;
      case ui::KEY_ENTER:
        ui::ClosePopup();
        return true;
      case ui::KEY_ESC:
        ui::ClosePopup();
        return false;
      default:
        break;
    }
  }
}

}  // namespace

PointTransform makePointTransform(const MirrorRotateParams& params) {
  PointTransform t;
  t.mirrorX = params.mirrorX;
  t.mirrorY = params.mirrorY;
  t.turns = params.angle != 0.0f;
  t.turnFirst = params.turnFirst;
  const double radians = -static_cast<double>(params.angle) / kDegreesPerRadian;
  t.c = static_cast<float>(std::cos(radians));
  t.s = static_cast<float>(std::sin(radians));
  return t;
}

drawing::Point transformPoint(const PointTransform& t, drawing::Point p) {
  const auto turn = [&t](drawing::Point q) -> drawing::Point {
    if (!t.turns) return q;
    return {q.x * t.c + q.y * t.s, -q.x * t.s + q.y * t.c};
  };
  if (t.turnFirst) p = turn(p);
  if (t.mirrorX) p.x = -p.x;
  if (t.mirrorY) p.y = -p.y;
  return t.turnFirst ? p : turn(p);
}

void transformRecord(const PointTransform& t, uint8_t tag) {
  if (tag == drawing::ArcTag) {
    drawing::ArcRecord& arc = drawing::currentArc();
    arc.centre = transformPoint(t, arc.centre);
    arc.start = transformPoint(t, arc.start);
    arc.end = transformPoint(t, arc.end);
    if (t.mirrorX != t.mirrorY) arc.counterClockwise = arc.counterClockwise ? 0 : 1;
    return;
  }
  drawing::PointRecord& point = drawing::currentPoint();
  const drawing::Point p = transformPoint(t, {point.x, point.y});
  point.x = p.x;
  point.y = p.y;
}

uint32_t mirrorRotateBufferBytes(int32_t largestFreeBlock, bool keepOriginal) {
  const int32_t below = keepOriginal ? kThreeBuffersBelow : kTwoBuffersBelow;
  if (largestFreeBlock >= below) return kPassBufferBytes;
  const int32_t share = largestFreeBlock / (keepOriginal ? 3 : 2) - kBufferMargin;
  return static_cast<uint32_t>(std::max(share, 1));
}

bool MirrorRotate(const MirrorRotateParams& params) {
  if (doesNothing(params)) return false;
  const bool undoing = app::undoState() == app::UndoState::ReversePass;
  const bool keep = params.keepOriginal;
  drawing::DrawingHeader& h = drawing::header();
  // What the drawing's header stands for while the pass runs; it comes back
  // whenever the pass does not go through.
  const drawing::DrawingHeader before = h;

  PassFiles files;
  const uint32_t bufferBytes = mirrorRotateBufferBytes(memory::maxAvail(), keep);
  if (files.input.open(app::drawingFilePath(), drawing::DrawingStream::Mode::Read, bufferBytes) !=
      drawing::StreamStatus::Ok) {
    app::ShowFailure(kNotDone, dos::kFileNotFound);
    return false;
  }
  if (!checkSpace(files.input.size(), keep)) {
    files.input.close();
    return false;
  }
  // The header the records are stored under, as the file holds it.
  std::array<uint8_t, drawing::DrawingHeader::kSize> stored{};
  files.input.seek(0);
  files.input.read(stored.data(), static_cast<uint32_t>(stored.size()));
  const std::optional<drawing::DrawingHeader> onDisk = drawing::decodeHeader(stored);
  if (files.input.status() != drawing::StreamStatus::Ok || !onDisk) {
    files.input.close();
    ui::ShowCentredMessage(kNotDone, kCannotRead, kDrawingKept);
    return false;
  }
  const drawing::CoordinateMapping mapping = drawing::mappingOf(*onDisk);
  const PointTransform t = makePointTransform(params);

  if (!undoing) {
    h = *onDisk;
    prepareBoxes(params, t);
  }
  setUnitMapping(h);
  view::fitView();
  view::windowFromArea();

  if (const int error = openPassFiles(files, keep, bufferBytes); error != dos::kOk) {
    abandonPass(files, before, false);
    app::ShowFailure(kNotDone, error);
    return false;
  }

  ui::currentKey().code = 0;
  drawing::progressTick() = 1;
  ui::ClearScreen(ui::ClearDrawingArea);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  ui::RefreshOverlays();
  view::setAreaViewport();
  ui::ShowProgress(0);
  view::cacheRedrawFactors();
  view::viewState().prevPen = drawing::MovePen;
  ui::MouseHide();
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  gfx::moveTo(origin.x, origin.y);
  gfx::putPixel(origin.x, origin.y, gfx::WHITE);

  // The records are read with the scale and offset they are stored under;
  // the boxes grow from nothing with what the pass writes (the undo keeps
  // the boxes of the header it put back).
  if (undoing) {
    h.scaleX = onDisk->scaleX;
    h.scaleY = onDisk->scaleY;
  } else {
    h = *onDisk;
    h.drawnBox = drawing::EmptyBox1e38;
    h.fullBox = drawing::EmptyBox1e38;
  }
  // A placeholder: the header goes in when the records are all there.
  const auto placeholder = drawing::encodeHeader(h);
  files.result.stream().write(placeholder.data(), static_cast<uint32_t>(placeholder.size()));
  files.input.seek(drawing::RecordsStart);

  // The loop plots as the redraw does, with the mapping factors cached.
  view::viewState().redrawing = true;
  const LoopEnd end = recordLoop(files, t, keep, mapping);
  view::viewState().redrawing = false;
  ui::MouseShow();
  if (end != LoopEnd::Done) {
    abandonPass(files, before, true);
    if (end == LoopEnd::Damaged) {
      ui::ShowFileMessage("The drawing file is damaged at record",
                          std::to_string(drawing::recordIndex()) + ": it stays as it is.");
    }
    return false;
  }

  setUnitMapping(h);
  const int64_t firstHalfEnd = files.result.stream().position();
  int error = dos::kOk;
  if (keep) {
    error = appendCopy(files);
    h.recordCount *= 2;
    h.pointCount *= 2;
    h.arcCount *= 2;
  }
  drawing::rebuildFullBox(h);
  if (error == dos::kOk) error = finishResult(files);
  if (error != dos::kOk) {
    abandonPass(files, before, true);
    app::ShowFailure(kNotDone, error);
    return false;
  }

  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  ui::ShowEntityCount(h.recordCount);
  app::drawingExported() = false;  // the NC program no longer matches the drawing
  if (!undoing) {
    app::savedHeader() = *onDisk;
    app::undoTruncates() = keep;
    app::undoLength() = static_cast<int32_t>(firstHalfEnd);
  }
  return true;
}

void MirrorRotateDialog() {
  Dialog dialog;
  if (!dialog.run()) return;
  const MirrorRotateParams params = dialog.params();
  ui::currentKey().code = 0;
  if (doesNothing(params)) return;
  if (const edit::SelectionRegion* group = selectedGroup()) {
    if (edit::mirrorRotateSelection(*group, params)) app::drawingExported() = false;
  } else if (MirrorRotate(params)) {
    app::undoPassArgs() = {.angle = -params.angle,
                           .mirrorX = static_cast<uint8_t>(params.mirrorX ? 1 : 0),
                           .mirrorY = static_cast<uint8_t>(params.mirrorY ? 1 : 0)};
    app::undoState() = app::UndoState::MirrorRotate;
  }
  ui::currentKey().code = 0;
}

}  // namespace transform
