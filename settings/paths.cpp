// The File paths dialog: six labelled fields with the directories for plot,
// NCI, drawing, post, NC and temporary files. Up and Down move between the
// fields, a click on a row goes to it, and each typed path must be a
// directory that can be made current, or the bell sounds and the field
// stays open.
#include "settings/paths.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/speaker.h"
#include "settings/config.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace settings {
namespace {

// The popup spans (145, T + 118)-(605, T + 316); T is 8 pixels less on a
// screen of 350 lines, so that the dialog fits.
constexpr int kLeft = 145;
constexpr int kRight = 605;
constexpr int kWidth = kRight - kLeft;
constexpr int kTallScreenShift = 40;
constexpr int kShortScreenShift = 32;
constexpr int kShortScreenMaxY = 350;
constexpr int kTopFromShift = 118;
constexpr int kBottomFromShift = 316;

constexpr int kTextX = 10;
constexpr int kFieldLeft = kLeft + kTextX;
constexpr int kFieldRight = 595;
constexpr int kClearRight = 450;  // the bar cleared under a path shown again
// The rows a click chooses a field by, from the popup's top.
constexpr int kRowTopFromTop = 4;
constexpr int kRowHeight = 30;
// The "Press ENTER to accept" line, and the rows a click accepts in.
constexpr int kPressLineY = 185;
constexpr std::string_view kPressLine = "Press       to accept";
constexpr std::string_view kEnterWord = "      ENTER          ";
constexpr int kBottomSeparatorY = 175;

constexpr std::size_t kMaxPathLength = 80;

struct PathField {
  std::string_view label;
  int labelY;  // popup-relative
  int textY;
  std::string WorkingSettings::*path;
};
constexpr std::array<PathField, 6> kFields{{
    {"Path to PLT files:", 3, 14, &WorkingSettings::pltPath},
    {"Path to NCI files:", 35, 46, &WorkingSettings::nciPath},
    {"Path to CWV files:", 65, 76, &WorkingSettings::drawingPath},
    {"Path to PST files:", 95, 106, &WorkingSettings::pstPath},
    {"Path to NC  files:", 125, 136, &WorkingSettings::ncPath},
    {"Path to temporary files:", 155, 166, &WorkingSettings::tempPath},
}};
constexpr int kFieldCount = static_cast<int>(kFields.size());
constexpr int kTemporaryField = kFieldCount - 1;

// Up and Down of either cursor block end the entry of a path.
constexpr std::array<ui::ExitKey, 4> kArrowExitKeys{
    ui::exitOnKey(ui::KEY_EXTENDED, ui::SCAN_UP), ui::exitOnKey(ui::KEY_GREY, ui::SCAN_UP),
    ui::exitOnKey(ui::KEY_EXTENDED, ui::SCAN_DOWN), ui::exitOnKey(ui::KEY_GREY, ui::SCAN_DOWN)};

int dialogTop() {
  const int shift = gfx::maxY() > kShortScreenMaxY ? kTallScreenShift : kShortScreenShift;
  return shift + kTopFromShift;
}

std::string& pathOf(int field) {
  return working().*kFields[static_cast<std::size_t>(field)].path;
}

// A drive alone ("C:") is shown as its root; the temporary directory is
// shown without the backslash it is kept with, except on a drive root.
void prepareWorkingPaths() {
  for (int field = 0; field < kTemporaryField; ++field) {
    std::string& path = pathOf(field);
    if (path.size() == 2) path += '\\';
  }
  std::string& temp = pathOf(kTemporaryField);
  if (temp.size() != 3 && !temp.empty() && temp.back() == '\\') temp.pop_back();
}

void drawDialog() {
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  for (const PathField& field : kFields) {
    gfx::outTextXY(3, field.labelY, field.label);
    if (field.labelY > 3) ui::DrawSeparator(field.labelY - 10);
  }
  ui::DrawSeparator(kBottomSeparatorY);
  ui::CenterText(kWidth, kPressLineY, kPressLine);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kWidth, kPressLineY, kEnterWord);
  for (int field = 0; field < kFieldCount; ++field) {
    gfx::outTextXY(kTextX, kFields[static_cast<std::size_t>(field)].textY, pathOf(field));
  }
  ui::MouseShow();
}

void showPath(int field, const std::string& text) {
  const int y = kFields[static_cast<std::size_t>(field)].textY;
  ui::MouseHide();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kTextX, y, kClearRight, y + 8);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kTextX, y, text);
  ui::MouseShow();
}

// Up from the first field goes to the last, Down from the last to the first.
void applyArrowKeys(int& current) {
  const ui::KeyRecord& key = ui::currentKey();
  if (ui::isCursorUp(key)) current = current == 0 ? kFieldCount - 1 : current - 1;
  if (ui::isCursorDown(key)) current = current == kFieldCount - 1 ? 0 : current + 1;
}

// The field whose row holds the last release, or -1.
int rowOfRelease(int top) {
  for (int field = 0; field < kFieldCount; ++field) {
    const int rowTop = top + kRowTopFromTop + kRowHeight * field;
    if (ui::ClickIn(kLeft, rowTop, kRight, rowTop + kRowHeight, ui::KEY_NONE)) return field;
  }
  return -1;
}

// Edits one path until it is a directory that can be made current, or Esc
// has put back a previous one that can. A click on another row makes that
// row the current field; a click on no row counts as Esc.
void editField(int field, int& current, int top) {
  ui::KeyRecord& key = ui::currentKey();
  std::string& path = pathOf(field);
  std::string copy = path;
  ui::LineField line;
  line.x1 = kFieldLeft;
  line.y1 = top + kFields[static_cast<std::size_t>(field)].textY;
  line.x2 = kFieldRight;
  line.accept = ui::FileNameChars;
  line.exitKeys = kArrowExitKeys;
  line.clickScan = ui::ClickScan::Scan255;
  bool valid = false;
  while (!valid) {
    ui::EditLine(copy, line);
    const bool clicked =
        key.code == ui::KEY_ENTER && key.scan == static_cast<uint8_t>(ui::ClickScan::Scan255);
    if (clicked) {
      const bool checked = checkPath(copy);
      const int row = rowOfRelease(top);
      if (row >= 0) {
        current = row;
      } else {
        key.code = ui::KEY_ESC;
      }
      if (!checked) copy = path;
    }
    if (key.code == ui::KEY_ESC) copy = path;
    valid = checkPath(copy);
    showPath(field, copy);
  }
  path = copy.substr(0, kMaxPathLength);
}

// Between fields: a key, or a release on the ENTER line, which accepts.
void waitBetweenFields(int top) {
  if (ui::ReadKeyOrRelease()) return;
  const int enterTop = top + kPressLineY;
  const int bottom = top + (kBottomFromShift - kTopFromShift);
  ui::ClickIn(kLeft, enterTop, kRight, bottom, ui::KEY_ENTER);
}

bool endsDialog(const ui::KeyRecord& key) {
  return key.code == ui::KEY_ENTER || key.code == ui::KEY_ESC;
}

}  // namespace

bool checkPath(std::string& path) {
  const bool root = (path.size() == 1 && path[0] == '\\') || (path.size() == 3 && path[2] == '\\');
  if (root) path += '\\';
  if (!path.empty() && path.back() == '\\') path.pop_back();
  path = dos::fullPath(path);
  if (dos::changeDirectory(path) == dos::kOk) return true;
  speaker::bell();
  return false;
}

void EditPaths() {
  const int top = dialogTop();
  ui::OpenPopup(kLeft, top, kRight, top + (kBottomFromShift - kTopFromShift));
  prepareWorkingPaths();
  drawDialog();
  const ui::KeyRecord& key = ui::currentKey();
  int current = 0;
  do {
    applyArrowKeys(current);
    do {
      editField(current, current, top);
      applyArrowKeys(current);
    } while (!endsDialog(key));
    waitBetweenFields(top);
  } while (!endsDialog(key));
  std::string& temp = pathOf(kTemporaryField);
  if (temp.empty() || temp.back() != '\\') temp += '\\';
  copyPathsToRecord(working(), record());
  ui::ClosePopup();
}

}  // namespace settings
