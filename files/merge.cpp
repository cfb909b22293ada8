// Merge, reached from the File menu.
//
// The merged drawing is built in the working file: the current drawing is
// copied into it as it stands, byte for byte, and the records of the other
// drawing are appended through the stream, converted into the current
// drawing's file units. Only when every record is there does the working
// file, with the new header, take the drawing's place in one step; Esc, a
// full disk or a crash on the way leave the drawing as it was.
#include "files/merge.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/edit_pass.h"
#include "files/file_menu.h"
#include "files/file_selector.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace files {
namespace {

// The streams' buffers: 65280 bytes, or half of the largest free block
// when that is below 130560 bytes.
constexpr uint32_t kMergeBufferBytes = 65280;
constexpr int32_t kMergeShareBelow = 130560;

uint32_t mergeBufferBytes() {
  const int32_t largest = memory::maxAvail();
  if (largest >= kMergeShareBelow) return kMergeBufferBytes;
  return static_cast<uint32_t>(largest > 1 ? largest / 2 : 1);
}

// --- The refusal of a merge into itself ---

constexpr int kRefusalLeft = 121;
constexpr int kRefusalTop = 51;
constexpr int kRefusalRight = 425;
constexpr int kRefusalBottom = 94;
constexpr int kRefusalWidth = kRefusalRight - kRefusalLeft - 1;

void refuseMergeWithItself() {
  ui::OpenPopup(kRefusalLeft, kRefusalTop, kRefusalRight, kRefusalBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kRefusalWidth, 3, "You can not merge a file with itself.");
  ui::CenterText(kRefusalWidth, 13, "Use Transform instead.");
  ui::DrawSeparator(23);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kRefusalWidth, 33, "Press any key to continue.");
  ui::MouseShow();
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) {
    ui::ReadCommandKey();
  } else {
    ui::ClickIn(0, 0, gfx::maxX(), gfx::maxY(), ui::KEY_ESC);
  }
  ui::currentKey().code = ui::KEY_ESC;
  ui::ClosePopup();
}

// --- The colour question ---

constexpr int kQuestionLeft = 121;
constexpr int kQuestionTop = 51;
constexpr int kQuestionRight = 361;
constexpr int kQuestionBottom = 124;
constexpr int kQuestionWidth = kQuestionRight - kQuestionLeft;
// A click from this x on answers No: the merged drawing's values.
constexpr int kNoFromX = 241;

std::string valueText(float value) {
  return ui::formatReal(value, 7, 4);
}

// Asks whether colour `colour` keeps the current drawing's values; answers
// true when the merged drawing's are to be taken (N, or a click on the
// right half). Y, Esc, a click outside and any other key keep them.
bool takeMergedValues(int colour, const settings::NciParameters& current,
                      const settings::NciParameters& merged) {
  const auto i = static_cast<std::size_t>(colour);
  ui::OpenPopup(kQuestionLeft, kQuestionTop, kQuestionRight, kQuestionBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kQuestionWidth, 3, "Contour conflict at depth " + std::to_string(colour));
  gfx::outTextXY(3, 13, "      Original    Merge");
  gfx::outTextXY(3, 23,
                 "Speed: " + valueText(current.colourFeedrate[i]) + "  " +
                     valueText(merged.colourFeedrate[i]));
  gfx::outTextXY(
      3, 33,
      "Depth: " + valueText(current.colourDepth[i]) + "  " + valueText(merged.colourDepth[i]));
  ui::DrawSeparator(43);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kQuestionWidth, 53, "Use original values?");
  ui::CenterText(kQuestionWidth, 63, "Yes      No");
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kQuestionWidth, 63, "Y        N ");
  ui::MouseShow();

  ui::KeyRecord& key = ui::currentKey();
  if (!ui::ReadKeyOrRelease() &&
      !ui::ClickIn(kQuestionLeft, kQuestionTop, kNoFromX - 1, kQuestionBottom, 'Y') &&
      !ui::ClickIn(kNoFromX, kQuestionTop, kQuestionRight, kQuestionBottom, 'N')) {
    ui::ClickIn(0, 0, gfx::maxX(), gfx::maxY(), ui::KEY_ESC);
  }
  ui::ClosePopup();
  return key.code == 'N';
}

// Every colour the merged drawing uses: a new one comes with its depth and
// feedrate; one both use keeps the current values when they are equal, and
// otherwise as the user answers.
void reconcileColours(drawing::DrawingHeader& current, const drawing::DrawingHeader& merged) {
  settings::NciParameters& ours = current.nciBlock;
  const settings::NciParameters& theirs = merged.nciBlock;
  for (int colour = 1; colour < drawing::ColourCount; ++colour) {
    const auto i = static_cast<std::size_t>(colour);
    if (merged.colourUsed[i] == 0) continue;
    bool take = false;
    if (current.colourUsed[i] == 0) {
      current.colourUsed[i] = 1;
      take = true;
    } else if (ours.colourFeedrate[i] != theirs.colourFeedrate[i] ||
               ours.colourDepth[i] != theirs.colourDepth[i]) {
      take = takeMergedValues(colour, ours, theirs);
    }
    if (!take) continue;
    ours.colourDepth[i] = theirs.colourDepth[i];
    ours.colourFeedrate[i] = theirs.colourFeedrate[i];
    ui::DrawSidePanelValues();
  }
}

// --- The pass ---

constexpr uint32_t kCopyChunkBytes = 4096;

// The current drawing, header and records as they stand, into the working
// file. Answers false when it could not be read or written whole.
bool copyCurrentDrawing() {
  drawing::DrawingStream& input = edit::editInput();
  drawing::DrawingStream& output = edit::editOutput();
  const int64_t size = input.size();
  input.seek(0);
  std::array<uint8_t, kCopyChunkBytes> chunk{};
  for (int64_t done = 0; done < size;) {
    const auto count = static_cast<uint32_t>(
        size - done < static_cast<int64_t>(chunk.size()) ? size - done : chunk.size());
    input.read(chunk.data(), count);
    output.write(chunk.data(), count);
    done += count;
  }
  return input.status() == drawing::StreamStatus::Ok &&
         output.status() == drawing::StreamStatus::Ok;
}

// The merged drawing's header, read whole from the start of `stream`.
bool readHeaderOf(drawing::DrawingStream& stream, drawing::DrawingHeader& header) {
  std::array<uint8_t, drawing::DrawingHeader::kSize> bytes{};
  stream.read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (stream.status() != drawing::StreamStatus::Ok) return false;
  header = *drawing::decodeHeader(bytes);
  return true;
}

// Opens the merged drawing at its records with its own header's scale and
// offset, which the stream takes from the working header as it opens.
bool openMerged(drawing::DrawingStream& merged, const std::string& name,
                drawing::DrawingHeader& mergedHeader) {
  if (merged.open(name, drawing::DrawingStream::Mode::Read, mergeBufferBytes()) !=
      drawing::StreamStatus::Ok) {
    return false;
  }
  if (!readHeaderOf(merged, mergedHeader)) return false;
  merged.close();
  drawing::DrawingHeader& working = drawing::header();
  const drawing::DrawingHeader current = working;
  working = mergedHeader;
  const drawing::StreamStatus opened =
      merged.open(name, drawing::DrawingStream::Mode::Read, mergeBufferBytes());
  working = current;
  if (opened != drawing::StreamStatus::Ok) return false;
  merged.seek(drawing::RecordsStart);
  return true;
}

// The record just read, mapped to drawing units, into the current
// drawing's file units.
drawing::Point toFileUnits(const drawing::DrawingHeader& current, drawing::Point p) {
  return {(p.x - current.offsetX) / current.scaleX, (p.y - current.offsetY) / current.scaleY};
}

void convertCurrentRecord(const drawing::DrawingHeader& current) {
  if (drawing::currentTag() == drawing::ArcTag) {
    drawing::ArcRecord& arc = drawing::currentArc();
    arc.start = toFileUnits(current, arc.start);
    arc.end = toFileUnits(current, arc.end);
    arc.centre = toFileUnits(current, arc.centre);
  } else {
    drawing::PointRecord& point = drawing::currentPoint();
    const drawing::Point at = toFileUnits(current, {point.x, point.y});
    point.x = at.x;
    point.y = at.y;
  }
}

// Every record of the merged drawing drawn in its own colour and appended,
// until its end, Esc or an error. Answers whether it ran to its end with
// everything written.
bool appendRecords(drawing::DrawingStream& merged) {
  drawing::DrawingStream& output = edit::editOutput();
  const drawing::DrawingHeader& current = drawing::header();
  view::setAreaViewport();
  view::cacheRedrawFactors();
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  ui::MouseHide();
  gfx::moveTo(origin.x, origin.y);
  drawing::recordIndex() = 0;
  drawing::progressTick() = 0;
  ui::EscWatchStart();
  while (output.status() == drawing::StreamStatus::Ok) {
    ++drawing::recordIndex();
    merged.readRecord();
    if (merged.status() != drawing::StreamStatus::Ok) break;
    const uint8_t tag = drawing::currentTag();
    if (tag != drawing::PointTag && tag != drawing::ArcTag) continue;
    const uint8_t pen =
        tag == drawing::PointTag ? drawing::currentPoint().pen : drawing::currentArc().pen;
    gfx::setColour(view::penScreenColour(pen));
    view::plotRecord();
    convertCurrentRecord(current);
    output.writeRecord();
  }
  ui::EscWatchStop();
  ui::MouseShow();
  output.flush();
  return merged.status() != drawing::StreamStatus::Aborted &&
         output.status() == drawing::StreamStatus::Ok;
}

// The counts of what the working file holds: the current drawing's own
// (a point count of 0, from before points were counted, is its record
// count) and what the merge wrote.
void countMerged(drawing::DrawingHeader& header) {
  const drawing::DrawingStream& output = edit::editOutput();
  if (header.pointCount == 0) header.pointCount = header.recordCount;
  header.pointCount += output.pointsWritten();
  header.arcCount += output.arcsWritten();
  header.recordCount = header.pointCount + header.arcCount;
}

void abandonMerge() {
  edit::abandonEditPass(edit::AfterAbandon::Redraw);
  app::undoState() = app::UndoState::Nothing;
}

// Merges the file `name` into the current drawing. Answers whether the
// drawing is the merged one.
bool mergeInto(const std::string& name) {
  ui::CloseAllPopups();
  // Without the undo copy the drawing is not touched.
  if (!app::BackupBeforeEdit()) return false;
  app::ReadHeader();
  const uint32_t bufferBytes = mergeBufferBytes();
  if (!edit::openEditStreams(bufferBytes, bufferBytes)) {
    app::undoState() = app::UndoState::Nothing;
    return false;
  }
  drawing::DrawingHeader mergedHeader;
  drawing::DrawingStream merged;
  if (!openMerged(merged, name, mergedHeader)) {
    merged.close();
    abandonMerge();
    ui::ShowFileMessage("This drawing cannot be merged:", name);
    return false;
  }
  const bool appended = copyCurrentDrawing() && appendRecords(merged);
  const bool aborted = merged.status() == drawing::StreamStatus::Aborted;
  merged.close();
  if (!appended) {
    abandonMerge();
    if (!aborted) app::ShowFailure("The drawing could not be merged:", dos::kWriteFault);
    return false;
  }
  drawing::DrawingHeader& header = drawing::header();
  reconcileColours(header, mergedHeader);
  countMerged(header);
  // The boxes are those the writes widened; the working file takes the
  // drawing's place with this header in its first bytes.
  if (edit::replaceDrawingByWorkingFile() != dos::kOk) {
    app::undoState() = app::UndoState::Nothing;
    return false;
  }
  app::DeleteFile(app::workingFilePath(app::EditFileName));
  app::drawingExported() = false;
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  ui::ShowEntityCount(header.recordCount);
  return true;
}

}  // namespace

void MergeFile() {
  ui::KeyRecord& key = ui::currentKey();
  SelectFile(SelectorKind::MergeDrawing);
  if (!fileChosen() || key.code == ui::KEY_ESC) {
    key.code = ui::KEY_ESC;
    return;
  }
  const std::string name = selectedName();
  // The same file under another name is the same drawing.
  if (dos::sameFile(name, app::drawingFilePath())) {
    refuseMergeWithItself();
    return;
  }
  const bool merged = mergeInto(name);
  // The menu's popup went with the others: the menu is over either way.
  menuDone() = true;
  key.code = merged ? ui::KEY_ENTER : ui::KEY_ESC;
}

}  // namespace files
