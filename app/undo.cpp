// The Undo command for each undo state.
#include "app/undo.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/file_stream.h"
#include "transform/mirror_rotate.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/redraw.h"

namespace app {
namespace {

struct State {
  bool undoTruncates = false;
  int32_t undoLength = 0;
  UndoPassArgs undoPassArgs;
};
State state;

// Cutting the file needs no more than a token buffer.
constexpr uint32_t kTruncateBufferBytes = 16;
// The buffers of the copy that takes an appended copy off.
constexpr uint32_t kCutBufferBytes = 32768;

// The lines of an Undo that cannot put the backup back.
constexpr std::string_view kBackupGone = "The undo copy of the drawing has gone,";
constexpr std::string_view kBackupNotCopied = "The undo copy could not be put back,";
constexpr std::string_view kNotUndone = "so the last edit cannot be undone.";
constexpr std::string_view kDrawingKept = "The drawing stays as it is.";

// The working header becomes the saved one with its scale and offset
// multiplied into drawnBox, so that file units are drawing units again.
void restoreFoldedHeader() {
  drawing::header() = savedHeader();
  drawing::foldMappingIntoBoxes(drawing::header());
}

// Cuts the drawing file back to the length it had before a transform
// appended to it.
void cutDrawingFile() {
  dos::FileStream file;
  if (file.open(drawingFilePath(), dos::FileStream::Mode::ReadWrite, kTruncateBufferBytes) !=
      dos::kOk) {
    return;
  }
  file.seek(state.undoLength);
  file.truncate();
  file.close();
}

void undoHeaderOnly() {
  drawing::header() = savedHeader();
  drawing::rebuildFullBox(drawing::header());
  WriteHeader();
  view::Redraw();
}

void undoMirrorRotate() {
  restoreFoldedHeader();
  WriteHeader();
  if (state.undoTruncates) {
    cutDrawingFile();
    ui::ClearScreen(ui::DrawFrame);
    view::Redraw();
    return;
  }
  undoState() = UndoState::ReversePass;
  const UndoPassArgs& args = state.undoPassArgs;
  transform::MirrorRotate({.angle = args.angle,
                           .mirrorX = args.mirrorX != 0,
                           .mirrorY = args.mirrorY != 0,
                           .keepOriginal = false});
  ui::ShowEntityCount(drawing::header().recordCount);
}

// The drawing without the copy a transform appended: the folded header and
// the records in front of undoLength go to a new file beside the drawing,
// which then takes its place, so the drawing is at every instant the one
// with the copy or the one without, each with its own header. On a failure
// it stays as it was, and so does the header in memory.
int replaceByFirstPart(const drawing::DrawingHeader& header) {
  dos::FileStream in;
  dos::ReplacingFile out;
  int error = in.open(drawingFilePath(), dos::FileStream::Mode::Read, kCutBufferBytes);
  if (error == dos::kOk) error = out.begin(drawingFilePath());
  if (error == dos::kOk) error = out.openStream(kCutBufferBytes);
  if (error == dos::kOk) {
    const auto bytes = drawing::encodeHeader(header);
    error = out.stream().write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  if (error == dos::kOk) error = in.seek(static_cast<int64_t>(drawing::DrawingHeader::kSize));
  std::vector<uint8_t> piece(kCutBufferBytes);
  int64_t left = state.undoLength - static_cast<int64_t>(drawing::DrawingHeader::kSize);
  while (error == dos::kOk && left > 0) {
    const auto want = static_cast<uint32_t>(std::min<int64_t>(left, kCutBufferBytes));
    uint32_t got = 0;
    error = in.read(piece.data(), want, got);
    if (error == dos::kOk && got < want) error = dos::kReadFault;
    if (error == dos::kOk) error = out.stream().write(piece.data(), got);
    left -= got;
  }
  in.close();
  if (error == dos::kOk) error = out.putInPlace();
  return error;
}

void undoAppendedCopy() {
  drawing::DrawingHeader folded = savedHeader();
  drawing::foldMappingIntoBoxes(folded);
  if (const int error = replaceByFirstPart(folded); error != dos::kOk) {
    ShowFailure("The copy could not be taken off:", error);
    return;
  }
  ReadHeader();
  ui::ClearScreen(ui::DrawFrame);
  view::Redraw();
}

// The copy replaces the drawing whole or not at all, so when it fails the
// drawing, its header in memory and the screen are as they were. A file in
// the backup's place that this run did not make there for this drawing is
// never copied: Undo refuses as when there is nothing to undo.
void undoFromBackup() {
  switch (RestoreBackup()) {
    case Restore::Done:
      ReadHeader();
      ui::ClearScreen(ui::DrawFrame);
      view::Redraw();
      break;
    case Restore::NotOurs:
      ui::RefusalBeep();
      break;
    case Restore::Gone:
      ui::ShowCentredMessage(kBackupGone, kNotUndone, kDrawingKept);
      break;
    case Restore::NotCopied:
      ui::ShowCentredMessage(kBackupNotCopied, kNotUndone, kDrawingKept);
      break;
  }
}

}  // namespace

bool& undoTruncates() {
  return state.undoTruncates;
}

int32_t& undoLength() {
  return state.undoLength;
}

UndoPassArgs& undoPassArgs() {
  return state.undoPassArgs;
}

void Undo() {
  if (undoState() != UndoState::Nothing) drawingExported() = false;
  switch (undoState()) {
    case UndoState::Nothing:
      ui::RefusalBeep();
      break;
    case UndoState::HeaderScaled:
    case UndoState::HeaderMoved:
      undoHeaderOnly();
      break;
    case UndoState::MirrorRotate:
      undoMirrorRotate();
      break;
    case UndoState::Appended:
      undoAppendedCopy();
      break;
    case UndoState::ReversePass:
      break;
    case UndoState::FileBackup:
      undoFromBackup();
      break;
  }
  // One level only: what was undone cannot be undone again or redone.
  undoState() = UndoState::Nothing;
}

void initUndo() {
  state = State{};
}

}  // namespace app
