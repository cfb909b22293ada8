// The edit pass: opening the drawing and the working file, folding a pending
// scale and offset into the header, and replacing the drawing by the working
// file or throwing the working file away.
#include "edit/edit_pass.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace edit {
namespace {

struct State {
  // Made when a pass first needs them, so that no file is touched at start.
  std::unique_ptr<drawing::DrawingStream> input;
  std::unique_ptr<drawing::DrawingStream> output;
};
State state;

// The pass's buffers, and the free block below which the two share it.
constexpr uint32_t kEditBufferBytes = 65280;
constexpr int32_t kEditShareBelow = 2 * 65536 + 26488;
constexpr int32_t kEditBufferMargin = 13500;

drawing::DrawingStream& stream(std::unique_ptr<drawing::DrawingStream>& slot) {
  if (!slot) slot = std::make_unique<drawing::DrawingStream>();
  return *slot;
}

std::string workingFile() {
  return app::workingFilePath(app::EditFileName);
}

void closeStreams() {
  editInput().close();
  editOutput().close();
}

void wholeScreenViewport() {
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
}

void drawingAreaViewport() {
  gfx::setViewport(view::AreaLeft, view::AreaTop, gfx::maxX(), gfx::maxY(), true);
}

// The origin of the drawing marked in white, the current position left on it.
void markOrigin() {
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  ui::MouseHide();
  gfx::moveTo(origin.x, origin.y);
  gfx::putPixel(origin.x, origin.y, gfx::WHITE);
  ui::MouseShow();
}

using Mode = drawing::DrawingStream::Mode;

// What the messages of a pass that could not begin say.
constexpr std::string_view kCannotBegin = "The edit could not begin:";
constexpr std::string_view kDrawingNotOpened = "the drawing could not be opened.";
constexpr std::string_view kNoWorkingFile = "the working file could not be made.";
constexpr std::string_view kDrawingKept = "The drawing stays as it is.";
constexpr std::string_view kNotReplaced = "The drawing could not be replaced:";

// A drawing that cannot be opened to be read and written (a read-only
// file, or no room for the buffer) is reported.
bool openInput(uint32_t bufferBytes) {
  if (editInput().open(app::drawingFilePath(), Mode::ReadWrite, bufferBytes) ==
      drawing::StreamStatus::Ok) {
    return true;
  }
  editInput().close();
  ui::ShowCentredMessage(kCannotBegin, kDrawingNotOpened, kDrawingKept);
  return false;
}

// Both streams are closed when the working file cannot be made, and the
// user is told.
bool createOutput(uint32_t bufferBytes) {
  if (editOutput().open(workingFile(), Mode::CreatePrivate, bufferBytes) ==
      drawing::StreamStatus::Ok) {
    return true;
  }
  closeStreams();
  ui::ShowCentredMessage(kCannotBegin, kNoWorkingFile, kDrawingKept);
  return false;
}

}  // namespace

uint32_t editBufferBytes(int32_t largestFreeBlock) {
  if (largestFreeBlock >= kEditShareBelow) return kEditBufferBytes;
  return static_cast<uint32_t>(std::max(largestFreeBlock / 2 - kEditBufferMargin, 1));
}

drawing::DrawingStream& editInput() {
  return stream(state.input);
}

drawing::DrawingStream& editOutput() {
  return stream(state.output);
}

bool openEditStreams(uint32_t inputBufferBytes, uint32_t outputBufferBytes) {
  return openInput(inputBufferBytes) && createOutput(outputBufferBytes);
}

bool beginEditPass() {
  app::ReadHeader();
  ui::DrawSidePanelValues();

  drawingAreaViewport();
  ui::ShowProgress(0);
  markOrigin();
  view::cacheRedrawFactors();

  // The input takes the pending scale and offset with it when it opens,
  // before they are folded away.
  const uint32_t bufferBytes = editBufferBytes(memory::maxAvail());
  if (!openInput(bufferBytes)) return false;
  editInput().seek(drawing::RecordsStart);
  // The working file will hold drawing units.
  drawing::foldMappingIntoBoxes(drawing::header());
  if (!createOutput(bufferBytes)) {
    // Nothing was read: the header comes back as it stands on disk.
    app::ReadHeader();
    return false;
  }
  editOutput().writeHeader(drawing::header());
  return true;
}

int replaceDrawingByWorkingFile() {
  editInput().close();
  return replaceDrawingByFile(editOutput());
}

int replaceDrawingByFile(drawing::DrawingStream& working) {
  working.close();
  // A working file that could not be written whole must not replace the
  // drawing.
  int error = working.status() == drawing::StreamStatus::Ok ? dos::kOk : dos::kWriteFault;
  // The new header goes into the copy that takes the drawing's place, so
  // the drawing has its new records and their header in one step, or
  // neither.
  const std::string workingName = working.fileName();
  if (error == dos::kOk) {
    error =
        app::CopyFile(workingName, app::drawingFilePath(), dos::Create::Normal, &drawing::header());
  }
  if (error != dos::kOk) {
    app::DeleteFile(workingName);
    app::ReadHeader();
    wholeScreenViewport();
    app::ShowFailure(kNotReplaced, error);
  }
  return error;
}

int acceptEditPass(ArcsConverted arcs, float arcTolerance) {
  const drawing::DrawingStream& output = editOutput();
  drawing::DrawingHeader& header = drawing::header();
  header.pointCount = output.pointsWritten();
  header.arcCount = output.arcsWritten();
  header.recordCount = header.pointCount + header.arcCount;
  if (arcs == ArcsConverted::Yes) {
    header.hasArcs = 1;
    header.arcTolerance = arcTolerance;
  }
  drawing::rebuildFullBox(header);
  if (const int error = replaceDrawingByWorkingFile(); error != dos::kOk) return error;
  app::DeleteFile(workingFile());

  ui::ShowEntityCount(header.recordCount);
  wholeScreenViewport();
  app::undoState() = app::UndoState::FileBackup;
  app::drawingExported() = false;  // the NC program no longer matches the drawing
  return dos::kOk;
}

void abandonEditPass(AfterAbandon after) {
  closeStreams();
  app::DeleteFile(workingFile());
  app::ReadHeader();
  if (after == AfterAbandon::Redraw) view::Redraw();
}

void initEditPass() {
  state = State{};
}

}  // namespace edit
