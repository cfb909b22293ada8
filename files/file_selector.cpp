// The file selector's dialog: the title popup with the name field, the list
// popup under it, the loop that edits the field and acts on Enter, the
// mouse pick, and the names Load and Import give the current drawing; with
// the overwrite question and the new-name prompt that the import asks.
#include "files/file_selector.h"

#include <cstddef>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "files/file_info.h"
#include "files/file_list.h"
#include "platform/dos_files.h"
#include "platform/speaker.h"
#include "settings/config.h"
#include "settings/post_config.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/overlays.h"
#include "ui/popup.h"

namespace files {
namespace {

struct State {
  SelectorKind kind = SelectorKind::LoadDrawing;
  std::string extension;  // ".PLT"
  // The current directory with a backslash, followed by what the user typed
  // or picked.
  std::string nameField;
  std::string selectedName;
  std::string sourceName;
  FileList list;
  bool chosen = false;
};
State state;

// The title popup, which holds the title and the name field.
constexpr int kTitleLeft = 121;
constexpr int kTitleTop = 98;
constexpr int kTitleRight = 600;
constexpr int kTitleBottom = 125;
constexpr int kTitleTextX = 7;
constexpr int kTitleTextY = 6;
// The name field (screen pixels), one character cell high.
constexpr int kFieldLeft = 128;
constexpr int kFieldTop = 114;
constexpr int kFieldRight = 595;
constexpr int kCellPx = 8;
// The viewport the list is drawn from: (121, 98) to this far from the
// screen's right and bottom.
constexpr int kListAreaRightGap = 40;
constexpr int kListAreaBottomGap = 10;
// The scan byte of the Enter key itself, and of the Enter that a click
// outside the name field ends its entry with.
constexpr uint8_t kScanEnterKey = 28;
constexpr uint8_t kScanClick = 255;
// A drive root such as "C:\" is the only directory this long.
constexpr std::size_t kDriveRootLength = 3;
// The main screen shows at most this much of the drawing's name.
constexpr std::size_t kDisplayNameLength = 10;

// The overwrite question and its answer areas (screen pixels).
constexpr int kAskLeft = 123;
constexpr int kAskTop = 131;
constexpr int kAskRight = 418;
constexpr int kAskBottom = 156;
constexpr int kAskNoLeft = 270;

std::string startDirectoryOf(SelectorKind kind) {
  const settings::WorkingSettings& working = settings::working();
  switch (kind) {
    case SelectorKind::ImportPlot:
      return working.pltPath;
    case SelectorKind::PostFile:
      return working.pstPath;
    case SelectorKind::EditNci:
    case SelectorKind::InfoNci:
      return working.nciPath;
    case SelectorKind::EditNc:
    case SelectorKind::InfoNc:
      return working.ncPath;
    case SelectorKind::LoadDrawing:
    case SelectorKind::InfoDrawing:
    case SelectorKind::MergeDrawing:
      break;
  }
  return working.drawingPath;
}

bool endsInBackslash(std::string_view text) {
  return !text.empty() && text.back() == '\\';
}

// A directory as the name field shows it: with a backslash at the end,
// which a drive root already has.
std::string asDirectoryField(std::string directory) {
  if (!endsInBackslash(directory)) directory += '\\';
  return directory;
}

// A full DOS name: a drive, a colon and a backslash first.
bool isFullName(std::string_view name) {
  return name.size() >= kDriveRootLength && name[1] == ':' && name[2] == '\\';
}

// Whether the file-name part (after the last backslash) has a full stop.
bool nameHasFullStop(std::string_view name) {
  const std::size_t backslash = name.rfind('\\');
  const std::size_t from = backslash == std::string_view::npos ? 0 : backslash + 1;
  return name.find('.', from) != std::string_view::npos;
}

void cutBackToBackslash(std::string& text) {
  while (!text.empty() && !endsInBackslash(text)) text.pop_back();
}

bool isPostFile() {
  return state.kind == SelectorKind::PostFile;
}

// --- The list popup ---

// Builds the list of the current directory and shows it in its own popup
// under the title; for post files the popup is then detached, so that the
// post configuration's windows can open above it.
void openList() {
  const gfx::ViewportSettings area{kTitleLeft, kTitleTop, gfx::maxX() - kListAreaRightGap,
                                   gfx::maxY() - kListAreaBottomGap, true};
  state.list = buildFileList(state.extension);
  gfx::setWriteMode(gfx::WriteMode::Copy);
  gfx::setViewport(area.x1, area.y1, area.x2, area.y2, area.clip);
  // The redraw after the selector ends with this viewport, as it ends with
  // the one the boundary overlay found.
  ui::noteSavedViewport(area);
  ui::MouseHide();
  const ScreenBox box = listPopupBox(state.list.count);
  ui::OpenPopup(box.x1, box.y1, box.x2, box.y2);
  drawFileList(state.list);
  ui::MouseShow();
  if (isPostFile()) ui::DetachPopup();
}

void closeList() {
  if (isPostFile()) ui::ReattachPopup();
  ui::ClosePopup();
}

// --- The name field ---

void editNameField() {
  ui::LineField field;
  field.x1 = kFieldLeft;
  field.y1 = kFieldTop;
  field.x2 = kFieldRight;
  field.accept = ui::FileNameChars;
  field.clickScan = ui::ClickScan::Scan255;
  ui::EditLine(state.nameField, field);
}

// The name field drawn again in white over the text `previous` left. Both
// stay inside the field, however long the names.
void redrawNameField(const std::string& previous) {
  ui::MouseHide();
  gfx::setViewport(kFieldLeft, kFieldTop, kFieldRight - 1, kFieldTop + kCellPx, true);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(0, 0, kCellPx * static_cast<int>(previous.size()), kCellPx);
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(0, 0, state.nameField);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  ui::MouseShow();
}

// --- Actions ---

void showFileInfo(const std::string& fullName) {
  ShowFileInfo(fullName, state.kind);
}

void editPostConfiguration() {
  settings::EditPostConfiguration(state.nameField);
}

// The name field was a directory, now the current one: its list is shown
// and the field holds it.
void enterDirectory() {
  closeList();
  openList();
  state.nameField = asDirectoryField(dos::currentDirectory());
}

// The name field taken as a file: with the extension added when it lacks
// it, the file is chosen when it exists; otherwise the bell sounds and the
// name stays for correction without the extension.
void takeAsFileName() {
  ui::KeyRecord& key = ui::currentKey();
  // Only a name without an extension of its own opens a post
  // configuration. DOS cuts a name such as MILL.PST.PST, and the
  // configuration's MILL.PST.CWP, back to 8.3, which is the post file
  // itself: its configuration would be written over it.
  if (isPostFile() && key.scan == kScanEnterKey && !nameHasFullStop(state.nameField) &&
      dos::fileExists(state.nameField + state.extension)) {
    editPostConfiguration();
  }
  if (!nameHasExtension(state.nameField, state.extension)) state.nameField += state.extension;
  state.selectedName = state.nameField;
  if (dos::fileExists(state.nameField)) {
    state.chosen = true;
    // A name typed without a directory lies in the directory shown, which
    // is the current one; so does any other name short of a full one.
    if (!isFullName(state.nameField)) state.nameField = dos::fullPath(state.nameField);
    state.selectedName = state.nameField;
  } else {
    cutExtension(state.nameField);
    if (key.code != ui::KEY_ESC) speaker::bell();
    app::drawingFileChosen() = false;
  }
  if (isInformationKind(state.kind) && state.chosen) {
    showFileInfo(state.nameField);
    cutBackToBackslash(state.nameField);
    if (key.code != ui::KEY_ESC) state.chosen = false;
  }
}

// Enter in the name field: a directory is entered, anything else is taken
// as a file name. A drive root keeps its backslash for the attempt.
void acceptNameField() {
  std::string directory = state.nameField;
  if (endsInBackslash(directory) && directory.size() != kDriveRootLength) directory.pop_back();
  if (dos::changeDirectory(directory) == dos::kOk) {
    enterDirectory();
  } else {
    takeAsFileName();
  }
}

// A click outside the name field. A click on an entry puts it into the
// field (after the field's directory); a click on the entry already there
// answers Enter; a click outside the selector answers Esc. Otherwise the
// key is left at KEY_NONE and the field is edited again. The information
// kinds show each picked file and take the click that closed the window as
// the next pick; a picked post file opens its post configuration.
void mousePick() {
  ui::KeyRecord& key = ui::currentKey();
  key.scan = 0;
  const ScreenBox area = pickArea(state.list.count);
  while (true) {
    if (!ui::ClickIn(area.x1, area.y1, area.x2, area.y2, ui::KEY_NONE)) {
      key.code = ui::KEY_ESC;
      return;
    }
    std::string previous = state.nameField;
    cutBackToBackslash(state.nameField);
    const int slot = pickedSlot(ui::releaseX(), ui::releaseY());
    if (slot >= 1 && slot <= state.list.count) state.nameField += state.list.slot(slot);

    if (isInformationKind(state.kind)) {
      redrawNameField(previous);
      previous = " ";
      if (dos::fileExists(state.nameField + state.extension)) {
        showFileInfo(state.nameField + state.extension);
      } else {
        previous = state.nameField;
      }
      if (previous != state.nameField && key.code != ui::KEY_ESC && key.code != ui::KEY_ENTER) {
        continue;
      }
    }
    if (previous == state.nameField) {
      key.code = ui::KEY_ENTER;
      return;
    }
    redrawNameField(previous);
    // Only a listed file has a post configuration: the empty slot, "More..."
    // and the places beyond the list name none.
    const bool pickedFile = slot >= state.list.firstFile && slot < state.list.count;
    if (!isPostFile() || !pickedFile) return;
    editPostConfiguration();
    // The key that closed the form is not the Enter key of the name field:
    // the Enter this pick may answer must not open the configuration again.
    key.scan = 0;
    if (ui::ClickIn(area.x1, area.y1, area.x2, area.y2, ui::KEY_NONE)) continue;
    if (previous == state.nameField) {
      key.code = ui::KEY_ENTER;
      return;
    }
  }
}

// Edits the name field until a file is chosen or the user leaves. The
// information kinds go on after each file until Esc.
void selectorLoop() {
  ui::KeyRecord& key = ui::currentKey();
  const bool information = isInformationKind(state.kind);
  do {
    editNameField();
    if (!endsInBackslash(state.nameField)) state.selectedName = state.nameField + state.extension;
    if (key.code == ui::KEY_ENTER && key.scan == kScanClick) {
      key.code = ui::KEY_NONE;
      mousePick();
      if (key.code != ui::KEY_ENTER && key.code != ui::KEY_ESC) continue;
    }
    if (key.code == ui::KEY_ESC) break;
    acceptNameField();
  } while ((information || !state.chosen) && key.code != ui::KEY_ESC);
  closeList();
}

// Load and Import: the chosen file names the current drawing.
void nameCurrentDrawing() {
  state.sourceName = state.nameField;
  std::string name = state.nameField;
  cutExtension(name);
  const std::size_t backslash = name.rfind('\\');
  const std::size_t nameFrom = backslash == std::string::npos ? 0 : backslash;

  settings::WorkingSettings& working = settings::working();
  for (std::string* path : {&working.nciPath, &working.drawingPath}) {
    if (path->size() == kDriveRootLength) path->resize(2);
  }

  if (state.kind == SelectorKind::LoadDrawing) {
    app::drawingName() = name;
  } else {
    std::string inDrawingPath = name.substr(nameFrom);
    if (inDrawingPath.empty() || inDrawingPath.front() != '\\') inDrawingPath.insert(0, 1, '\\');
    app::drawingName() = working.drawingPath + inDrawingPath;
  }
  const std::size_t shownFrom = backslash == std::string::npos ? 0 : backslash + 1;
  ui::displayName() = name.substr(shownFrom, kDisplayNameLength);
  app::drawingFileChosen() = true;
  app::undoState() = app::UndoState::Nothing;
}

}  // namespace

std::string_view extensionText(SelectorKind kind) {
  switch (kind) {
    case SelectorKind::ImportPlot:
      return "PLT";
    case SelectorKind::PostFile:
      return "PST";
    case SelectorKind::EditNci:
    case SelectorKind::InfoNci:
      return "NCI";
    case SelectorKind::EditNc:
    case SelectorKind::InfoNc:
      return "NC";
    case SelectorKind::LoadDrawing:
    case SelectorKind::InfoDrawing:
    case SelectorKind::MergeDrawing:
      break;
  }
  return "CWV";
}

bool isInformationKind(SelectorKind kind) {
  return kind == SelectorKind::InfoDrawing || kind == SelectorKind::InfoNci ||
         kind == SelectorKind::InfoNc;
}

void SelectFile(SelectorKind kind) {
  const std::string_view extension = extensionText(kind);
  state.kind = kind;
  state.extension = "." + std::string(extension);
  state.chosen = false;
  ui::OpenPopup(kTitleLeft, kTitleTop, kTitleRight, kTitleBottom);
  // A start directory that has gone leaves the current one, which the
  // field then shows.
  dos::changeDirectory(startDirectoryOf(kind));
  state.nameField = asDirectoryField(dos::currentDirectory());
  ui::MouseHide();
  gfx::outTextXY(kTitleTextX, kTitleTextY, "Select " + std::string(extension) + " input file:  ");
  ui::MouseShow();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::setColour(gfx::WHITE);
  openList();
  state.selectedName.clear();

  selectorLoop();

  if (ui::currentKey().code == ui::KEY_ESC) state.selectedName.clear();
  ui::ClosePopup();
  const bool namesDrawing = kind == SelectorKind::LoadDrawing || kind == SelectorKind::ImportPlot;
  if (namesDrawing && state.chosen) nameCurrentDrawing();
}

std::string& selectedName() {
  return state.selectedName;
}

bool fileChosen() {
  return state.chosen;
}

std::string& sourceName() {
  return state.sourceName;
}

void AskOverwrite() {
  ui::OpenPopup(kAskLeft, kAskTop, kAskRight, kAskBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(3, 3, "This file already exists. Overwrite?");
  ui::MouseShow();
  ui::DrawButton(3, 13, "           Yes", 12);
  ui::DrawButton(3, 13, "                     No", 22);
  ui::KeyRecord& key = ui::currentKey();
  do {
    if (!ui::ReadKeyOrRelease() && !ui::ClickIn(kAskNoLeft, kAskTop, kAskRight, kAskBottom, 'N')) {
      ui::ClickIn(kAskLeft, kAskTop, kAskNoLeft - 1, kAskBottom, 'Y');
    }
  } while (key.code != 'Y' && key.code != 'N' && key.code != ui::KEY_ESC);
  ui::ClosePopup();
}

bool CheckedCreate(const std::string& name) {
  if (!dos::fileExists(name)) return true;
  AskOverwrite();
  return ui::currentKey().code == 'Y';
}

void EnterNewDrawingName() {
  ui::OpenPopup(kTitleLeft, kTitleTop, kTitleRight, kTitleBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(3, 3, "Enter a new name:");
  ui::MouseShow();
  ui::LineField field;
  field.x1 = kFieldLeft;
  field.y1 = kFieldTop;
  field.x2 = kFieldRight;
  field.accept = ui::FileNameChars;
  std::string& name = app::drawingName();
  ui::EditLine(name, field);

  // The drawing goes where imports go when no directory is given.
  if (name.find('\\') == std::string::npos && name.find(':') == std::string::npos) {
    name.insert(0, asDirectoryField(settings::working().drawingPath));
  } else if (!isFullName(name)) {
    name = dos::fullPath(name);
  }
  const std::size_t backslash = name.rfind('\\');
  const std::size_t nameFrom = backslash == std::string::npos ? 0 : backslash + 1;
  const std::size_t dot = name.find('.', nameFrom);
  if (dot != std::string::npos) name.resize(dot);
  ui::displayName() = name.substr(nameFrom, kDisplayNameLength);
  ui::ClosePopup();
}

void initFileSelector() {
  state = State{};
}

}  // namespace files
