// The Export dialog: its popup with the name and units rows and the line
// that writes, the keys and clicks it takes, the name's entry with the
// overwrite question, and what follows a write: the message of a writer
// that refused or failed, the exported flag, the post processor.
#include "files/export_dialog.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "files/file_selector.h"
#include "files/nc_export.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace files {
namespace {

// The popup (screen pixels) and its rows (popup-relative).
constexpr int kLeft = 121;
constexpr int kTop = 116;
constexpr int kRight = 600;
constexpr int kBottom = 181;
constexpr int kWidth = kRight - kLeft;
constexpr int kItemX = 3;
constexpr int kNameTitleY = 3;
constexpr int kNameY = 14;
constexpr int kUnitsY = 34;
constexpr int kWriteY = 54;
constexpr int kSeparatorAfterName = 24;
constexpr int kSeparatorAfterUnits = 44;
// The name field, where the block name and the new drawing name are
// edited too (screen pixels).
constexpr int kFieldLeft = 128;
constexpr int kFieldTop = kTop + kNameY;
constexpr int kFieldRight = 595;
constexpr int kCellPx = 8;
// The scan byte of the Enter that a click outside the field ends its entry
// with.
constexpr uint8_t kScanClick = static_cast<uint8_t>(ui::ClickScan::Scan255);
constexpr int kNameX = kFieldLeft - kLeft;
constexpr std::size_t kNameShown = (kFieldRight - kFieldLeft) / kCellPx;
// The units' value follows their label.
constexpr std::string_view kUnitsLabel = "Units :";
constexpr int kUnitsValueX = kItemX + kCellPx * 8;
constexpr std::string_view kWriteText = "Press ENTER to write the program.";
constexpr std::string_view kWriteHighlight = "      ENTER";
// The click rows (screen pixels, inclusive): the name's title and field,
// the units row, the line that writes.
constexpr int kNameRowsTop = kTop + 1;
constexpr int kNameRowsBottom = kTop + kSeparatorAfterName;
constexpr int kUnitsRowsTop = kTop + kUnitsY - 2;
constexpr int kUnitsRowsBottom = kTop + kSeparatorAfterUnits - 2;
constexpr int kWriteRowsTop = kTop + kWriteY - 4;

constexpr std::string_view kNcExtension = ".NC";

std::string_view unitsText(NcUnits units) {
  return units == NcUnits::Millimetre ? "millimetre (G21)" : "inch (G20)";
}

NcUnits keptUnits() {
  return settings::working().ncMillimetre ? NcUnits::Millimetre : NcUnits::Inch;
}

std::string asDirectoryField(std::string directory) {
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

bool isFullName(std::string_view name) {
  return name.size() >= 3 && name[1] == ':' && name[2] == '\\';
}

// A name as typed made a full one: without a directory it lies in the NC
// directory; its file name is cut at its first full stop and takes ".NC".
std::string normalisedName(std::string name) {
  if (name.find('\\') == std::string::npos && name.find(':') == std::string::npos) {
    name.insert(0, asDirectoryField(settings::working().ncPath));
  } else if (!isFullName(name)) {
    name = dos::fullPath(name);
  }
  const std::size_t backslash = name.rfind('\\');
  const std::size_t nameFrom = backslash == std::string::npos ? 0 : backslash + 1;
  const std::size_t dot = name.find('.', nameFrom);
  if (dot != std::string::npos) name.resize(dot);
  return name + std::string(kNcExtension);
}

void showName(const std::string& name) {
  ui::MouseHide();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kNameX, kNameY, kNameX + kCellPx * static_cast<int>(kNameShown), kNameY + kCellPx);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kNameX, kNameY, name.substr(0, kNameShown));
  ui::MouseShow();
}

void drawDialog(const std::string& name, NcUnits units) {
  ui::MouseHide();
  ui::DrawButton(kItemX, kNameTitleY, "Name of the NC program:", 1);
  ui::DrawSeparator(kSeparatorAfterName);
  ui::DrawButton(kItemX, kUnitsY, kUnitsLabel, 1);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kUnitsValueX, kUnitsY, unitsText(units));
  ui::DrawSeparator(kSeparatorAfterUnits);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kWidth, kWriteY, kWriteText);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(
      kWidth, kWriteY,
      std::string(kWriteHighlight) + std::string(kWriteText.size() - kWriteHighlight.size(), ' '));
  ui::MouseShow();
  showName(name);
}

// The units' text erased in the panel colour and the other units drawn in
// yellow, as the Default menu toggles its flags.
void toggleUnits(NcUnits& units) {
  ui::MouseHide();
  gfx::setColour(gfx::DARKGRAY);
  gfx::outTextXY(kUnitsValueX, kUnitsY, unitsText(units));
  units = units == NcUnits::Inch ? NcUnits::Millimetre : NcUnits::Inch;
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kUnitsValueX, kUnitsY, unitsText(units));
  ui::MouseShow();
}

// The name edited in its field; Esc keeps it as it was.
void editName(std::string& name) {
  ui::LineField field;
  field.x1 = kFieldLeft;
  field.y1 = kFieldTop;
  field.x2 = kFieldRight;
  field.accept = ui::FileNameChars;
  field.clickScan = ui::ClickScan::Scan255;
  std::string typed = name;
  ui::EditLine(typed, field);
  if (ui::currentKey().code != ui::KEY_ESC) name = normalisedName(typed);
  showName(name);
}

// The last release turned into a row's key: outside the dialog Esc,
// inside on no row nothing (KEY_NONE, the release consumed).
void choiceFromRelease() {
  ui::currentKey().code = ui::KEY_NONE;
  if (!ui::ClickIn(kLeft, kTop, kRight, kBottom, ui::KEY_NONE)) {
    ui::ClickIn(0, 0, gfx::maxX(), gfx::maxY(), ui::KEY_ESC);
    return;
  }
  if (ui::ClickIn(kLeft, kNameRowsTop, kRight, kNameRowsBottom, 'N')) return;
  if (ui::ClickIn(kLeft, kUnitsRowsTop, kRight, kUnitsRowsBottom, 'U')) return;
  if (ui::ClickIn(kLeft, kWriteRowsTop, kRight, kBottom, ui::KEY_ENTER)) return;
  ui::releaseX() = -1;
  ui::releaseY() = -1;
}

// A key, or a release turned into a row's key.
void readChoice() {
  if (!ui::ReadKeyOrRelease()) {
    choiceFromRelease();
  }
}

// The name's entry ended by a click outside its field: the click chooses
// as it would have in the dialog. Answers whether it chose anything.
bool clickEndedEntry() {
  const ui::KeyRecord& key = ui::currentKey();
  if (key.code != ui::KEY_ENTER || key.scan != kScanClick) return false;
  choiceFromRelease();
  return key.code != ui::KEY_NONE;
}

// Enter: the name may be written when its file does not exist or the
// overwrite question is answered Yes; No lets the user type another name,
// which is asked about in turn. Answers false when the question or the new
// name was left with Esc.
bool nameSettled(std::string& name) {
  const ui::KeyRecord& key = ui::currentKey();
  while (true) {
    if (CheckedCreate(name)) return true;
    if (key.code == ui::KEY_ESC) return false;
    editName(name);
    if (key.code == ui::KEY_ESC) return false;
  }
}

// The post processor, when one is configured, run on the program written:
// the post file's name and the NC file's name are its arguments.
void runPostProcessor(const std::string& ncFile) {
  const settings::SettingsRecord& record = settings::record();
  const std::string program = record.postExecutable.str();
  if (program.empty()) return;
  const std::string postFile = record.postName.str();
  const std::string arguments = postFile.empty() ? ncFile : postFile + " " + ncFile;
  int exitCode = 0;
  if (dos::exec(program, arguments, exitCode) != dos::kOk) {
    ui::ShowFileMessage("The post processor cannot be started:", program);
  }
}

void writeProgram(const std::string& name, NcUnits units) {
  settings::working().ncMillimetre = units == NcUnits::Millimetre;
  const ExportResult result = ExportNcProgram(app::drawingFilePath(), name, units, true);
  switch (result.status) {
    case ExportStatus::Written:
      app::drawingExported() = true;
      runPostProcessor(name);
      break;
    case ExportStatus::Refused:
    case ExportStatus::Failed:
      ui::ShowFileMessage(result.message, name);
      break;
    case ExportStatus::Aborted:
      break;
  }
}

}  // namespace

std::string DefaultNcName() {
  const std::string& drawing = app::drawingName();
  const std::size_t backslash = drawing.find_last_of("\\:");
  const std::string own = backslash == std::string::npos ? drawing : drawing.substr(backslash + 1);
  return asDirectoryField(settings::working().ncPath) + own + std::string(kNcExtension);
}

bool ExportDrawing() {
  std::string name = DefaultNcName();
  NcUnits units = keptUnits();
  ui::OpenPopup(kLeft, kTop, kRight, kBottom);
  drawDialog(name, units);
  const ui::KeyRecord& key = ui::currentKey();
  bool chosen = false;  // a click that ended the name's entry chose already
  while (true) {
    gfx::setColour(gfx::WHITE);
    if (!chosen) readChoice();
    chosen = false;
    switch (key.code) {
      case ui::KEY_ESC:
        ui::ClosePopup();
        return false;
      case 'N':
        editName(name);
        chosen = clickEndedEntry();
        break;
      case 'U':
        toggleUnits(units);
        break;
      case ui::KEY_ENTER:
        if (nameSettled(name)) {
          ui::ClosePopup();
          writeProgram(name, units);
          return true;
        }
        break;
      case ui::KEY_NONE:
      case ui::KEY_EXTENDED:
      case ui::KEY_HANDLED:
        break;
      default:
        ui::RefusalBeep();
        break;
    }
  }
}

}  // namespace files
