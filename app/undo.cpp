// The Undo command for each undo state.
#include "app/undo.h"

#include <algorithm>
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

// The buffers of a cut made through a new file.
constexpr uint32_t kCutBufferBytes = 32768;

// The lines of an Undo that cannot put the backup back.
constexpr std::string_view kBackupGone = "The undo copy of the drawing has gone,";
constexpr std::string_view kBackupNotCopied = "The undo copy could not be put back,";
constexpr std::string_view kNotUndone = "so the last edit cannot be undone.";
constexpr std::string_view kDrawingKept = "The drawing stays as it is.";
constexpr std::string_view kNotUndoneCut = "The mirror/rotate could not be undone:";
constexpr std::string_view kCopyNotCut = "The copy could not be taken off:";

// The working header becomes the saved one with its scale and offset
// multiplied into drawnBox, so that file units are drawing units again.
void restoreFoldedHeader() {
  drawing::header() = savedHeader();
  drawing::foldMappingIntoBoxes(drawing::header());
}

void undoHeaderOnly() {
  drawing::header() = savedHeader();
  drawing::rebuildFullBox(drawing::header());
  WriteHeader();
  view::Redraw();
}

// The drawing file cut back to `length` bytes under the working header: a
// new file beside it takes the header and the records before that length
// and then the drawing's name, so the drawing is the old file or the cut
// one, whole. Answers the DOS error code.
int replaceByFirstPart(int32_t length) {
  dos::FileStream drawing;
  if (const int error =
          drawing.open(drawingFilePath(), dos::FileStream::Mode::Read, kCutBufferBytes);
      error != dos::kOk) {
    return error;
  }
  dos::ReplacingFile cut;
  int error = cut.begin(drawingFilePath(), dos::Create::Normal);
  if (error == dos::kOk) error = cut.openStream(kCutBufferBytes);
  if (error == dos::kOk) {
    const auto head = drawing::encodeHeader(drawing::header());
    cut.stream().write(head.data(), static_cast<uint32_t>(head.size()));
    drawing.seek(static_cast<int64_t>(head.size()));
    std::vector<uint8_t> block(kCutBufferBytes);
    int64_t left = length - static_cast<int64_t>(head.size());
    while (left > 0 && error == dos::kOk) {
      const auto want = static_cast<uint32_t>(std::min<int64_t>(left, kCutBufferBytes));
      uint32_t got = 0;
      error = drawing.read(block.data(), want, got);
      if (error == dos::kOk && got != want) error = dos::kReadFault;
      if (error == dos::kOk) error = cut.stream().write(block.data(), got);
      left -= want;
    }
  }
  drawing.close();
  if (error == dos::kOk) error = cut.putInPlace();
  return error;
}

// A mirror/rotate that kept the original is cut off behind it; one that
// replaced the records is turned back by the reverse pass: the turn taken
// back first, then the mirrors, so the drawing comes back as it was. The
// folded saved header goes to the disk only with the records it belongs
// to. Answers false when the drawing stayed as it is (the pass was refused
// or stopped): the undo can then be tried again.
bool undoMirrorRotate() {
  const drawing::DrawingHeader transformed = drawing::header();
  restoreFoldedHeader();
  if (state.undoTruncates) {
    if (const int error = replaceByFirstPart(state.undoLength); error != dos::kOk) {
      drawing::header() = transformed;
      ShowFailure(kNotUndoneCut, error);
      return false;
    }
    ui::ClearScreen(ui::DrawFrame);
    view::Redraw();
    return true;
  }
  undoState() = UndoState::ReversePass;
  const UndoPassArgs& args = state.undoPassArgs;
  const bool undone = transform::MirrorRotate({.angle = args.angle,
                                               .mirrorX = args.mirrorX != 0,
                                               .mirrorY = args.mirrorY != 0,
                                               .keepOriginal = false,
                                               .turnFirst = true});
  if (!undone) {
    ReadHeader();
    undoState() = UndoState::MirrorRotate;
    return false;
  }
  ui::ShowEntityCount(drawing::header().recordCount);
  return true;
}

// The copy a transform appended is taken off through a new file beside the
// drawing, as a kept original of a mirror/rotate is: the drawing is at
// every instant the one with the copy or the one without, each under its
// own header. On a failure it stays, and so does the header in memory.
void undoAppendedCopy() {
  const drawing::DrawingHeader transformed = drawing::header();
  restoreFoldedHeader();
  if (const int error = replaceByFirstPart(state.undoLength); error != dos::kOk) {
    drawing::header() = transformed;
    ShowFailure(kCopyNotCut, error);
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
      // Refused or stopped, it stays to be undone.
      if (!undoMirrorRotate()) return;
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
