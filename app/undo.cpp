// The Undo command for each undo state.
#include "app/undo.h"

#include <string>
#include <string_view>

#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/file_stream.h"
#include "platform/graphics.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace app {
namespace {

struct State {
  bool undoTruncates = false;
  int32_t undoLength = 0;
  UndoPassArgs undoPassArgs;
  RedrawHook redraw = nullptr;
  ClearScreenHook clearScreen = nullptr;
  ReversePassHook reversePass = nullptr;
};
State state;

// The frame and the side-panel values.
constexpr int kClearScreenFrame = 2;
// Cutting the file needs no more than a token buffer.
constexpr uint32_t kTruncateBufferBytes = 16;

// The message of an Undo that cannot put the backup back: a popup in the
// place of the disk-space message, its lines centred.
constexpr int kMessageLeft = 121;
constexpr int kMessageTop = 51;
constexpr int kMessageRight = 496;
constexpr int kMessageBottom = 105;
constexpr int kMessageWidth = kMessageRight - kMessageLeft;
constexpr std::string_view kBackupGone = "The undo copy of the drawing has gone,";
constexpr std::string_view kBackupNotCopied = "The undo copy could not be put back,";
constexpr std::string_view kNotUndone = "so the last edit cannot be undone.";
constexpr std::string_view kDrawingKept = "The drawing stays as it is.";
constexpr std::string_view kPressAKey = "Press a key or click to continue.";

void redraw() {
  if (state.redraw != nullptr) state.redraw();
}

void clearScreen(int mode) {
  if (state.clearScreen != nullptr) state.clearScreen(mode);
}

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
  redraw();
}

void undoMirrorRotate() {
  restoreFoldedHeader();
  WriteHeader();
  if (state.undoTruncates) {
    cutDrawingFile();
    clearScreen(kClearScreenFrame);
    redraw();
    return;
  }
  undoState() = UndoState::ReversePass;
  if (state.reversePass != nullptr) state.reversePass(state.undoPassArgs);
  ui::ShowEntityCount(drawing::header().recordCount);
}

void undoAppendedCopy() {
  restoreFoldedHeader();
  WriteHeader();
  cutDrawingFile();
  ReadHeader();
  clearScreen(kClearScreenFrame);
  redraw();
}

// Says why the drawing was not restored and waits for a key or a click,
// which it consumes so that the main loop does not act on it.
void showBackupMessage(bool backupExists) {
  ui::OpenPopup(kMessageLeft, kMessageTop, kMessageRight, kMessageBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kMessageWidth, 3, backupExists ? kBackupNotCopied : kBackupGone);
  ui::CenterText(kMessageWidth, 13, kNotUndone);
  ui::CenterText(kMessageWidth, 23, kDrawingKept);
  ui::DrawSeparator(33);
  ui::CenterText(kMessageWidth, 43, kPressAKey);
  ui::MouseShow();
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) {
    ui::DiscardKey();
  } else {
    ui::releaseX() = -1;
    ui::releaseY() = -1;
  }
  ui::currentKey().code = ui::KEY_NONE;
  ui::ClosePopup();
}

void undoFromBackup() {
  const std::string backup = workingFilePath(BackupFileName);
  // The copy replaces the drawing whole or not at all, so when it fails the
  // drawing, its header in memory and the screen are as they were.
  if (CopyFile(backup, drawingFilePath()) != dos::kOk) {
    showBackupMessage(dos::fileExists(backup));
    return;
  }
  ReadHeader();
  clearScreen(kClearScreenFrame);
  redraw();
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

void setRedrawHook(RedrawHook hook) {
  state.redraw = hook;
}

void setClearScreenHook(ClearScreenHook hook) {
  state.clearScreen = hook;
}

void setReversePassHook(ReversePassHook hook) {
  state.reversePass = hook;
}

void initUndo() {
  state = State{};
}

}  // namespace app
